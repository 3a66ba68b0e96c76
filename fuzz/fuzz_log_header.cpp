// Any bytes as a log: the header reader never overruns, and reads the same in short reads.
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/log_header.h"
#include "formats/text_ops.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/chunked_file.h"
#include "tests/support/memory_file_system.h"

using namespace tarvoli;

namespace {

bool Fits(const LineBuffer& text)
{
    return text.length <= kLineMax;
}

// Opens the file anew with its own reader, so that nothing buffered in one pass helps the next.
// `position` tells where the reader stood after the header, whatever the result.
LogHeaderResult Read(testing::MemoryFileSystem& fs, std::size_t chunk, LogHeader& header,
                     std::int64_t& position)
{
    const auto file = fs.OpenRead("log");
    testing::ChunkedFile chunked(*file, chunk);
    TextReader reader(chunked);
    const LogHeaderResult result = ReadLogHeader(reader, header);
    position = reader.Position();
    return result;
}

bool SameHeader(const LogHeader& a, const LogHeader& b)
{
    // The counts are compared before any line, because the loops below index both headers by the
    // counts of `a`. Once `same` is false, neither loop runs on.
    bool same = a.storedIdLine.view() == b.storedIdLine.view() &&
                a.postMarker.view() == b.postMarker.view() && a.idLineNumber == b.idLineNumber &&
                a.keptLines == b.keptLines && a.droppedLines == b.droppedLines &&
                a.replacementText.view() == b.replacementText.view() &&
                a.endBlockCount == b.endBlockCount && a.footerText.view() == b.footerText.view();
    same = same && a.type == b.type && a.newest.count == b.newest.count &&
           a.rule.lineCount == b.rule.lineCount && a.rule.startCount == b.rule.startCount &&
           a.rule.dropStartCount == b.rule.dropStartCount && a.rule.ignoreCase == b.rule.ignoreCase;
    for (int i = 0; same && i < a.newest.count; ++i) {
        same = a.newest.lines[static_cast<std::size_t>(i)].view() ==
               b.newest.lines[static_cast<std::size_t>(i)].view();
    }
    for (int i = 0; same && i < a.endBlockCount; ++i) {
        same = a.endBlockLines[static_cast<std::size_t>(i)].view() ==
               b.endBlockLines[static_cast<std::size_t>(i)].view();
    }
    return same;
}

}  // namespace

// libFuzzer owns `data` and lends it for this call only.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    testing::MemoryFileSystem fs;
    fs.Put("log", bytes);

    LogHeader whole;
    std::int64_t wholeEnd = 0;
    // A chunk of 1 MiB leaves inputs up to that size uncut, which makes this the pass that the
    // short reads are measured against.
    const LogHeaderResult result = Read(fs, 1 << 20, whole, wholeEnd);
    FUZZ_CHECK(wholeEnd >= 0 && static_cast<std::size_t>(wholeEnd) <= size);
    if (result == LogHeaderResult::Read) {
        // Type and version must agree with the first line: Type2 with version 3 or higher goes
        // with the v3 signature, version 2 with the v2 one, and any lower version with the plain
        // Type2 signature.
        const std::string_view signature = whole.type != LogType::Type2 ? kLogSignature
                                           : whole.version >= 3         ? kLogSignatureType2v3
                                           : whole.version == 2         ? kLogSignatureType2v2
                                                                        : kLogSignatureType2;
        const std::string_view signatureText = signature.substr(0, signature.size() - 1);
        // The constant ends in a line feed, but a log may have CR LF there. The second substr
        // starts at the end of the signature's text and would throw if the input were shorter; the
        // comparison before it has already shown that the input reaches that far.
        FUZZ_CHECK(bytes.substr(0, signature.size()) == signature ||
                   (bytes.substr(0, signatureText.size()) == signatureText &&
                    bytes.substr(signatureText.size(), 2) == "\r\n"));
        const IdentityRule& rule = whole.rule;
        FUZZ_CHECK(rule.lineCount >= 0 && rule.lineCount <= kIdentityLinesMax);
        FUZZ_CHECK(rule.startCount >= 0 && rule.startCount <= kIdentityLinesMax);
        FUZZ_CHECK(rule.dropStartCount >= 0 && rule.dropStartCount <= kDropStartsMax);
        FUZZ_CHECK(whole.newest.count >= 1 && whole.newest.count <= kIdentityLinesMax);
        FUZZ_CHECK(whole.newest.lines[0].view() == whole.storedIdLine.view());
        if (whole.type == LogType::Type2) {
            // Every line of the identity block ends where its line does; the unused are empty.
            FUZZ_CHECK(whole.newest.count == rule.IdentityLineCount());
            for (int i = 0; i < kIdentityLinesMax; ++i) {
                const LineBuffer& line = whole.newest.lines[static_cast<std::size_t>(i)];
                FUZZ_CHECK(line.EndsWithLineFeed() &&
                           (i < whole.newest.count || line.view() == "\n"));
            }
        }
        FUZZ_CHECK(whole.endBlockCount <= kEndBlockMax);
        FUZZ_CHECK(Fits(whole.storedIdLine) && Fits(whole.postMarker) &&
                   Fits(whole.replacementText) && Fits(whole.footerText));
        // UnescapeArrow changes its argument in place, so it works on a copy. The header holds the
        // line both as stored and unescaped, and the two must stay in step.
        LineBuffer unescaped = whole.storedIdLine;
        UnescapeArrow(unescaped);
        FUZZ_CHECK(unescaped.view() == whole.lastIdLine.view());
    }
    // Bytes that are no log may give another result, but a file in memory gives no cause for a
    // read error.
    FUZZ_CHECK(result != LogHeaderResult::ReadError);

    // The same bytes arriving a few at a time read the same.
    const std::size_t chunk = size > 0 ? 1 + data[0] % 7 : 1;
    LogHeader pieces;
    std::int64_t piecesEnd = 0;
    FUZZ_CHECK(Read(fs, chunk, pieces, piecesEnd) == result);
    // Holds for a refused header as well: how the bytes arrive must not change how far the reader
    // goes.
    FUZZ_CHECK(piecesEnd == wholeEnd);
    if (result == LogHeaderResult::Read) {
        FUZZ_CHECK(SameHeader(whole, pieces));
    }
    return 0;
}
