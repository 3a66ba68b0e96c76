#include "formats/log_header.h"

#include <algorithm>

#include "formats/text_ops.h"

namespace tarvoli {

namespace {

bool ReadDecoded(TextReader& log, LineBuffer& text)
{
    if (!log.ReadLine(text)) {
        return false;
    }
    DecodeProfileText(text);
    return true;
}

bool ReadHeaderBody(TextReader& log, LogHeader& header)
{
    LineBuffer line;
    if (!log.ReadLine(line) || !SameLine(line.view(), kLogSignature)) {
        return false;
    }
    if (!ReadIdLine(log, header.storedIdLine)) {
        return false;
    }
    header.lastIdLine = header.storedIdLine;
    UnescapeArrow(header.lastIdLine);
    if (!log.SkipLine() || !ReadDecoded(log, header.postMarker)) {
        return false;
    }
    if (!log.ReadInt(header.idLineNumber) || !log.ReadInt(header.keptLines) ||
        !log.ReadInt(header.droppedLines)) {
        return false;
    }
    log.SkipLine();
    if (!ReadDecoded(log, header.replacementText) || !log.ReadInt(header.endBlockCount)) {
        return false;
    }
    log.SkipLine();
    const int stored = std::clamp(header.endBlockCount, 0, kEndBlockMax);
    for (int i = 0; i < stored; ++i) {
        if (!ReadDecoded(log, header.endBlockLines[static_cast<std::size_t>(i)])) {
            return false;
        }
    }
    if (header.endBlockCount > kEndBlockMax) {
        for (std::int32_t i = kEndBlockMax; i < header.endBlockCount; ++i) {
            if (!log.SkipLine()) {
                return false;
            }
        }
        header.endBlockCount = kEndBlockMax;
    }
    return ReadDecoded(log, header.footerText);
}

}  // namespace

bool ReadIdLine(TextReader& log, LineBuffer& line)
{
    if (!log.ReadLine(line)) {
        return false;
    }
    if (line.EndsWithLineFeed() || line.length < kLineMax) {
        return true;
    }
    // A 255-byte piece has no line end of its own: line 3's ends it. Logs also exist with a
    // line end after the piece and an empty line 3. Two bare line ends here are that layout:
    // read otherwise, line 4, the post marker, would be empty and start a post at every line.
    const std::int64_t afterPiece = log.Position();
    LineBuffer next;
    if (!log.ReadLine(next) || next.view() != "\n") {
        return log.Seek(afterPiece);
    }
    const std::int64_t afterLineEnd = log.Position();
    if (!log.ReadLine(next) || next.view() != "\n") {
        return log.Seek(afterPiece);
    }
    return log.Seek(afterLineEnd);
}

LogHeaderResult ReadLogHeader(TextReader& log, LogHeader& header)
{
    const bool read = ReadHeaderBody(log, header);
    if (log.Failed()) {
        return LogHeaderResult::ReadError;
    }
    return read ? LogHeaderResult::Read : LogHeaderResult::NotLog;
}

void WriteLogHeader(TextWriter& out, const BoardProfile& profile)
{
    out.Write(kLogSignature);
    out.Write("\n\n");
    out.Write(profile.postMarker.view());
    out.WriteIntLine(profile.idLineNumber);
    out.WriteIntLine(profile.keptLines);
    out.WriteIntLine(profile.droppedLines);
    out.Write(profile.replacementText.view());
    out.WriteIntLine(profile.endBlockCount);
    const int stored = std::clamp(profile.endBlockCount, 0, kEndBlockMax);
    for (int i = 0; i < stored; ++i) {
        out.Write(profile.endBlockLines[static_cast<std::size_t>(i)].view());
    }
    out.Write(profile.footerText.view());
    out.Write("-->\n");
}

LineBuffer StoredIdLineOf(const LineBuffer& idLine)
{
    LineBuffer stored = idLine;
    EscapeArrow(stored);
    if (!stored.EndsWithLineFeed() && stored.length < kLineMax) {
        stored.bytes[stored.length++] = '\n';
    }
    return stored;
}

void WriteIdLine(TextWriter& out, const LineBuffer& idLine)
{
    out.Write(StoredIdLineOf(idLine).view());
}

}  // namespace tarvoli
