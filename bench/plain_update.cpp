/*
 * Brings a log file up to date with the new posts of a saved page, line by line and with little
 * state in memory. The log's own header supplies the rules: how a post starts, which lines to keep
 * or drop, and what ends the list. FindNewPosts counts the posts above the last one logged.
 * RewriteLog then copies the log to the backup and rebuilds it from there, adding the new posts
 * oldest first and the footer last. The outcome is returned as a message, for success as well as
 * failure.
 */
#include "bench/plain_update.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace tarvoli::bench {

namespace {

// Longer lines arrive as several pieces of this size, and all matching works on pieces, so a piece
// from the middle of a long line can match a marker too.
constexpr int kLineMax = 255;
constexpr std::string_view kSignature = "<!--Tarvoli type0.6\n";

struct Line {
    std::array<char, kLineMax + 1> bytes{};
    int length = 0;
    std::string_view view() const { return {bytes.data(), static_cast<std::size_t>(length)}; }
};

// A file in text mode over a binary stdio stream: CR LF reads as LF, LF writes as CR LF.
class PlainFile {
public:
    PlainFile(const std::string& path, const char* mode) : file_(std::fopen(path.c_str(), mode)) {}
    ~PlainFile() { Close(); }
    PlainFile(const PlainFile&) = delete;
    PlainFile& operator=(const PlainFile&) = delete;

    bool IsOpen() const { return file_ != nullptr; }
    void Close()
    {
        if (file_ != nullptr) {
            std::fclose(file_);
            file_ = nullptr;
        }
    }

    int GetByte()
    {
        int c = std::getc(file_);
        if (c == '\r') {
            const int next = std::getc(file_);
            if (next == '\n') {
                return '\n';
            }
            // A lone CR is returned as itself and the byte after it goes back, so "\r\r\n" reads
            // as CR, then LF.
            if (next != EOF) {
                std::fseek(file_, -1, SEEK_CUR);
            }
        }
        return c;
    }
    void UngetByte(int c)
    {
        if (c == '\n') {
            // The LF stood for CR LF on disk: step back over both.
            std::fseek(file_, -2, SEEK_CUR);
            // After a CR the position is already on the LF. Otherwise the LF was bare, and one
            // more read passes it, so that the final step back lands on the LF itself.
            if (std::getc(file_) != '\r') {
                std::getc(file_);
            }
            std::fseek(file_, -1, SEEK_CUR);
            return;
        }
        std::fseek(file_, -1, SEEK_CUR);
    }

    bool ReadLine(Line& line)
    {
        Line piece;
        while (piece.length < kLineMax) {
            const int c = GetByte();
            if (c == EOF) {
                break;
            }
            piece.bytes[static_cast<std::size_t>(piece.length++)] = static_cast<char>(c);
            if (c == '\n') {
                break;
            }
        }
        // At the end of the file `line` keeps its old content, because the bytes were gathered in
        // `piece`. A last line without an LF still counts as a line.
        if (piece.length == 0) {
            return false;
        }
        line = piece;
        return true;
    }

    // "%d", with white space skipped first; false when no digit follows.
    bool ReadInt(int& value)
    {
        int c = GetByte();
        while (c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r') {
            c = GetByte();
        }
        bool negative = false;
        if (c == '+' || c == '-') {
            negative = c == '-';
            c = GetByte();
        }
        if (c < '0' || c > '9') {
            if (c != EOF) {
                UngetByte(c);
            }
            return false;
        }
        long long magnitude = 0;
        while (c >= '0' && c <= '9') {
            magnitude = magnitude * 10 + (c - '0');
            c = GetByte();
        }
        // The byte that ended the number goes back, so the rest of that line is still there for
        // the next ReadLine.
        if (c != EOF) {
            UngetByte(c);
        }
        value = static_cast<int>(negative ? -magnitude : magnitude);
        return true;
    }

    void Write(std::string_view text)
    {
        for (const char c : text) {
            if (c == '\n') {
                std::putc('\r', file_);
            }
            std::putc(c, file_);
        }
    }

