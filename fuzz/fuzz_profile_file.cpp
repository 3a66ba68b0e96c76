// Any bytes as a profile file of either format, both kinds of load: nothing written past the
// table, every count within its bounds, a fault only in a file of settings by name or in one
// whose lines end in a CR alone.
#include <cstdint>
#include <memory>
#include <string_view>

#include "formats/log_header.h"
#include "formats/named_profile_file.h"
#include "formats/profile_file.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/memory_file.h"
#include "tests/support/memory_file_system.h"

using namespace tarvoli;

namespace {

void CheckTable(const ProfileTable& table)
{
    FUZZ_CHECK(table.profileCount <= kProfileSlots);
    FUZZ_CHECK(table.LoadedCount() >= 0 && table.LoadedCount() <= kProfileSlots);
    // Goes through all slots, also those past profileCount, so a stray write into an unused slot
    // can show.
    for (const BoardProfile& profile : table.slots) {
        FUZZ_CHECK(profile.endBlockCount <= kEndBlockMax);
        const IdentityRule& rule = profile.rule;
        // A single identity line stands in idLineNumber alone, with lineCount 0. From two lines
        // on, the rule lists them and its first repeats idLineNumber, so a lineCount of 1 is a
        // broken table.
        FUZZ_CHECK(rule.lineCount == 0 ||
                   (rule.lineCount > 1 && rule.lineCount <= kIdentityLinesMax &&
                    rule.lineNumbers[0] == profile.idLineNumber));
        FUZZ_CHECK(rule.startCount >= 0 && rule.dropStartCount >= 0 &&
                   rule.dropStartCount <= kDropStartsMax &&
                   rule.IdentityLineCount() <= kIdentityLinesMax);
        FUZZ_CHECK(profile.name.length <= kLineMax && profile.postMarker.length <= kLineMax &&
                   profile.replacementText.length <= kLineMax &&
                   profile.footerText.length <= kLineMax &&
                   profile.afterHeaderText.length <= kLineMax);
    }
}

// A profile's log header reads back as its settings: every line within its limit.
void CheckLogOf(const BoardProfile& profile)
{
    testing::MemoryFile file;
    TextWriter out(file);
    WriteLogHeader(out, profile);
    // The writer buffers, so it must be flushed before the same file is rewound and read;
    // otherwise the reader could meet a header cut short.
    FUZZ_CHECK(out.Flush());
    file.Seek(0);
    TextReader in(file);
    LogHeader header;
    FUZZ_CHECK(ReadLogHeader(in, header) == LogHeaderResult::Read);
    FUZZ_CHECK(header.type == LogTypeOf(profile));
    FUZZ_CHECK(header.idLineNumber == profile.idLineNumber &&
               header.keptLines == profile.keptLines &&
               header.droppedLines == profile.droppedLines);
    // The end block's count and the identity rule are compared for a Type2 log only; for other
    // types the check ends with the three numbers above.
    if (header.type == LogType::Type2) {
        FUZZ_CHECK(header.endBlockCount == profile.endBlockCount);
        FUZZ_CHECK(header.rule.lineCount == profile.rule.lineCount &&
                   header.rule.startCount == profile.rule.startCount &&
                   header.rule.dropStartCount == profile.rule.dropStartCount &&
                   header.rule.ignoreCase == profile.rule.ignoreCase);
        FUZZ_CHECK(header.newest.count == profile.rule.IdentityLineCount());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    testing::MemoryFileSystem fs;
    fs.Put("bbs.tvl", bytes);
    // An editor's byte-order mark may stand before a signature in UTF-8.
    const std::string_view afterMark =
        bytes.substr(0, 3) == "\xEF\xBB\xBF" ? bytes.substr(3) : bytes;
    const auto isUtf8 = [](std::string_view signature) {
        return signature == kNamedProfileFileSignatureUtf8 ||
               signature == kProfileFileSignatureUtf8;
    };
    // Compares the signature without its final line feed, then accepts LF or CR LF after it. The
    // byte-order mark is skipped for the UTF-8 signatures only; before a Shift-JIS one it makes
    // the file unsigned.
    const auto signedWith = [&](std::string_view signature) {
        const std::string_view file = isUtf8(signature) ? afterMark : bytes;
        const std::size_t text = signature.size() - 1;
        return file.substr(0, text) == signature.substr(0, text) &&
               (file.substr(text, 1) == "\n" || file.substr(text, 2) == "\r\n");
    };
    // A signature whose line ends in a CR alone: the file is refused at its first line.
    const auto crOnlyAfter = [&](std::string_view signature) {
        const std::size_t text = signature.size() - 1;
        // A CR as the very last byte counts too, since the two-byte piece is then just "\r". Here
        // the mark is skipped for every signature, unlike in signedWith.
        return afterMark.substr(0, text) == signature.substr(0, text) &&
               afterMark.substr(text, 1) == "\r" && afterMark.substr(text, 2) != "\r\n";
    };
    bool crOnly = false;
    for (const std::string_view signature :
         {kNamedProfileFileSignature, kNamedProfileFileSignatureUtf8, kProfileFileSignature,
          kProfileFileSignatureUtf8}) {
        crOnly = crOnly || crOnlyAfter(signature);
    }
    const bool namedUtf8 = !crOnly && signedWith(kNamedProfileFileSignatureUtf8);
    const bool named = namedUtf8 || (!crOnly && signedWith(kNamedProfileFileSignature));

    ProfileTable initial;
    // Without the check for a signature, a file that has none must still load, whatever its bytes.
    const ProfileLoadResult first = LoadProfileFile(fs, "bbs.tvl", false, initial);
    FUZZ_CHECK(crOnly ? first == ProfileLoadResult::Faulty
                      : first == ProfileLoadResult::Loaded ||
                            (named && first == ProfileLoadResult::Faulty));
    CheckTable(initial);
    // Only profiles from a file of settings by name are written out as log headers and read back.
    if (first == ProfileLoadResult::Loaded && initial.named) {
        for (int s = 0; s < initial.LoadedCount(); ++s) {
            CheckLogOf(initial.slots[static_cast<std::size_t>(s)]);
        }
    }
    FUZZ_CHECK(initial.named == (named && first == ProfileLoadResult::Loaded));
    if (crOnly) {
        FUZZ_CHECK(initial.fault.fault == ProfileFault::CarriageReturnLineEnds &&
                   initial.fault.line == 1 && initial.fault.key == -1);
    } else if (first == ProfileLoadResult::Faulty) {
        // A fault names a line after the signature, and the failed load holds no profiles.
        FUZZ_CHECK(initial.fault.line >= 2 && initial.profileCount == 0);
        // The cast keeps the comparison signed: a key of -1, a fault that concerns no key, would
        // turn into a huge number against the unsigned size and fail.
        FUZZ_CHECK(initial.fault.key < static_cast<int>(kProfileKeys.size()));
        FUZZ_CHECK(initial.fault.utf8 == namedUtf8);
    }

    ProfileTable changed;
    // A marker value: after any load that fails, 7 must still be there, which shows that the
    // table's count was left alone. On success it has to give way to the count of the first load.
    changed.profileCount = 7;
    const ProfileLoadResult result = LoadProfileFile(fs, "bbs.tvl", true, changed);
    const bool utf8 = named ? namedUtf8 : signedWith(kProfileFileSignatureUtf8);
    // The name ends in an underscore because `signed` is a keyword.
    const bool signed_ = crOnly || named || utf8 || signedWith(kProfileFileSignature);
    FUZZ_CHECK(first != ProfileLoadResult::Loaded || initial.utf8 == utf8);
    // The checked load may differ from the first one only for an unsigned file, which it turns
    // away as NotProfileFile. For a signed file both agree, faults included.
    FUZZ_CHECK(result == (signed_ ? first : ProfileLoadResult::NotProfileFile));
    if (result == ProfileLoadResult::Loaded) {
        // A checked load of a signed file reads what the unchecked one read.
        CheckTable(changed);
        FUZZ_CHECK(changed.profileCount == initial.profileCount);
        FUZZ_CHECK(changed.utf8 == utf8);
    } else {
        FUZZ_CHECK(changed.profileCount == 7);
    }
    if (result == ProfileLoadResult::Faulty) {
        // Both loads must stop at the same line for the same reason.
        FUZZ_CHECK(changed.fault.line == initial.fault.line);
        FUZZ_CHECK(changed.fault.fault == initial.fault.fault);
    }
    return 0;
}
