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
    bool same = a.storedIdLine.view() == b.storedIdLine.view() &&
                a.postMarker.view() == b.postMarker.view() && a.idLineNumber == b.idLineNumber &&
                a.keptLines == b.keptLines && a.droppedLines == b.droppedLines &&
                a.replacementText.view() == b.replacementText.view() &&
                a.endBlockCount == b.endBlockCount && a.footerText.view() == b.footerText.view();
    for (int i = 0; same && i < a.endBlockCount; ++i) {
        same = a.endBlockLines[static_cast<std::size_t>(i)].view() ==
               b.endBlockLines[static_cast<std::size_t>(i)].view();
    }
    return same;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    testing::MemoryFileSystem fs;
    fs.Put("log", bytes);

    LogHeader whole;
    std::int64_t wholeEnd = 0;
    const LogHeaderResult result = Read(fs, 1 << 20, whole, wholeEnd);
    FUZZ_CHECK(wholeEnd >= 0 && static_cast<std::size_t>(wholeEnd) <= size);
    if (result == LogHeaderResult::Read) {
        FUZZ_CHECK(bytes.substr(0, kLogSignature.size()) == kLogSignature ||
                   bytes.substr(0, 21) == "<!--Tarvoli type0.6\r\n");
        FUZZ_CHECK(whole.endBlockCount <= kEndBlockMax);
        FUZZ_CHECK(Fits(whole.storedIdLine) && Fits(whole.postMarker) &&
                   Fits(whole.replacementText) && Fits(whole.footerText));
        LineBuffer unescaped = whole.storedIdLine;
        UnescapeArrow(unescaped);
        FUZZ_CHECK(unescaped.view() == whole.lastIdLine.view());
    }
    FUZZ_CHECK(result != LogHeaderResult::ReadError);

    // The same bytes arriving a few at a time read the same.
    const std::size_t chunk = size > 0 ? 1 + data[0] % 7 : 1;
    LogHeader pieces;
    std::int64_t piecesEnd = 0;
    FUZZ_CHECK(Read(fs, chunk, pieces, piecesEnd) == result);
    FUZZ_CHECK(piecesEnd == wholeEnd);
    if (result == LogHeaderResult::Read) {
        FUZZ_CHECK(SameHeader(whole, pieces));
    }
    return 0;
}