    long Tell() { return std::ftell(file_); }
    void SeekTo(long position) { std::fseek(file_, position, SEEK_SET); }

private:
    std::FILE* file_;
};

bool SameLine(const Line& a, std::string_view b)
{
    return a.view() == b;
}

bool StartsWith(const Line& line, const Line& pattern)
{
    // A line shorter than the pattern does not match, while an empty pattern matches every line.
    return line.view().substr(0, static_cast<std::size_t>(pattern.length)) == pattern.view();
}

void Decode(Line& text)
{
    if (text.length == 0) {
        return;
    }
    // Drops the LF that ended the stored line, then restores inner line ends: "<br>", a backslash
    // and LF, 6 bytes, become "<br>" and LF, 5 bytes.
    --text.length;
    for (int i = 0; i < text.length; ++i) {
        if (text.bytes[static_cast<std::size_t>(i)] == '\\') {
            text.bytes[static_cast<std::size_t>(i)] = '\n';
        }
    }
}

// The signature opens an HTML comment that a stored "-->" would close. The log therefore holds
// "<!-- id=5 *->" for "<!-- id=5 -->"; ReadHeader turns it back for comparing, and RewriteLog
// converts it for writing.
void Rewrite(Line& text, char from, char to)
{
    for (int i = 0; i + 3 <= text.length;) {
        auto* at = &text.bytes[static_cast<std::size_t>(i)];
        if (at[0] == from && at[1] == '-' && at[2] == '>') {
            at[0] = to;
            i += 3;
        } else {
            ++i;
        }
    }
}

struct Header {
    Line lastIdLine;
    Line postMarker;
    int idLineNumber = 0;
    int keptLines = 0;
    int droppedLines = 0;
    Line replacementText;
    int endBlockCount = 2;
    std::array<Line, 10> endBlockLines;
    Line footerText;
};

bool ReadHeader(PlainFile& log, Header& header)
{
    Line line;
    log.ReadLine(line);
    if (!SameLine(line, kSignature)) {
        return false;
    }
    log.ReadLine(header.lastIdLine);
    Rewrite(header.lastIdLine, '*', '-');
    log.ReadLine(line);
    log.ReadLine(header.postMarker);
    Decode(header.postMarker);
    log.ReadInt(header.idLineNumber);
    log.ReadInt(header.keptLines);
    log.ReadInt(header.droppedLines);
    // ReadInt stops before the line end, so this takes the rest of the third number's line.
    // Without it replacementText would receive that remainder.
    log.ReadLine(line);
    log.ReadLine(header.replacementText);
    Decode(header.replacementText);
    log.ReadInt(header.endBlockCount);
    log.ReadLine(line);
    for (int i = 0; i < header.endBlockCount && i < 10; ++i) {
        log.ReadLine(header.endBlockLines[static_cast<std::size_t>(i)]);
        Decode(header.endBlockLines[static_cast<std::size_t>(i)]);
    }
    if (header.endBlockCount > 10) {
        // Reads past the lines that do not fit the array, so that the footer is the next line:
        // with a count of 12, two lines are skipped.
        for (int i = 10; i < header.endBlockCount; ++i) {
            log.ReadLine(line);
        }
        header.endBlockCount = 10;
    }
    log.ReadLine(header.footerText);
    Decode(header.footerText);
    return true;
}

struct Scan {
    bool markerSeen = false;
    int newPostCount = 0;
    Line newestIdLine;
};

Scan FindNewPosts(PlainFile& additions, const Header& header)
{
    Scan scan;
    Line line;
    while (additions.ReadLine(line)) {
        if (!StartsWith(line, header.postMarker)) {
            continue;
        }
        scan.markerSeen = true;
        for (int i = 1; i < header.idLineNumber; ++i) {
            additions.ReadLine(line);
        }
        // The page lists newest posts first, so everything below this one is already logged. If
        // the last logged post is not on the page, all posts found count as new.
        if (SameLine(line, header.lastIdLine.view())) {
            break;
        }
        if (scan.newPostCount == 0) {
            scan.newestIdLine = line;
        }
        ++scan.newPostCount;
    }
    return scan;
}

bool LinesFollow(PlainFile& file, const Line* patterns, int count)
{
    // Looks ahead only: the position is restored on both outcomes. A count of 0 succeeds at once,
    // so a one-line end block needs just its first line.
    const long start = file.Tell();
    Line line;
    for (int i = 0; i < count; ++i) {
        if (!file.ReadLine(line) || !StartsWith(line, patterns[i])) {
            file.SeekTo(start);
            return false;
        }
    }
    file.SeekTo(start);
    return true;
}

constexpr const char* kBroken = "更新ファイルが壊れてます。\n処理を中断しました。";

std::string RewriteLog(PlainFile& additions, PlainFile& log, const std::string& logPath,
                       const std::string& backupPath, const Header& header, Scan& scan)
{
    {
        // The inner block closes the backup, and so flushes it, before it is opened again for
        // reading.
        PlainFile backup(backupPath, "wb");
        if (!backup.IsOpen()) {
            return "バックアップファイルが開けません。";
        }
        log.SeekTo(0);
        Line line;
        while (log.ReadLine(line)) {
            backup.Write(line.view());
        }
    }
    // Must come before the same path is opened with "wb", which empties it. From then on the old
    // log is read from the backup.
    log.Close();
    PlainFile backup(backupPath, "rb");
    if (!backup.IsOpen()) {
        return "バックアップしたファイルが開けません。";
    }
    PlainFile out(logPath, "wb");
    if (!out.IsOpen()) {
        return "書き込み用にログファイルが開けません。";
    }
    out.Write(kSignature);
    Rewrite(scan.newestIdLine, '-', '*');
    out.Write(scan.newestIdLine.view());

    Line line;
    int read = 0;
    // The first two lines, signature and identifying line, were just written anew. The third stays
    // in `line` and is the first one copied below.
    for (int i = 0; i < 3; ++i) {
        read += backup.ReadLine(line) ? 1 : 0;
    }
    constexpr const char* kNoFooter =
        "ログファイルにフッター文字列がないです。\n処理を中断しました。";
    if (read < 3) {
        return kNoFooter;
    }
    // The decoded footer has no LF, so it matches a last line without a line end, which is how the
    // final Write leaves it.
    while (!SameLine(line, header.footerText.view())) {
        out.Write(line.view());
        if (!backup.ReadLine(line)) {
            return kNoFooter;
        }
    }

    // The k-th marker from the top is the k-th newest post, so counting down writes the oldest
    // first. With 3 new posts the page is read from its start three times, stopping at markers 3,
    // 2 and 1.
    for (int k = scan.newPostCount; k >= 1; --k) {
        additions.SeekTo(0);
        int markers = 0;
        while (markers < k) {
            if (!additions.ReadLine(line)) {
                return kBroken;
            }
            if (StartsWith(line, header.postMarker)) {
                ++markers;
            }
        }
        out.Write(line.view());
        for (int i = 0; i < header.keptLines; ++i) {
            if (!additions.ReadLine(line)) {
                return kBroken;
            }
            out.Write(line.view());
        }
        for (int i = 0; i < header.droppedLines; ++i) {
            if (!additions.ReadLine(line)) {
                return kBroken;
            }
        }
        out.Write(header.replacementText.view());
        for (;;) {
            if (!additions.ReadLine(line)) {
                return kBroken;
            }
            if (StartsWith(line, header.postMarker)) {
                break;
            }
            // The first end line can also occur in a body, so the rest of the block must follow
            // before the post ends here. Neither the end block nor the next marker is copied.
            if (StartsWith(line, header.endBlockLines[0]) &&
                LinesFollow(additions, header.endBlockLines.data() + 1, header.endBlockCount - 1)) {
                break;
            }
            out.Write(line.view());
        }
    }
    out.Write(header.footerText.view());
    return "書きこみ終了";
}

}  // namespace

std::string PlainUpdateLog(const std::string& additionsPath, const std::string& logPath,
                           const std::string& backupPath)
{
    if (additionsPath.empty() || logPath.empty() || backupPath.empty() || backupPath == logPath ||
        backupPath == additionsPath || logPath == additionsPath) {
        return "ちゃんと入力してください。";
    }
    PlainFile additions(additionsPath, "rb");
    if (!additions.IsOpen()) {
        return "更新分のファイルが開けません。";
    }
    PlainFile log(logPath, "rb");
    if (!log.IsOpen()) {
        return "ログファイルが開けません。";
    }
    // Nothing has been written up to RewriteLog, so each earlier return leaves the log and the
    // backup as they were.
    Header header;
    if (!ReadHeader(log, header)) {
        return "ログファイルが違います。";
    }
    Scan scan = FindNewPosts(additions, header);
    if (!scan.markerSeen) {
        return "このファイルには対応してません。";
    }
    if (scan.newPostCount == 0) {
        return "更新分はありません";
    }
    return RewriteLog(additions, log, logPath, backupPath, header, scan);
}

}  // namespace tarvoli::bench
