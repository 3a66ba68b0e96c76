/*
 * Loads a board profile file into a ProfileTable, noting where in the file the settings stood. The
 * first line picks the path: a by-name signature hands the rest to ReadNamedProfiles through
 * LoadNamedProfiles, while the other format is read by ReadProfile, where a setting is known only
 * by its place. The helpers share one TextReader and move it forward, so the order of their calls
 * is the file's layout: one read too many or too few shifts the settings after it.
 */
#include "formats/profile_file.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "formats/named_profile_file.h"
#include "formats/text_ops.h"
#include "formats/text_reader.h"

namespace tarvoli {

namespace {

NumberSource Read(TextReader& file, std::int32_t& value)
{
    // Read before Position() is asked, so that the offset is where the number ended and not where
    // it began.
    const bool read = file.ReadInt(value);
    return {file.Position(), read};
}

// A number on a line of its own: the rest of its line is dropped. A missing number reads as 0.
std::int32_t ReadIntegerLine(TextReader& file, NumberSource& source)
{
    std::int32_t value = 0;
    source = Read(file, value);
    file.SkipLine();
    return value;
}

void SkipLines(TextReader& file, std::int64_t count)
{
    // Ends early once SkipLine fails, so a huge count from the file costs no more than the lines
    // that are left; zero or less skips nothing.
    for (std::int64_t i = 0; i < count && file.SkipLine(); ++i) {
    }
}

bool ReadText(TextReader& file, LineBuffer& text, std::int64_t& offset)
{
    offset = file.Position();
    return file.ReadLine(text);
}

void ReadProfile(TextReader& file, BoardProfile& profile, ProfileSource& source)
{
    source.start = file.Position();
    SkipLines(file, 2);
    // The name is stored without its line feed, unlike the other texts here; the length test keeps
    // an empty one from going below zero.
    if (ReadText(file, profile.name, source.name) && profile.name.length > 0) {
        --profile.name.length;
    }
    ReadText(file, profile.postMarker, source.postMarker);
    source.numbers[0] = Read(file, profile.idLineNumber);
    // The three numbers share one line, and the first that can't be read ends the attempt: "3 x 5"
    // sets idLineNumber to 3, fails at keptLines and leaves droppedLines untouched.
    if (source.numbers[0].read) {
        source.numbers[1] = Read(file, profile.keptLines);
        if (source.numbers[1].read) {
            source.numbers[2] = Read(file, profile.droppedLines);
        }
    }
    file.SkipLine();
    ReadText(file, profile.replacementText, source.replacementText);
    profile.endBlockCount = ReadIntegerLine(file, source.endBlockCount);
    source.declaredEndBlocks = profile.endBlockCount;
    // For a declared 13, ten lines are stored, three are skipped below and the count becomes 10. A
    // declared -2 stores none but stays -2 in the profile, so users of the count have to clamp it
    // again.
    const int stored = std::clamp(profile.endBlockCount, 0, kEndBlockMax);
    for (int i = 0; i < stored; ++i) {
        const auto at = static_cast<std::size_t>(i);
        ReadText(file, profile.endBlockLines[at], source.endBlockLines[at]);
    }
    if (profile.endBlockCount > kEndBlockMax) {
        // The surplus lines must still be passed over, or the first of them would be taken for the
        // footer.
        SkipLines(file, profile.endBlockCount - kEndBlockMax);
        profile.endBlockCount = kEndBlockMax;
    }
    ReadText(file, profile.footerText, source.footerText);
    profile.pageHeaderLines = ReadIntegerLine(file, source.pageHeaderLines);
    ReadText(file, profile.afterHeaderText, source.afterHeaderText);
    source.end = file.Position();
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Line 1 as a signature: a UTF-8 file may begin with a byte-order mark, as editors save it.
std::string_view SignatureLineOf(std::string_view line)
{
    // The min keeps substr from throwing on a line shorter than the mark.
    const std::string_view rest = line.substr(std::min(line.size(), kByteOrderMark.size()));
    const bool utf8Signature =
        rest == kNamedProfileFileSignatureUtf8 || rest == kProfileFileSignatureUtf8;
    // The mark comes off only before a UTF-8 signature. In front of anything else it stays, so a
    // marked Shift-JIS signature matches nothing.
    return line.substr(0, kByteOrderMark.size()) == kByteOrderMark && utf8Signature ? rest : line;
}

// The signature (with its line feed) that `line` holds ended by a CR alone, a CR LF having
// been read as a line feed: the file is then one line to a reader of lines.
std::optional<std::string_view> CutAtCarriageReturn(std::string_view line)
{
    // SignatureLineOf leaves the mark on such a line, because what follows it is more than the
    // bare signature.
    if (line.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
        line.remove_prefix(kByteOrderMark.size());
    }
    for (const std::string_view signature :
         {kNamedProfileFileSignature, kNamedProfileFileSignatureUtf8, kProfileFileSignature,
          kProfileFileSignatureUtf8}) {
        const std::string_view text = signature.substr(0, signature.size() - 1);
        // The size test comes first so that the index of the CR is within the line. The by-name
        // signatures go on with " 2" where the others end, so no line matches two of them and
        // their order doesn't matter.
        if (line.size() > text.size() && line.substr(0, text.size()) == text &&
            line[text.size()] == '\r') {
            return signature;
        }
    }
    return std::nullopt;
}

ProfileLoadResult LoadNamedProfiles(TextReader& file, bool utf8, ProfileTable& table,
                                    ProfileFileSource* source)
{
    // Read aside, so that a refused file leaves the table as it was.
    ProfileTable read;
    auto where = std::make_unique<ProfileFileSource>();
    if (auto fault = ReadNamedProfiles(file, utf8, read, *where)) {
        table.fault = std::move(*fault);
        return ProfileLoadResult::Faulty;
    }
    // Set before the move, which replaces the whole of `table`, flags included.
    read.utf8 = utf8;
    read.named = true;
    table = std::move(read);
    if (source != nullptr) {
        *source = *where;
    }
    return ProfileLoadResult::Loaded;
}

}  // namespace

ProfileLoadResult LoadProfileFile(FileSystem& fs, const std::string& path, bool checkSignature,
                                  ProfileTable& table, ProfileFileSource* source)
{
    if (!checkSignature) {
        // Done before the file is opened, so an initial load that ends in CannotOpen or Faulty
        // lists no profiles.
        table.profileCount = 0;
    }
    const auto opened = fs.OpenRead(path);
    if (!opened) {
        return ProfileLoadResult::CannotOpen;
    }
    TextReader file(*opened);
    LineBuffer read;
    file.ReadLine(read);
    const std::string_view firstLine = SignatureLineOf(read.view());
    // Tested ahead of the signatures and on either load: such a line equals none of them, and an
    // initial load would go on to read the file by position.
    if (const auto signature = CutAtCarriageReturn(firstLine)) {
        const bool utf8 =
            *signature == kNamedProfileFileSignatureUtf8 || *signature == kProfileFileSignatureUtf8;
        table.fault =
            ProfileFileFault{ProfileFault::CarriageReturnLineEnds, 1,
                             std::string(signature->substr(0, signature->size() - 1)), -1, utf8};
        opened->Close();
        return ProfileLoadResult::Faulty;
    }
    const bool namedUtf8 = SameLine(firstLine, kNamedProfileFileSignatureUtf8);
    if (namedUtf8 || SameLine(firstLine, kNamedProfileFileSignature)) {
        // The result is taken before Close(), as the reader still draws on the open file.
        const ProfileLoadResult result = LoadNamedProfiles(file, namedUtf8, table, source);
        opened->Close();
        return result;
    }
    const bool utf8 = SameLine(firstLine, kProfileFileSignatureUtf8);
    if (checkSignature && !utf8 && !SameLine(firstLine, kProfileFileSignature)) {
        opened->Close();
        return ProfileLoadResult::NotProfileFile;
    }
    table.profileCount = 0;
    table.utf8 = utf8;
    table.named = false;
    // Clears slots beyond the new count too, so nothing of a longer earlier file remains.
    for (auto& slot : table.slots) {
        slot = BoardProfile{};
    }
    ProfileFileSource scratch;
    ProfileFileSource& where = source != nullptr ? *source : scratch;
    where = ProfileFileSource{};
    const std::int32_t declared = ReadIntegerLine(file, where.count);
    where.declared = declared;
    // Only the upper end is cut: 60 becomes 50, but -1 stays -1, and the loop goes by
    // LoadedCount() instead of this field.
    table.profileCount = std::min(declared, kProfileSlots);
    for (int s = 0; s < table.LoadedCount(); ++s) {
        const auto slot = static_cast<std::size_t>(s);
        ReadProfile(file, table.slots[slot], where.profiles[slot]);
    }
    opened->Close();
    return ProfileLoadResult::Loaded;
}

}  // namespace tarvoli
