#include "tests/support/plain_update.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/support/file_io.h"

namespace tarvoli::testing {

namespace {

constexpr int kLineMax = 255;
constexpr std::string_view kSignature = "<!--Tarvoli type0.6\n";

bool WriteWhole(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

struct Line {
    std::array<char, kLineMax + 1> bytes{};
    int length = 0;
    std::string_view view() const { return {bytes.data(), static_cast<std::size_t>(length)}; }
};

// Bytes read or written in text mode: CR LF reads as LF, LF writes as CR LF.
class PlainFile {
public:
    explicit PlainFile(std::string_view bytes) : in_(bytes) {}
    explicit PlainFile(std::string& out) : out_(&out) {}

    int GetByte()
    {
        int c = GetRaw();
        if (c == '\r') {
            const int next = GetRaw();
            if (next == '\n') {
                return '\n';
            }
            if (next != EOF) {
                --position_;
            }
        }
        return c;
    }
    void UngetByte(int c)
    {
        if (c == '\n') {
            // The LF stood for CR LF on disk: step back over both.
            position_ -= 2;
            if (GetRaw() != '\r') {
                GetRaw();
            }
            --position_;
            return;
        }
        --position_;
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
        if (piece.length == 0) {
            return false;
        }
        line = piece;
        return true;
    }

    // "%d", with white space skipped first; false when no digit follows. Numbers beyond
    // 32 bits stop at the nearest limit.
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
        constexpr long long kLimit = 1LL << 31;
        long long magnitude = 0;
        while (c >= '0' && c <= '9') {
            magnitude = std::min(magnitude * 10 + (c - '0'), kLimit);
            c = GetByte();
        }
        if (c != EOF) {
            UngetByte(c);
        }
        value = static_cast<int>(negative ? -magnitude : std::min(magnitude, kLimit - 1));
        return true;
    }

    void Write(std::string_view text)
    {
        for (const char c : text) {
            if (c == '\n') {
                *out_ += '\r';
            }
            *out_ += c;
        }
    }

    std::size_t Tell() const { return position_; }
    void SeekTo(std::size_t position) { position_ = position; }

private:
    int GetRaw()
    {
        if (position_ >= in_.size()) {
            return EOF;
        }
        return static_cast<unsigned char>(in_[position_++]);
    }

    std::string_view in_;
    std::string* out_ = nullptr;
    std::size_t position_ = 0;
};

bool SameLine(const Line& a, std::string_view b)
{
    return a.view() == b;
}

bool StartsWith(const Line& line, const Line& pattern)
{
    return line.view().substr(0, static_cast<std::size_t>(pattern.length)) == pattern.view();
}

void Decode(Line& text)
{
    if (text.length == 0) {
        return;
    }
    --text.length;
    for (int i = 0; i < text.length; ++i) {
        if (text.bytes[static_cast<std::size_t>(i)] == '\\') {
            text.bytes[static_cast<std::size_t>(i)] = '\n';
        }
    }
}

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

// An identifying line as line 2 stores it: "-->" escaped, and a line feed added to a line
// that the page ends without one, so that it is found again.
Line Stored(Line line)
{
    Rewrite(line, '-', '*');
    if (line.length > 0 && line.length < kLineMax &&
        line.bytes[static_cast<std::size_t>(line.length - 1)] != '\n') {
        line.bytes[static_cast<std::size_t>(line.length++)] = '\n';
    }
    return line;
}

// Line 2. A 255-byte piece there has no line end of its own, and line 3's ends it; logs that
// gave it one, with an empty line 3 after it, read the same.
bool ReadIdLine(PlainFile& log, Line& line)
{
    if (!log.ReadLine(line)) {
        return false;
    }
    if (line.length < kLineMax || line.bytes[kLineMax - 1] == '\n') {
        return true;
    }
    const std::size_t afterPiece = log.Tell();
    Line next;
    if (log.ReadLine(next) && SameLine(next, "\n")) {
        const std::size_t afterLineEnd = log.Tell();
        if (log.ReadLine(next) && SameLine(next, "\n")) {
            log.SeekTo(afterLineEnd);
            return true;
        }
    }
    log.SeekTo(afterPiece);
    return true;
}

struct Header {
    Line storedIdLine;
    Line postMarker;
    int idLineNumber = 0;
    int keptLines = 0;
    int droppedLines = 0;
    Line replacementText;
    int endBlockCount = 2;
    std::array<Line, 10> endBlockLines;
    Line footerText;
    // Whether any post stands after the header; a log without one is fresh, whatever its
    // line 2 holds.
    bool holdsPosts = true;
};

// Reads `text` and decodes it; false at the end of the file.
bool ReadDecoded(PlainFile& log, Line& text)
{
    if (!log.ReadLine(text)) {
        return false;
    }
    Decode(text);
    return true;
}

// False for a file that is not a log, and for a header cut short or without a number where
// one belongs: such a log is refused as not one.
bool ReadHeader(PlainFile& log, Header& header)
{
    Line line;
    if (!log.ReadLine(line) || !SameLine(line, kSignature)) {
        return false;
    }
    if (!ReadIdLine(log, header.storedIdLine) || !log.ReadLine(line) ||
        !ReadDecoded(log, header.postMarker)) {
        return false;
    }
    if (!log.ReadInt(header.idLineNumber) || !log.ReadInt(header.keptLines) ||
        !log.ReadInt(header.droppedLines)) {
        return false;
    }
    log.ReadLine(line);
    if (!ReadDecoded(log, header.replacementText) || !log.ReadInt(header.endBlockCount)) {
        return false;
    }
    log.ReadLine(line);
    for (int i = 0; i < header.endBlockCount && i < 10; ++i) {
        if (!ReadDecoded(log, header.endBlockLines[static_cast<std::size_t>(i)])) {
            return false;
        }
    }
    if (header.endBlockCount > 10) {
        for (int i = 10; i < header.endBlockCount; ++i) {
            if (!log.ReadLine(line)) {
                return false;
            }
        }
        header.endBlockCount = 10;
    }
    return ReadDecoded(log, header.footerText);
}

struct Scan {
    bool markerSeen = false;
    bool newestFound = false;
    int newPostCount = 0;
    Line newestIdLine;
    // The posts to append, by their number from the top of the page, the newest first.
    std::vector<int> taken;
};

// Each post from the file's position on, by its identifying line: every marker line opens
// one. A post that ends before that line (at the next marker line, or at the end of the
// file) is identified by its last line. Ends when `visit` gives false.
// `whole` tells whether the log reads the identifying line as the page does: not for a short
// post (the log may follow its last line with the replacement text), nor for a marker line
// that is a later piece of a long line (the log may cut that line otherwise).
template <typename Visit>
void ForEachPost(PlainFile& file, const Header& header, Visit visit)
{
    const auto endsLine = [](const Line& piece) {
        return piece.length > 0 && piece.bytes[static_cast<std::size_t>(piece.length - 1)] == '\n';
    };
    Line line;
    bool atLineStart = true;
    while (file.ReadLine(line)) {
        if (!StartsWith(line, header.postMarker)) {
            atLineStart = endsLine(line);
            continue;
        }
        bool whole = atLineStart;
        int i = 1;
        for (; i < header.idLineNumber; ++i) {
            const std::size_t at = file.Tell();
            Line next;
            if (!file.ReadLine(next)) {
                break;
            }
            if (StartsWith(next, header.postMarker)) {
                file.SeekTo(at);
                break;
            }
            line = next;
        }
        whole = whole && i == std::max(header.idLineNumber, 1);
        atLineStart = endsLine(line);
        if (!visit(static_cast<const Line&>(line), whole)) {
            return;
        }
    }
}

Scan FindNewPosts(PlainFile& additions, const Header& header)
{
    Scan scan;
    ForEachPost(additions, header, [&](const Line& idLine, bool) {
        scan.markerSeen = true;
        if (header.holdsPosts && SameLine(Stored(idLine), header.storedIdLine.view())) {
            scan.newestFound = true;
            return false;
        }
        if (scan.newPostCount == 0) {
            scan.newestIdLine = idLine;
        }
        scan.taken.push_back(++scan.newPostCount);
        return true;
    });
    return scan;
}

// The posts of the page that the log holds (among its last 1,000, found as the page's are)
// are never appended. Those above the first new post are pinned by the board, unless the
// log's newest stands among them with another post of the log below it: then nothing is
// new. Below the first new post, the new posts end at the log's newest when it comes
// further down, else at the first post the log holds. Only where the log keeps identifying
// lines as the page has them: on the marker line or a kept line.
void LeaveOutKnownPosts(PlainFile& additions, PlainFile& logAfterHeader, const Header& header,
                        Scan& scan)
{
    const bool fresh = !header.holdsPosts;
    const bool kept = header.idLineNumber <= 1 || static_cast<long long>(header.idLineNumber) <=
                                                      1 + static_cast<long long>(header.keptLines);
    if (fresh || !kept) {
        return;
    }
    std::vector<std::string> known;
    ForEachPost(logAfterHeader, header, [&](const Line& idLine, bool) {
        known.emplace_back(idLine.view());
        return true;
    });
    constexpr std::size_t kKnownMax = 1000;
    if (known.size() > kKnownMax) {
        known.erase(known.begin(), known.end() - kKnownMax);
    }
    std::vector<Line> posts;
    std::vector<bool> whole;
    additions.SeekTo(0);
    ForEachPost(additions, header, [&](const Line& idLine, bool readsWhole) {
        posts.push_back(idLine);
        whole.push_back(readsWhole);
        return true;
    });
    const auto isNewest = [&](std::size_t i) {
        return SameLine(Stored(posts[i]), header.storedIdLine.view());
    };
    const auto held = [&](std::size_t i) {
        return std::find(known.begin(), known.end(), posts[i].view()) != known.end();
    };
    const auto inLog = [&](std::size_t i) { return isNewest(i) || held(i); };
    const std::size_t n = posts.size();
    std::size_t firstNew = 0;
    while (firstNew < n && inLog(firstNew)) {
        ++firstNew;
    }
    std::size_t newest = 0;
    while (newest < n && !isNewest(newest)) {
        ++newest;
    }
    scan.taken.clear();
    scan.newPostCount = 0;
    // The newest right above a post that the log may read otherwise is not told pinned.
    if (firstNew == n || newest + 1 < firstNew ||
        (newest + 1 == firstNew && (!whole[firstNew] || !held(newest)))) {
        return;
    }
    std::size_t end = firstNew + 1;
    if (newest < n && newest > firstNew) {
        end = newest;
    } else {
        while (end < n && !inLog(end)) {
            ++end;
        }
    }
    for (std::size_t i = firstNew; i < end; ++i) {
        if (!inLog(i)) {
            scan.taken.push_back(static_cast<int>(i) + 1);
        }
    }
    scan.newPostCount = static_cast<int>(scan.taken.size());
    scan.newestIdLine = posts[firstNew];
}

bool LinesFollow(PlainFile& file, const Line* patterns, int count)
{
    const std::size_t start = file.Tell();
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

constexpr const char* kNoFooter = "ログファイルにフッター文字列がないです。\n処理を中断しました。";

std::string RewriteLog(PlainFile& additions, std::string_view oldLog, const Header& header,
                       Scan& scan, PlainUpdate& result)
{
    result.backup.emplace();
    {
        PlainFile log(oldLog);
        PlainFile backup(*result.backup);
        Line line;
        while (log.ReadLine(line)) {
            backup.Write(line.view());
        }
    }
    PlainFile backup(std::string_view(*result.backup));
    std::string written;
    PlainFile out(written);
    out.Write(kSignature);
    out.Write(Stored(scan.newestIdLine).view());

    Line line;
    int read = 0;
    read += backup.ReadLine(line) ? 1 : 0;
    read += ReadIdLine(backup, line) ? 1 : 0;
    read += backup.ReadLine(line) ? 1 : 0;
    if (read < 3) {
        return kNoFooter;
    }
    // The footer line is the last one equal to the footer text: a footer that ends in a line
    // feed may also stand earlier, and the log must not be cut short there.
    std::optional<std::size_t> footerAt;
    do {
        if (SameLine(line, header.footerText.view())) {
            footerAt = written.size();
        }
        out.Write(line.view());
    } while (backup.ReadLine(line));
    if (!footerAt) {
        return kNoFooter;
    }
    written.resize(*footerAt);

    for (auto taken = scan.taken.rbegin(); taken != scan.taken.rend(); ++taken) {
        const int k = *taken;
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
        // A marker line up to the identifying line ends the post, even among its kept and
        // dropped lines.
        bool ended = false;
        const int kept = std::max(header.keptLines, 0);
        for (int i = 0; i < kept + std::max(header.droppedLines, 0) && !ended; ++i) {
            const std::size_t at = additions.Tell();
            if (!additions.ReadLine(line)) {
                return kBroken;
            }
            if (i + 2 <= header.idLineNumber && StartsWith(line, header.postMarker)) {
                additions.SeekTo(at);
                ended = true;
            } else if (i < kept) {
                out.Write(line.view());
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
            if (StartsWith(line, header.endBlockLines[0]) &&
                LinesFollow(additions, header.endBlockLines.data() + 1, header.endBlockCount - 1)) {
                break;
            }
            out.Write(line.view());
        }
    }
    // Tarvoli starts the footer on a line of its own, so that the next update finds it.
    if (written.back() != '\n') {
        out.Write("\n");
    }
    out.Write(header.footerText.view());
    result.newLog = std::move(written);
    return "書きこみ終了";
}

}  // namespace

PlainUpdate PlainUpdateOf(std::string_view page, std::string_view log)
{
    PlainUpdate result;
    // A log given as the page is refused before the log is even read.
    PlainFile first(page);
    if (Line line{}; first.ReadLine(line) && SameLine(line, kSignature)) {
        result.message = "更新分のファイルはログファイルです。保存したページを選んでください。";
        return result;
    }
    PlainFile additions(page);
    PlainFile oldLog(log);
    Header header;
    if (!ReadHeader(oldLog, header)) {
        result.message = "ログファイルが違います。";
        return result;
    }
    if (SameLine(header.storedIdLine, "\n")) {
        PlainFile rest(log);
        Header again;
        ReadHeader(rest, again);
        header.holdsPosts = false;
        ForEachPost(rest, header, [&](const Line&, bool) {
            header.holdsPosts = true;
            return false;
        });
    }
    Scan scan = FindNewPosts(additions, header);
    LeaveOutKnownPosts(additions, oldLog, header, scan);
    if (!scan.markerSeen) {
        result.message = "このファイルには対応してません。";
    } else if (scan.newPostCount == 0) {
        result.message = "更新分はありません";
    } else {
        result.message = RewriteLog(additions, log, header, scan, result);
        // A failed update keeps the backup it found.
        if (!result.newLog) {
            result.copiedBackup = std::move(result.backup);
            result.backup.reset();
        }
    }
    return result;
}

std::string PlainUpdateLog(const std::string& additionsPath, const std::string& logPath,
                           const std::string& backupPath)
{
    if (additionsPath.empty() || logPath.empty() || backupPath.empty() || backupPath == logPath ||
        backupPath == additionsPath || logPath == additionsPath) {
        return "ちゃんと入力してください。";
    }
    const auto page = ReadBytes(additionsPath);
    if (!page) {
        return "更新分のファイルが開けません。";
    }
    const auto log = ReadBytes(logPath);
    if (!log) {
        return "ログファイルが開けません。";
    }
    const PlainUpdate result = PlainUpdateOf(*page, *log);
    if (result.backup && !WriteWhole(backupPath, *result.backup)) {
        return "バックアップファイルが開けません。";
    }
    if (result.newLog && !WriteWhole(logPath, *result.newLog)) {
        return "書き込み用にログファイルが開けません。";
    }
    return result.message;
}

}  // namespace tarvoli::testing
