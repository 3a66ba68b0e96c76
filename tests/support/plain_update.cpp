#include "tests/support/plain_update.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/log_header.h"
#include "tests/support/file_io.h"
#include "words/ending_words.h"
#include "words/filled.h"

namespace tarvoli::testing {

namespace {

constexpr int kLineMax = 255;
constexpr std::string_view kSignature = "<!--Tarvoli type0.6\n";
constexpr std::string_view kSignatureType2 = "<!--Tarvoli type2 v1\n";
constexpr std::string_view kSignatureType2v2 = "<!--Tarvoli type2 v2\n";
constexpr std::string_view kSignatureType2v3 = "<!--Tarvoli type2 v3\n";
constexpr int kIdentityBlock = 4;  // lines 2 to 5 of a log of type 2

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

    // From now on a piece also ends where one of `patterns` begins next.
    void SplitBefore(std::vector<std::string> patterns, bool ignoreCase)
    {
        splits_ = std::move(patterns);
        splitIgnoringCase_ = ignoreCase;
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
            if (c == '\n' || SplitFollows()) {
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

    bool EndsLine() const { return out_->empty() || out_->back() == '\n'; }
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

    bool SplitFollows() const
    {
        const auto lower = [&](char c) {
            return splitIgnoringCase_ && c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a')
                                                              : c;
        };
        for (const std::string& pattern : splits_) {
            bool same = position_ + pattern.size() <= in_.size();
            for (std::size_t i = 0; same && i < pattern.size(); ++i) {
                same = lower(in_[position_ + i]) == lower(pattern[i]);
            }
            if (same) {
                return true;
            }
        }
        return false;
    }

    std::string_view in_;
    std::string* out_ = nullptr;
    std::size_t position_ = 0;
    std::vector<std::string> splits_;
    bool splitIgnoringCase_ = false;
};

bool SameLine(const Line& a, std::string_view b)
{
    return a.view() == b;
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool IsShiftJisLead(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// `line` begins with `pattern`, ASCII letters in either case when `ignoreCase`; the second
// byte of a Shift-JIS character is no letter.
bool Begins(std::string_view line, std::string_view pattern, bool ignoreCase)
{
    if (line.size() < pattern.size()) {
        return false;
    }
    bool second = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const bool fold = ignoreCase && !second;
        const char a = fold ? Lower(line[i]) : line[i];
        const char b = fold ? Lower(pattern[i]) : pattern[i];
        if (a != b) {
            return false;
        }
        second = !second && IsShiftJisLead(line[i]);
    }
    return true;
}

bool EndsLine(const Line& piece)
{
    return piece.length > 0 && piece.bytes[static_cast<std::size_t>(piece.length - 1)] == '\n';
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

// An identity line as a log of type 2 stores it: "-->" escaped and ended with a line feed, for
// which a 255-byte piece gives up its last byte.
Line StoredInBlock(Line line)
{
    Rewrite(line, '-', '*');
    if (line.length == 0 || line.bytes[static_cast<std::size_t>(line.length - 1)] != '\n') {
        line.length = std::min(line.length, kLineMax - 1);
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
    // How posts are told apart beyond one line at a fixed place; texts decoded.
    struct Rule {
        bool used = false;
        bool ignoreCase = false;
        // Posts read inside lines: a piece ends before the marker, each end line and each
        // begin-with text wherever they stand.
        bool inLines = false;
        std::vector<int> numbers;  // 1 is the marker line; below 1 counts as 1
        std::vector<Line> starts;
        std::vector<Line> drops;
    } rule;
    // The newest post's identity lines as stored, under a rule.
    std::vector<Line> newest;
    bool type2 = false;
    int version = 1;  // of type 2
    // Version 2: each reply of a thread board a post of its own; texts decoded.
    struct Replies {
        bool perPost = false;
        Line replyStart, replyEnd, numberBefore, dateBefore, heading, beforeReply, afterReply;
        bool byNumber = false;
        Line hiddenStart, cutMark, threadBefore;
        Line boundary;  // version 3
    } replies;
};

// Makes `file` read pieces as `header` reads posts.
void ReadAsPosts(PlainFile& file, const Header& header)
{
    if (!header.rule.inLines) {
        return;
    }
    std::vector<std::string> patterns;
    const auto add = [&](const Line& text) {
        const std::string_view view = text.view();
        if (!view.empty() && view.size() < kLineMax && view.find_first_of("\r\n") == view.npos) {
            patterns.emplace_back(view);
        }
    };
    add(header.postMarker);
    for (int i = 0; i < std::clamp(header.endBlockCount, 0, 10); ++i) {
        add(header.endBlockLines[static_cast<std::size_t>(i)]);
    }
    for (const Line& start : header.rule.starts) {
        add(start);
    }
    file.SplitBefore(std::move(patterns), header.rule.ignoreCase);
}

bool IsMarker(const Header& header, const Line& line)
{
    return Begins(line.view(), header.postMarker.view(), header.rule.ignoreCase);
}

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
bool ReadHeader06(PlainFile& log, Header& header)
{
    Line line;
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

struct Key {
    std::string_view shiftJis;
    std::string_view utf8;
};

constexpr Key kMarkerKey{
    "\x8B\x4C\x8E\x96\x82\xCC\x8E\x6E\x82\xDC\x82\xE8",
    "\xE8\xA8\x98\xE4\xBA\x8B\xE3\x81\xAE\xE5\xA7\x8B\xE3\x81\xBE\xE3\x82\x8A"};
constexpr Key kIdLineKey{"\x8E\xAF\x95\xCA\x8D\x73", "\xE8\xAD\x98\xE5\x88\xA5\xE8\xA1\x8C"};
constexpr Key kKeptKey{"\x8E\x63\x82\xB7\x8D\x73\x90\x94",
                       "\xE6\xAE\x8B\xE3\x81\x99\xE8\xA1\x8C\xE6\x95\xB0"};
constexpr Key kDroppedKey{"\x8D\xED\x82\xE9\x8D\x73\x90\x94",
                          "\xE5\x89\x8A\xE3\x82\x8B\xE8\xA1\x8C\xE6\x95\xB0"};
constexpr Key kReplacementKey{
    "\x92\x75\x82\xAB\x8A\xB7\x82\xA6\x95\xB6\x8E\x9A\x97\xF1",
    "\xE7\xBD\xAE\xE3\x81\x8D\xE6\x8F\x9B\xE3\x81\x88\xE6\x96\x87\xE5\xAD\x97\xE5\x88\x97"};
constexpr Key kEndLineKey{"\x8F\x49\x82\xED\x82\xE8\x82\xCC\x8D\x73",
                          "\xE7\xB5\x82\xE3\x82\x8F\xE3\x82\x8A\xE3\x81\xAE\xE8\xA1\x8C"};
constexpr Key kFooterKey{"\x83\x74\x83\x62\x83\x5E\x81\x5B",
                         "\xE3\x83\x95\xE3\x83\x83\xE3\x82\xBF\xE3\x83\xBC"};
constexpr Key kStartKey{
    "\x8E\xAF\x95\xCA\x8D\x73\x82\xCC\x8E\x6E\x82\xDC\x82\xE8",
    "\xE8\xAD\x98\xE5\x88\xA5\xE8\xA1\x8C\xE3\x81\xAE\xE5\xA7\x8B\xE3\x81\xBE\xE3\x82\x8A"};
constexpr Key kDropKey{
    "\x8D\xED\x82\xE9\x8D\x73\x82\xCC\x8E\x6E\x82\xDC\x82\xE8",
    "\xE5\x89\x8A\xE3\x82\x8B\xE8\xA1\x8C\xE3\x81\xAE\xE5\xA7\x8B\xE3\x81\xBE\xE3\x82\x8A"};
constexpr Key kCaseKey{"\x91\xE5\x95\xB6\x8E\x9A\x8F\xAC\x95\xB6\x8E\x9A",
                       "\xE5\xA4\xA7\xE6\x96\x87\xE5\xAD\x97\xE5\xB0\x8F\xE6\x96\x87\xE5\xAD\x97"};
constexpr Key kBoundaryKey{
    "\x8B\x4C\x8E\x96\x82\xCC\x8B\xE6\x90\xD8\x82\xE8",
    "\xE8\xA8\x98\xE4\xBA\x8B\xE3\x81\xAE\xE5\x8C\xBA\xE5\x88\x87\xE3\x82\x8A"};
constexpr Key kInLines{"\x8D\x73\x82\xCC\x92\x86\x82\xC5\x82\xE0",
                       "\xE8\xA1\x8C\xE3\x81\xAE\xE4\xB8\xAD\xE3\x81\xA7\xE3\x82\x82"};
constexpr Key kAtLineStarts{
    "\x8D\x73\x82\xCC\x8E\x6E\x82\xDC\x82\xE8\x82\xBE\x82\xAF",
    "\xE8\xA1\x8C\xE3\x81\xAE\xE5\xA7\x8B\xE3\x81\xBE\xE3\x82\x8A\xE3\x81\xA0\xE3\x81\x91"};
constexpr Key kReplyKey{"\x95\xD4\x90\x4D", "\xE8\xBF\x94\xE4\xBF\xA1"};
constexpr Key kIgnoreCase{"\x8B\xE6\x95\xCA\x82\xB5\x82\xC8\x82\xA2",
                          "\xE5\x8C\xBA\xE5\x88\xA5\xE3\x81\x97\xE3\x81\xAA\xE3\x81\x84"};
constexpr Key kMatchCase{"\x8B\xE6\x95\xCA\x82\xB7\x82\xE9",
                         "\xE5\x8C\xBA\xE5\x88\xA5\xE3\x81\x99\xE3\x82\x8B"};
constexpr Key kNoReply{"\x82\xC8\x82\xB5", "\xE3\x81\xAA\xE3\x81\x97"};
constexpr Key kPerPost{"\x8B\x4C\x8E\x96\x82\xB2\x82\xC6",
                       "\xE8\xA8\x98\xE4\xBA\x8B\xE3\x81\x94\xE3\x81\xA8"};
// The keys version 2 adds, in their order, and the words of the last.
constexpr Key kReplyTextKeys[] = {
    {"\x95\xD4\x90\x4D\x82\xCC\x8E\x6E\x82\xDC\x82\xE8",
     "\xE8\xBF\x94\xE4\xBF\xA1\xE3\x81\xAE\xE5\xA7\x8B\xE3\x81\xBE\xE3\x82\x8A"},
    {"\x95\xD4\x90\x4D\x82\xCC\x8F\x49\x82\xED\x82\xE8",
     "\xE8\xBF\x94\xE4\xBF\xA1\xE3\x81\xAE\xE7\xB5\x82\xE3\x82\x8F\xE3\x82\x8A"},
    {"\x8B\x4C\x8E\x96\x94\xD4\x8D\x86\x82\xCC\x91\x4F",
     "\xE8\xA8\x98\xE4\xBA\x8B\xE7\x95\xAA\xE5\x8F\xB7\xE3\x81\xAE\xE5\x89\x8D"},
    {"\x8B\x4C\x8E\x96\x93\xFA\x8E\x9E\x82\xCC\x91\x4F",
     "\xE8\xA8\x98\xE4\xBA\x8B\xE6\x97\xA5\xE6\x99\x82\xE3\x81\xAE\xE5\x89\x8D"},
    {"\x95\xD4\x90\x4D\x82\xCC\x8C\xA9\x8F\x6F\x82\xB5",
     "\xE8\xBF\x94\xE4\xBF\xA1\xE3\x81\xAE\xE8\xA6\x8B\xE5\x87\xBA\xE3\x81\x97"},
    {"\x95\xD4\x90\x4D\x82\xCC\x91\x4F\x82\xCC\x95\xB6\x8E\x9A\x97\xF1",
     "\xE8\xBF\x94\xE4\xBF\xA1\xE3\x81\xAE\xE5\x89\x8D\xE3\x81\xAE\xE6\x96\x87\xE5\xAD\x97\xE5\x88"
     "\x97"},
    {"\x95\xD4\x90\x4D\x82\xCC\x8C\xE3\x82\xCC\x95\xB6\x8E\x9A\x97\xF1",
     "\xE8\xBF\x94\xE4\xBF\xA1\xE3\x81\xAE\xE5\xBE\x8C\xE3\x81\xAE\xE6\x96\x87\xE5\xAD\x97\xE5\x88"
     "\x97"},
};
constexpr Key kOrderKey{"\x8B\x4C\x8E\x96\x82\xCC\x8F\x87",
                        "\xE8\xA8\x98\xE4\xBA\x8B\xE3\x81\xAE\xE9\xA0\x86"};
constexpr Key kByNumber{"\x94\xD4\x8D\x86\x8F\x87", "\xE7\x95\xAA\xE5\x8F\xB7\xE9\xA0\x86"};
constexpr Key kHiddenKey{
    "\x8F\xC8\x97\xAA\x82\xCC\x8E\x6E\x82\xDC\x82\xE8",
    "\xE7\x9C\x81\xE7\x95\xA5\xE3\x81\xAE\xE5\xA7\x8B\xE3\x81\xBE\xE3\x82\x8A"};
constexpr Key kCutKey{"\x96\x7B\x95\xB6\x8F\xC8\x97\xAA\x82\xCC\x88\xF3",
                      "\xE6\x9C\xAC\xE6\x96\x87\xE7\x9C\x81\xE7\x95\xA5\xE3\x81\xAE\xE5\x8D\xB0"};
constexpr Key kThreadKey{"\x83\x58\x83\x8C\x83\x62\x83\x68\x94\xD4\x8D\x86\x82\xCC\x91\x4F",
                         "\xE3\x82\xB9\xE3\x83\xAC\xE3\x83\x83\xE3\x83\x89\xE7\x95\xAA\xE5\x8F\xB7"
                         "\xE3\x81\xAE\xE5\x89\x8D"};
constexpr Key kReplyBoundaryKey{
    "\x95\xD4\x90\x4D\x82\xCC\x8B\xE6\x90\xD8\x82\xE8",
    "\xE8\xBF\x94\xE4\xBF\xA1\xE3\x81\xAE\xE5\x8C\xBA\xE5\x88\x87\xE3\x82\x8A"};
constexpr Key kAsSeen{"\x8C\xA9\x82\xA6\x82\xBD\x8F\x87",
                      "\xE8\xA6\x8B\xE3\x81\x88\xE3\x81\x9F\xE9\xA0\x86"};

bool Either(std::string_view text, const Key& key)
{
    return text == key.shiftJis || text == key.utf8;
}

// The lines of a type-2 header after its identity block, up to its "-->" line, each
// "key = value" with its line feed, taken in their fixed order.
class SettingLines {
public:
    explicit SettingLines(std::vector<Line> lines) : lines_(std::move(lines)) {}

    // The value, its line feed included, of the next line when it sets `key`.
    std::optional<std::string_view> Take(const Key& key)
    {
        if (next_ == lines_.size()) {
            return std::nullopt;
        }
        const std::string_view text = lines_[next_].view();
        for (const std::string_view name : {key.shiftJis, key.utf8}) {
            if (text.substr(0, name.size()) == name && text.substr(name.size(), 3) == " = ") {
                ++next_;
                return text.substr(name.size() + 3);
            }
        }
        return std::nullopt;
    }
    // A text as stored, each "*->" back to "-->", then decoded.
    bool Text(const Key& key, Line& text)
    {
        const auto value = Take(key);
        if (!value) {
            return false;
        }
        text = Line{};
        text.length = static_cast<int>(value->size());
        std::copy(value->begin(), value->end(), text.bytes.begin());
        Rewrite(text, '*', '-');
        Decode(text);
        return true;
    }
    bool AllTaken() const { return next_ == lines_.size(); }

private:
    std::vector<Line> lines_;
    std::size_t next_ = 0;
};

// "-12": a minus at most and one to ten digits, within 32 bits.
std::optional<int> NumberOf(std::string_view text)
{
    const bool negative = !text.empty() && text[0] == '-';
    const std::string_view digits = text.substr(negative ? 1 : 0);
    if (digits.empty() || digits.size() > 10 ||
        digits.find_first_not_of("0123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    long long value = std::stoll(std::string(digits));
    value = negative ? -value : value;
    if (value < -(1LL << 31) || value >= (1LL << 31)) {
        return std::nullopt;
    }
    return static_cast<int>(value);
}

std::optional<int> NumberSetting(SettingLines& lines, const Key& key)
{
    const auto value = lines.Take(key);
    return value ? NumberOf(value->substr(0, value->size() - 1)) : std::nullopt;
}

// After line 1 of a log of type 2: the identity block, then each setting by name; false for
// anything out of its place.
bool ReadType2Header(PlainFile& log, Header& header)
{
    header.type2 = true;
    std::array<Line, kIdentityBlock> block;
    for (Line& line : block) {
        if (!log.ReadLine(line) || !EndsLine(line)) {
            return false;
        }
    }
    std::vector<Line> settings;
    for (Line line; !SameLine(line, "-->\n");) {
        if (!log.ReadLine(line) || !EndsLine(line)) {
            return false;
        }
        settings.push_back(line);
    }
    settings.pop_back();
    SettingLines lines(std::move(settings));
    if (!lines.Text(kMarkerKey, header.postMarker)) {
        return false;
    }
    const auto idLines = lines.Take(kIdLineKey);
    if (!idLines) {
        return false;
    }
    std::vector<int> numbers;
    std::string_view rest = idLines->substr(0, idLines->size() - 1);
    for (;;) {
        const std::size_t comma = rest.find(", ");
        const auto number = NumberOf(rest.substr(0, comma));
        if (!number || numbers.size() == kIdentityBlock) {
            return false;
        }
        numbers.push_back(*number);
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 2);
    }
    header.idLineNumber = numbers[0];
    const auto kept = NumberSetting(lines, kKeptKey);
    const auto dropped = NumberSetting(lines, kDroppedKey);
    if (!kept || !dropped || !lines.Text(kReplacementKey, header.replacementText)) {
        return false;
    }
    header.keptLines = *kept;
    header.droppedLines = *dropped;
    header.endBlockCount = 0;
    while (header.endBlockCount < 10 &&
           lines.Text(kEndLineKey,
                      header.endBlockLines[static_cast<std::size_t>(header.endBlockCount)])) {
        ++header.endBlockCount;
    }
    if (!lines.Text(kFooterKey, header.footerText)) {
        return false;
    }
    Header::Rule& rule = header.rule;
    for (Line text; rule.starts.size() < kIdentityBlock && lines.Text(kStartKey, text);) {
        rule.starts.push_back(text);
    }
    for (Line text; rule.drops.size() < 8 && lines.Text(kDropKey, text);) {
        rule.drops.push_back(text);
    }
    const auto letterCase = lines.Take(kCaseKey);
    const auto reply = lines.Take(kReplyKey);
    if (!letterCase || !reply) {
        return false;
    }
    Header::Replies& replies = header.replies;
    if (header.version >= 2) {
        Line* texts[] = {&replies.replyStart, &replies.replyEnd, &replies.numberBefore,
                         &replies.dateBefore, &replies.heading,  &replies.beforeReply,
                         &replies.afterReply};
        for (std::size_t i = 0; i < std::size(texts); ++i) {
            if (!lines.Text(kReplyTextKeys[i], *texts[i])) {
                return false;
            }
        }
        const auto order = lines.Take(kOrderKey);
        if (!order) {
            return false;
        }
        const std::string_view orderValue = order->substr(0, order->size() - 1);
        replies.byNumber = Either(orderValue, kByNumber);
        if ((!replies.byNumber && !Either(orderValue, kAsSeen)) ||
            !lines.Text(kHiddenKey, replies.hiddenStart) || !lines.Text(kCutKey, replies.cutMark) ||
            !lines.Text(kThreadKey, replies.threadBefore)) {
            return false;
        }
        // The last key of version 2: 記事の区切り.
        const auto boundary = lines.Take(kBoundaryKey);
        if (!boundary) {
            return false;
        }
        const std::string_view value = boundary->substr(0, boundary->size() - 1);
        rule.inLines = Either(value, kInLines);
        if (!rule.inLines && !Either(value, kAtLineStarts)) {
            return false;
        }
    }
    if (header.version >= 3 && !lines.Text(kReplyBoundaryKey, replies.boundary)) {
        return false;
    }
    if (!lines.AllTaken()) {
        return false;
    }
    const std::string_view caseValue = letterCase->substr(0, letterCase->size() - 1);
    const std::string_view replyValue = reply->substr(0, reply->size() - 1);
    rule.ignoreCase = Either(caseValue, kIgnoreCase);
    replies.perPost = header.version >= 2 && Either(replyValue, kPerPost);
    if ((!rule.ignoreCase && !Either(caseValue, kMatchCase)) ||
        (!replies.perPost && !Either(replyValue, kNoReply))) {
        return false;
    }
    rule.numbers = numbers;
    rule.used = numbers.size() > 1 || !rule.starts.empty() || !rule.drops.empty() ||
                rule.ignoreCase || rule.inLines;
    // The block holds a line for each begin-with text, or where there are none, for each
    // number; the rest are empty.
    const std::size_t used = !rule.starts.empty() ? rule.starts.size() : numbers.size();
    if (used > kIdentityBlock) {
        return false;
    }
    for (std::size_t i = 0; i < kIdentityBlock; ++i) {
        if (i < used) {
            header.newest.push_back(block[i]);
        } else if (!SameLine(block[i], "\n")) {
            return false;
        }
    }
    header.storedIdLine = block[0];
    return true;
}

// False for a file that is not a log, and for a header cut short or out of its form.
bool ReadHeader(PlainFile& log, Header& header)
{
    Line line;
    if (!log.ReadLine(line)) {
        return false;
    }
    if (SameLine(line, kSignatureType2) || SameLine(line, kSignatureType2v2) ||
        SameLine(line, kSignatureType2v3)) {
        header.version = SameLine(line, kSignatureType2)     ? 1
                         : SameLine(line, kSignatureType2v2) ? 2
                                                             : 3;
        return ReadType2Header(log, header);
    }
    return SameLine(line, kSignature) && ReadHeader06(log, header);
}

struct Scan {
    bool markerSeen = false;
    bool newestFound = false;
    // The new posts did not end at a post of the log: posts between may be missing.
    bool gap = false;
    int newPostCount = 0;
    Line newestIdLine;
    std::vector<Line> newestIdentity;
    // The posts to append, by their number from the top of the page, the newest first.
    std::vector<int> taken;
    // A thread board's log: what to append, each part a comment's identity or bytes as read;
    // `broken` for a part of a thread the page ends inside.
    struct Part {
        bool comment = false;
        std::string text;
    };
    struct Unit {
        std::vector<Part> parts;
        bool broken = false;
    };
    std::vector<Unit> units;
};

// A post as the page or the log gives it.
struct Post {
    // Its identifying line; the last line read of a post that ends before it.
    Line idLine;
    // Its whole identity, in order: the identifying line alone without a rule; empty when
    // it has none.
    std::vector<Line> identity;
    // Whether the log reads the identity as the page does: not for a short post (the log may
    // follow its last line with the replacement text), nor for a marker line that is a later
    // piece of a long line (the log may cut that line otherwise).
    bool whole = false;
};

bool LinesFollow(PlainFile& file, const Line* patterns, int count, bool ignoreCase = false)
{
    const std::size_t start = file.Tell();
    Line line;
    for (int i = 0; i < count; ++i) {
        if (!file.ReadLine(line) || !Begins(line.view(), patterns[i].view(), ignoreCase)) {
            file.SeekTo(start);
            return false;
        }
    }
    file.SeekTo(start);
    return true;
}

// `line`, just read, begins the end block.
bool AtEndBlock(PlainFile& file, const Header& header, const Line& line)
{
    const bool ignoreCase = header.rule.ignoreCase;
    return header.endBlockCount > 0 &&
           Begins(line.view(), header.endBlockLines[0].view(), ignoreCase) &&
           LinesFollow(file, header.endBlockLines.data() + 1, header.endBlockCount - 1, ignoreCase);
}

// `line`, read among a post's kept and dropped lines, ends the post. An empty first end line
// begins every line: there it ends nothing, as in the logs of Tarvoli 0.6 made with one.
bool EndsKeptLines(PlainFile& file, const Header& header, const Line& line)
{
    return IsMarker(header, line) ||
           (!header.endBlockLines[0].view().empty() && AtEndBlock(file, header, line));
}

int HeadLength(const Header& header)
{
    int head = 1;
    for (const int n : header.rule.numbers) {
        head = std::max(head, n);
    }
    return head;
}

// A post's lines under a rule, its marker line first, taken one by one; tells which of them
// are its identity lines.
class IdentityLines {
public:
    explicit IdentityLines(const Header& header)
        : header_(header), startAt_(header.rule.starts.size(), -1)
    {
    }

    // True when `line` is one of the identity lines.
    bool Take(const Line& line)
    {
        const int index = static_cast<int>(lines_.size());
        lines_.push_back(line);
        bool identity = false;
        if (!header_.rule.starts.empty()) {
            // Each text names the first line after the marker line that begins with it.
            for (std::size_t j = 0; j < startAt_.size(); ++j) {
                if (startAt_[j] < 0 && index > 0 &&
                    Begins(line.view(), header_.rule.starts[j].view(), header_.rule.ignoreCase)) {
                    startAt_[j] = index;
                    identity = true;
                }
            }
            return identity;
        }
        for (const int n : header_.rule.numbers) {
            identity = identity || std::max(n, 1) - 1 == index;
        }
        return identity;
    }

    bool Complete() const
    {
        if (!header_.rule.starts.empty()) {
            return std::find(startAt_.begin(), startAt_.end(), -1) == startAt_.end();
        }
        return static_cast<int>(lines_.size()) >= HeadLength(header_);
    }

    // The identity of the lines taken: by texts, none unless each was found; by numbers, a
    // number past the last line stands for that line.
    std::vector<Line> Identity() const
    {
        std::vector<Line> identity;
        if (!header_.rule.starts.empty()) {
            if (!Complete()) {
                return identity;
            }
            for (const int at : startAt_) {
                identity.push_back(lines_[static_cast<std::size_t>(at)]);
            }
            return WithoutEndsInLines(identity);
        }
        for (const int n : header_.rule.numbers) {
            const std::size_t at =
                std::min(static_cast<std::size_t>(std::max(n, 1)), lines_.size());
            identity.push_back(lines_[at - 1]);
        }
        return WithoutEndsInLines(identity);
    }

    // Inside lines a post's last line ends a line of the log only: identities are compared
    // without their line ends.
    std::vector<Line> WithoutEndsInLines(std::vector<Line> identity) const
    {
        for (Line& line : identity) {
            if (header_.rule.inLines && EndsLine(line)) {
                --line.length;
            }
        }
        return identity;
    }

    const Line& Last() const { return lines_.back(); }

private:
    const Header& header_;
    std::vector<Line> lines_;
    std::vector<int> startAt_;
};

// Each post from the file's position on: every marker line opens one. Without a rule a post
// that ends before its identifying line (at the next marker line, or at the end of the file)
// is identified by its last line. Under a rule its identity lines are looked for up to the
// next marker line, and, for begin-with texts, up to the end block. Ends when `visit` gives
// false.
template <typename Visit>
void ForEachPost(PlainFile& file, const Header& header, Visit visit)
{
    ReadAsPosts(file, header);
    Line line;
    bool atLineStart = true;
    while (file.ReadLine(line)) {
        if (!IsMarker(header, line)) {
            atLineStart = EndsLine(line);
            continue;
        }
        Post post;
        if (!header.rule.used) {
            bool whole = atLineStart;
            int i = 1;
            for (; i < header.idLineNumber; ++i) {
                const std::size_t at = file.Tell();
                Line next;
                if (!file.ReadLine(next)) {
                    break;
                }
                if (IsMarker(header, next)) {
                    file.SeekTo(at);
                    break;
                }
                // The copy ends the post at the end block; its identifying line is read on.
                whole = whole && !AtEndBlock(file, header, next);
                line = next;
            }
            post.whole = whole && i == std::max(header.idLineNumber, 1);
            post.idLine = line;
            post.identity = {line};
        } else {
            IdentityLines lines(header);
            lines.Take(line);
            bool ended = false;
            bool endBlock = false;
            while (!ended && !lines.Complete()) {
                const std::size_t at = file.Tell();
                Line next;
                if (!file.ReadLine(next)) {
                    ended = true;
                } else if (IsMarker(header, next) ||
                           (!header.rule.starts.empty() && AtEndBlock(file, header, next))) {
                    file.SeekTo(at);
                    ended = true;
                } else {
                    // By numbers the identity lines are read on past the end block, where the
                    // copy ends the post.
                    endBlock = endBlock || AtEndBlock(file, header, next);
                    lines.Take(next);
                }
            }
            line = lines.Last();
            post.identity = lines.Identity();
            const bool byStarts = !header.rule.starts.empty() && !post.identity.empty();
            post.idLine = byStarts ? post.identity.back() : line;
            // Inside lines a post's pieces start at its marker, in the log as on the page.
            post.whole = (atLineStart || header.rule.inLines) && !ended && !endBlock;
        }
        atLineStart = EndsLine(line);
        if (!visit(static_cast<const Post&>(post))) {
            return;
        }
    }
}

bool IsNewest(const Header& header, const Post& post)
{
    if (!header.rule.used) {
        return SameLine(Stored(post.idLine), header.storedIdLine.view());
    }
    if (post.identity.empty() || post.identity.size() != header.newest.size()) {
        return false;
    }
    for (std::size_t i = 0; i < post.identity.size(); ++i) {
        if (!SameLine(StoredInBlock(post.identity[i]), header.newest[i].view())) {
            return false;
        }
    }
    return true;
}

std::vector<std::string> KeyOf(const std::vector<Line>& identity)
{
    std::vector<std::string> key;
    for (const Line& line : identity) {
        key.emplace_back(line.view());
    }
    return key;
}

// Whether the log holds each post's identity lines as the page has them. By numbers: on the
// marker line or a kept line. By begin-with texts: no line dropped by count, and no line of
// the replacement text, which may stand before them, begins with one of the texts.
bool KeepsIdentityLines(const Header& header)
{
    if (header.rule.starts.empty()) {
        const int head = header.rule.used ? HeadLength(header) : header.idLineNumber;
        return head <= 1 ||
               static_cast<long long>(head) <= 1 + static_cast<long long>(header.keptLines);
    }
    if (header.droppedLines > 0) {
        return false;
    }
    std::string_view rest = header.replacementText.view();
    while (!rest.empty()) {
        const std::size_t lf = rest.find('\n');
        const std::size_t length = lf == std::string_view::npos ? rest.size() : lf + 1;
        for (const Line& start : header.rule.starts) {
            if (Begins(rest.substr(0, length), start.view(), header.rule.ignoreCase)) {
                return false;
            }
        }
        rest.remove_prefix(length);
    }
    return true;
}

Scan FindNewPosts(PlainFile& additions, const Header& header)
{
    Scan scan;
    ForEachPost(additions, header, [&](const Post& post) {
        scan.markerSeen = true;
        if (header.holdsPosts && IsNewest(header, post)) {
            scan.newestFound = true;
            return false;
        }
        if (scan.newPostCount == 0) {
            scan.newestIdLine = post.idLine;
            scan.newestIdentity = post.identity;
        }
        scan.taken.push_back(++scan.newPostCount);
        return true;
    });
    scan.gap = header.holdsPosts && !scan.newestFound;
    return scan;
}

// The posts of the page that the log holds (among its last 1,000, found as the page's are)
// are never appended. Those above the first new post are pinned by the board, unless the
// log's newest stands among them with another post of the log below it: then nothing is
// new. Below the first new post, the new posts end at the log's newest when it comes
// further down, else at the first post the log holds. Only where the log keeps identifying
// lines as the page has them. A post without an identity is never held.
void LeaveOutKnownPosts(PlainFile& additions, PlainFile& logAfterHeader, const Header& header,
                        Scan& scan)
{
    const bool fresh = !header.holdsPosts;
    if (fresh || !KeepsIdentityLines(header)) {
        return;
    }
    std::vector<std::vector<std::string>> known;
    ForEachPost(logAfterHeader, header, [&](const Post& post) {
        if (!post.identity.empty()) {
            known.push_back(KeyOf(post.identity));
        }
        return true;
    });
    constexpr std::size_t kKnownMax = 1000;
    if (known.size() > kKnownMax) {
        known.erase(known.begin(), known.end() - kKnownMax);
    }
    // A post without an identity is passed over, as if the page did not show it.
    std::vector<Post> posts;
    std::vector<int> numbers;  // from the top of the page, every marker line counted
    additions.SeekTo(0);
    int k = 0;
    ForEachPost(additions, header, [&](const Post& post) {
        ++k;
        if (header.rule.starts.empty() || !post.identity.empty()) {
            posts.push_back(post);
            numbers.push_back(k);
        }
        return true;
    });
    const auto isNewest = [&](std::size_t i) { return IsNewest(header, posts[i]); };
    const auto held = [&](std::size_t i) {
        return !posts[i].identity.empty() &&
               std::find(known.begin(), known.end(), KeyOf(posts[i].identity)) != known.end();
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
    scan.gap = false;
    // The newest right above a post that the log may read otherwise is not told pinned.
    if (firstNew == n || newest + 1 < firstNew ||
        (newest + 1 == firstNew && (!posts[firstNew].whole || !held(newest)))) {
        return;
    }
    std::size_t end = firstNew + 1;
    if (newest < n && newest > firstNew) {
        end = newest;
    } else {
        while (end < n && !inLog(end)) {
            ++end;
        }
        scan.gap = end == n;
    }
    for (std::size_t i = firstNew; i < end; ++i) {
        if (!inLog(i)) {
            scan.taken.push_back(numbers[i]);
        }
    }
    scan.newPostCount = static_cast<int>(scan.taken.size());
}

constexpr const char* kBroken = "更新ファイルが壊れてます。\n処理を中断しました。";

constexpr const char* kTwoPosts =
    "識別行が同じで中身の違う記事がこのページに二つあります。\n何も書き込んでいません。";

// Post k from the top of the page (every marker line counted), as read: from its marker line
// up to the next marker line or the end block.
std::string PostBytes(PlainFile& page, const Header& header, int k)
{
    page.SeekTo(0);
    Line line;
    for (int markers = 0; markers < k;) {
        if (!page.ReadLine(line)) {
            return {};
        }
        markers += IsMarker(header, line) ? 1 : 0;
    }
    std::string bytes(line.view());
    while (page.ReadLine(line) && !IsMarker(header, line) && !AtEndBlock(page, header, line)) {
        bytes += line.view();
    }
    return bytes;
}

// One post per identity: a post shown twice with the same bytes is taken once, where it first
// stands; two that differ stop the update. A post without an identity is never taken. The
// first post taken is the newest. Gives the message of a failure.
const char* SettleTaken(PlainFile& additions, const Header& header, Scan& scan)
{
    std::vector<Post> posts;
    additions.SeekTo(0);
    ForEachPost(additions, header, [&](const Post& post) {
        posts.push_back(post);
        return true;
    });
    std::vector<int> taken;
    for (const int k : scan.taken) {
        const Post& post = posts[static_cast<std::size_t>(k - 1)];
        if (post.identity.empty()) {
            continue;
        }
        const auto earlier = std::find_if(taken.begin(), taken.end(), [&](int e) {
            return KeyOf(posts[static_cast<std::size_t>(e - 1)].identity) == KeyOf(post.identity);
        });
        if (earlier == taken.end()) {
            taken.push_back(k);
        } else if (PostBytes(additions, header, *earlier) != PostBytes(additions, header, k)) {
            return kTwoPosts;
        }
    }
    scan.taken = taken;
    scan.newPostCount = static_cast<int>(taken.size());
    scan.gap = scan.gap && !taken.empty();
    if (!taken.empty()) {
        scan.newestIdLine = posts[static_cast<std::size_t>(taken[0] - 1)].idLine;
        scan.newestIdentity = posts[static_cast<std::size_t>(taken[0] - 1)].identity;
    }
    return nullptr;
}

constexpr const char* kNoFooter = "ログファイルにフッター文字列がないです。\n処理を中断しました。";

bool DroppedByStart(const Header& header, const Line& line)
{
    for (const Line& drop : header.rule.drops) {
        if (Begins(line.view(), drop.view(), header.rule.ignoreCase)) {
            return true;
        }
    }
    return false;
}

// The rest of a post under a rule, after its marker line `line`: every marker line ends it.
// After the kept and the dropped lines, a line that begins with a drop text is left out, as
// its first piece decides, unless it is an identity line; the replacement text stands where
// the first of them was, or after the kept lines when lines are dropped by count too. False
// when the page ends inside the post.
bool CopyPostByRule(PlainFile& additions, PlainFile& out, const Header& header, Line line)
{
    IdentityLines lines(header);
    lines.Take(line);
    // Each post begins a line of the log.
    if (header.rule.inLines && !out.EndsLine()) {
        out.Write("\n");
    }
    out.Write(line.view());
    bool ended = false;
    const int kept = std::max(header.keptLines, 0);
    const int dropped = std::max(header.droppedLines, 0);
    // Counts up to 2^31 - 1 each: their sum is taken in 64 bits.
    for (long long i = 0; i < static_cast<long long>(kept) + dropped && !ended; ++i) {
        const std::size_t at = additions.Tell();
        if (!additions.ReadLine(line)) {
            return false;
        }
        if (EndsKeptLines(additions, header, line)) {
            additions.SeekTo(at);
            ended = true;
        } else {
            lines.Take(line);
            if (i < kept) {
                out.Write(line.view());
            }
        }
    }
    bool replaced = dropped > 0 || header.rule.drops.empty();
    if (replaced) {
        out.Write(header.replacementText.view());
    }
    bool lineStart = true;
    bool drop = false;
    while (!ended) {
        if (!additions.ReadLine(line)) {
            return false;
        }
        if (IsMarker(header, line) || AtEndBlock(additions, header, line)) {
            break;
        }
        const bool identity = lines.Take(line);
        if (lineStart) {
            drop = !identity && DroppedByStart(header, line);
        }
        lineStart = EndsLine(line);
        if (drop && !replaced) {
            out.Write(header.replacementText.view());
            replaced = true;
        }
        if (!drop) {
            out.Write(line.view());
        }
    }
    return true;
}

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
    Line line;
    if (header.type2) {
        out.Write(header.version >= 3   ? kSignatureType2v3
                  : header.version == 2 ? kSignatureType2v2
                                        : kSignatureType2);
        for (std::size_t i = 0; i < kIdentityBlock; ++i) {
            out.Write(i < scan.newestIdentity.size() ? StoredInBlock(scan.newestIdentity[i]).view()
                                                     : "\n");
        }
        for (int i = 0; i < 1 + kIdentityBlock; ++i) {
            backup.ReadLine(line);
        }
        if (!backup.ReadLine(line)) {
            return kNoFooter;
        }
    } else {
        out.Write(kSignature);
        out.Write(Stored(scan.newestIdLine).view());
        int read = 0;
        read += backup.ReadLine(line) ? 1 : 0;
        read += ReadIdLine(backup, line) ? 1 : 0;
        read += backup.ReadLine(line) ? 1 : 0;
        if (read < 3) {
            return kNoFooter;
        }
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

    for (const Scan::Unit& unit : scan.units) {
        if (unit.broken) {
            return kBroken;
        }
        for (const Scan::Part& part : unit.parts) {
            if (!part.comment) {
                out.Write(part.text);
                continue;
            }
            // A comment starts a line.
            if (!written.empty() && written.back() != '\n') {
                out.Write("\n");
            }
            std::string identity = part.text;
            for (std::size_t at = identity.find("-->"); at != std::string::npos;
                 at = identity.find("-->", at + 3)) {
                identity[at] = '*';
            }
            out.Write("<!--Tarvoli post " + identity + " -->\n");
        }
    }
    for (auto taken = scan.taken.rbegin(); taken != scan.taken.rend(); ++taken) {
        const int k = *taken;
        additions.SeekTo(0);
        int markers = 0;
        while (markers < k) {
            if (!additions.ReadLine(line)) {
                return kBroken;
            }
            if (IsMarker(header, line)) {
                ++markers;
            }
        }
        if (header.rule.used) {
            if (!CopyPostByRule(additions, out, header, line)) {
                return kBroken;
            }
            continue;
        }
        out.Write(line.view());
        // A marker line or the end block ends the post, even among its kept and dropped
        // lines.
        bool ended = false;
        const int kept = std::max(header.keptLines, 0);
        for (long long i = 0;
             i < static_cast<long long>(kept) + std::max(header.droppedLines, 0) && !ended; ++i) {
            if (!additions.ReadLine(line)) {
                return kBroken;
            }
            if (EndsKeptLines(additions, header, line)) {
                ended = true;
            } else if (i < kept) {
                out.Write(line.view());
            }
        }
        out.Write(header.replacementText.view());
        while (!ended) {
            if (!additions.ReadLine(line)) {
                return kBroken;
            }
            // A log without end-block lines has no end block: its posts end at marker lines.
            if (IsMarker(header, line) || AtEndBlock(additions, header, line)) {
                ended = true;
            } else {
                out.Write(line.view());
            }
        }
    }
    result.appended = written.substr(*footerAt);
    // Tarvoli starts the footer on a line of its own, so that the next update finds it.
    if (written.back() != '\n') {
        out.Write("\n");
    }
    out.Write(header.footerText.view());
    result.newLog = std::move(written);
    return "書きこみ終了";
}

}  // namespace

namespace {

constexpr const char* kLogAsPage =
    "更新分のファイルはログファイルです。保存したページを選んでください。";

// A log's signature on the page's first line, or after a byte-order mark or blank lines.
bool PageIsLog(std::string_view page)
{
    if (page.substr(0, 3) == "\xEF\xBB\xBF") {
        page.remove_prefix(3);
    }
    PlainFile lines(page);
    Line line;
    while (lines.ReadLine(line)) {
        if (line.view().find_first_not_of(" \t\n") != std::string_view::npos) {
            return SameLine(line, kSignature) || SameLine(line, kSignatureType2) ||
                   SameLine(line, kSignatureType2v2) || SameLine(line, kSignatureType2v3);
        }
    }
    return false;
}

Line LineOf(std::string_view text)
{
    Line line;
    line.length = static_cast<int>(std::min(text.size(), static_cast<std::size_t>(kLineMax)));
    std::copy_n(text.data(), line.length, line.bytes.data());
    return line;
}

Line DecodedOf(std::string_view stored)
{
    Line text = LineOf(stored);
    Decode(text);
    return text;
}

// A thread board's post as the plain reading finds it.
struct ThreadPostRead {
    std::string identity;
    long long number = -1;
    std::string bytes;   // as read
    bool cut = false;    // it holds the cut mark
    bool ended = false;  // by a line, not by the page's end
};
struct ThreadRead {
    std::vector<ThreadPostRead> posts;  // the parent first
    std::string tail;                   // as read, after its last post
    bool closed = false;
    std::string bytes;     // all of it, as read
    std::string endBlock;  // the piece of the end block that closed it
    // The tail ends where the marker's element closes in it; the end block's piece up to the
    // end tag that closes the element there.
    bool tailCut = false;
    std::string closing;
    long long key = -1;  // the digits after the thread key's text
};

bool Digit(char c)
{
    return c >= '0' && c <= '9';
}

// The number after the first place of `before` that digits follow, and the date after the
// last place of `dateBefore`: its first digit to its last digit before a '<' or the line end.
void IdentityFrom(std::string_view line, const Header::Replies& replies, ThreadPostRead& post)
{
    const std::string_view before = replies.numberBefore.view();
    for (std::size_t at = 0; at + before.size() <= line.size(); ++at) {
        if (line.substr(at, before.size()) != before || at + before.size() >= line.size() ||
            !Digit(line[at + before.size()])) {
            continue;
        }
        std::string digits;
        for (std::size_t i = at + before.size();
             i < line.size() && Digit(line[i]) && digits.size() < 15; ++i) {
            digits += line[i];
        }
        post.number = std::stoll(digits);
        post.identity = std::to_string(post.number);
        const std::string_view dateBefore = replies.dateBefore.view();
        const std::size_t last = line.rfind(dateBefore);
        if (!dateBefore.empty() && last != std::string_view::npos) {
            std::string_view rest = line.substr(last + dateBefore.size());
            rest = rest.substr(0, std::min(rest.find('<'), rest.find('\n')));
            const std::size_t first = rest.find_first_of("0123456789");
            if (first != std::string_view::npos) {
                const std::size_t end = rest.find_last_of("0123456789");
                post.identity += " " + std::string(rest.substr(first, end - first + 1));
            }
        }
        post.identity = post.identity.substr(0, 200);
        return;
    }
}

// The thread's key: on its lines up to the one with its parent's number.
void KeyFrom(std::string_view line, const Header::Replies& replies, ThreadRead& thread)
{
    const std::string_view before = replies.threadBefore.view();
    if (thread.key >= 0 || before.empty() || thread.posts.front().number >= 0) {
        return;
    }
    for (std::size_t at = 0; at + before.size() < line.size(); ++at) {
        if (line.substr(at, before.size()) == before && Digit(line[at + before.size()])) {
            std::string digits;
            for (std::size_t i = at + before.size();
                 i < line.size() && Digit(line[i]) && digits.size() < 15; ++i) {
                digits += line[i];
            }
            thread.key = std::stoll(digits);
            return;
        }
    }
}

// A whole line of a post: its number, if it has none yet, and the cut mark.
void LineDone(std::string_view line, const Header::Replies& replies, ThreadPostRead& post)
{
    if (post.number < 0) {
        IdentityFrom(line, replies, post);
    }
    const std::string_view cut = replies.cutMark.view();
    post.cut = post.cut || (!cut.empty() && line.find(cut) != std::string_view::npos);
}

// The element a marker's start tag opens, in lower case; none for a void one.
std::string ElementOf(std::string_view marker)
{
    std::string name;
    for (std::size_t i = 1; marker.starts_with('<') && i < marker.size() &&
                            std::isalnum(static_cast<unsigned char>(marker[i])) != 0;
         ++i) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(marker[i])));
    }
    for (const char* empty : {"area", "base", "br", "col", "embed", "hr", "img", "input", "link",
                              "meta", "param", "source", "track", "wbr"}) {
        if (name == empty) {
            return {};
        }
    }
    return name;
}

// Where in `text` the tags of `element` bring `depth` to 0: past the end tag's '>' (or its
// name where no '>' follows); npos when they do not.
std::size_t DepthEnds(std::string_view text, const std::string& element, int& depth)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (std::size_t at = lower.find('<'); at != std::string::npos; at = lower.find('<', at + 1)) {
        const bool end = lower.compare(at + 1, 1, "/") == 0;
        const std::size_t name = at + (end ? 2 : 1);
        const std::size_t after = name + element.size();
        if (lower.compare(name, element.size(), element) != 0 || after >= lower.size() ||
            std::isalnum(static_cast<unsigned char>(lower[after])) != 0) {
            continue;
        }
        depth += end ? -1 : 1;
        if (depth <= 0) {
            const std::size_t close = lower.find('>', after);
            return close == std::string::npos ? after : close + 1;
        }
    }
    return std::string::npos;
}

// The element the marker opens, where it holds the thread's posts, ends the thread: its tail
// runs to the end of the line on which it closes, or the end tag in the end block closes it.
void CloseElement(const std::string& element, ThreadRead& thread)
{
    if (element.empty()) {
        return;
    }
    int depth = 0;
    const std::size_t closed = DepthEnds(thread.bytes, element, depth);
    const std::size_t tailAt = thread.bytes.size() - thread.tail.size();
    if (closed != std::string::npos) {
        // Closed before the tail, it is not the thread's.
        if (closed > tailAt) {
            const std::size_t lineEnd = thread.tail.find('\n', closed - 1 - tailAt);
            thread.tail.resize(lineEnd == std::string::npos ? thread.tail.size() : lineEnd + 1);
            thread.tailCut = true;
        }
        return;
    }
    const std::size_t inEnd = DepthEnds(thread.endBlock, element, depth);
    if (thread.closed && inEnd != std::string::npos && thread.endBlock[inEnd - 1] == '>') {
        thread.closing = thread.endBlock.substr(0, inEnd);
    }
}

// The threads of a page, each piece taken as it comes: a marker line opens a thread and its
// parent, the end block closes it; after the parent's number a reply's first line opens a
// reply, and a line that begins with the reply's end closes the post it is in. Inside lines,
// pieces are cut where the reply's joining text and its start stand, and with posts read inside
// lines where the marker, an end line or a reply's start, end or hidden mark stands; each piece
// cut so is taken as a line start, but one cut at a joining text only as a reply's. A post's
// number is read on each run from such a start to the next, a reply's after its joining text.
std::vector<ThreadRead> ReadThreads(std::string_view page, const Header& header, bool& markerSeen)
{
    const Header::Replies& replies = header.replies;
    const bool ignoreCase = header.rule.ignoreCase;
    const bool inLines = header.rule.inLines;
    const auto begins = [&](std::string_view piece, const Line& pattern) {
        return pattern.length > 0 && Begins(piece, pattern.view(), ignoreCase);
    };
    std::vector<std::string> cuts;
    std::string joined;
    if (replies.boundary.length > 0 && replies.replyStart.length > 0) {
        joined = std::string(replies.boundary.view()) + std::string(replies.replyStart.view());
    }
    const auto cutAt = [&](std::string_view text) {
        if (!text.empty() && text.size() < kLineMax && text.find_first_of("\r\n") == text.npos) {
            cuts.emplace_back(text);
        }
    };
    cutAt(joined);
    if (inLines) {
        cutAt(header.postMarker.view());
        for (int i = 0; i < std::clamp(header.endBlockCount, 0, 10); ++i) {
            cutAt(header.endBlockLines[static_cast<std::size_t>(i)].view());
        }
        cutAt(replies.replyStart.view());
        cutAt(replies.replyEnd.view());
        cutAt(replies.hiddenStart.view());
    }
    std::vector<ThreadRead> threads;
    bool inThread = false;
    bool inPost = false;
    bool lineStart = true;
    std::string run;  // from the last start, for its number
    std::size_t own = 0;
    const auto runDone = [&] {
        if (run.empty()) {
            return;
        }
        if (inThread) {
            KeyFrom(run, replies, threads.back());
        }
        if (inPost) {
            LineDone(std::string_view(run).substr(std::min(own, run.size())), replies,
                     threads.back().posts.back());
        }
        run.clear();
    };
    PlainFile file(page);
    file.SplitBefore(cuts, ignoreCase);
    Line piece;
    while (file.ReadLine(piece)) {
        bool cutHere = false;
        for (const std::string& cut : cuts) {
            cutHere = cutHere || Begins(piece.view(), cut, ignoreCase);
        }
        if (lineStart || cutHere) {
            runDone();
            own = 0;
            const bool anywhere = lineStart || inLines;
            const bool isJoined = !joined.empty() && Begins(piece.view(), joined, ignoreCase);
            if (anywhere && IsMarker(header, piece)) {
                if (inThread) {
                    threads.back().closed = true;
                    threads.back().posts.back().ended = true;
                }
                markerSeen = true;
                threads.emplace_back();
                threads.back().posts.emplace_back();
                inThread = inPost = true;
            } else if (inThread && anywhere && AtEndBlock(file, header, piece)) {
                threads.back().endBlock = piece.view();
                threads.back().closed = true;
                threads.back().posts.back().ended = true;
                inThread = inPost = false;
            } else if (inThread) {
                const ThreadRead& thread = threads.back();
                const bool afterNumber =
                    thread.posts.size() > 1 || !inPost || thread.posts.back().number >= 0;
                if (afterNumber &&
                    (isJoined || (anywhere && begins(piece.view(), replies.replyStart)))) {
                    threads.back().posts.back().ended = true;
                    threads.back().posts.emplace_back();
                    threads.back().tail.clear();
                    inPost = true;
                    own = isJoined ? static_cast<std::size_t>(replies.boundary.length) : 0;
                } else if (anywhere && (begins(piece.view(), replies.hiddenStart) ||
                                        (inPost && begins(piece.view(), replies.replyEnd)))) {
                    // The line that tells of hidden replies belongs to no post.
                    threads.back().posts.back().ended = true;
                    inPost = false;
                }
            }
        }
        if (inPost) {
            threads.back().posts.back().bytes += piece.view();
        } else if (inThread) {
            threads.back().tail += piece.view();
        }
        if (inThread) {
            threads.back().bytes += piece.view();
        }
        run += piece.view();
        lineStart = EndsLine(piece);
        if (lineStart) {
            runDone();
        }
    }
    runDone();
    const std::string element = ElementOf(header.postMarker.view());
    for (ThreadRead& thread : threads) {
        CloseElement(element, thread);
    }
    // Where a thread has a key, each identity in it begins with the key.
    for (ThreadRead& thread : threads) {
        for (ThreadPostRead& post : thread.posts) {
            if (thread.key >= 0 && !post.identity.empty()) {
                post.identity = (std::to_string(thread.key) + "/" + post.identity).substr(0, 200);
            }
        }
    }
    return threads;
}

// Whether each identity the page shows is in the log: every comment line after the header,
// as the file holds it (a CR LF read as a line feed), names a post the log holds.
struct LogIdentities {
    std::vector<std::string> all;  // in the log's order
    bool Holds(const std::string& identity) const
    {
        return std::find(all.begin(), all.end(), identity) != all.end();
    }
};

LogIdentities ReadLogIdentities(std::string_view log)
{
    PlainFile file(log);
    Header own;
    ReadHeader(file, own);
    LogIdentities identities;
    const std::string_view open = "<!--Tarvoli post ";
    const std::string_view close = " -->\n";
    for (std::size_t at = file.Tell(); at < log.size();) {
        const std::size_t lf = log.find('\n', at);
        const std::size_t end = lf == std::string_view::npos ? log.size() : lf + 1;
        std::string text(log.substr(at, end - at));
        if (text.size() >= 2 && text[text.size() - 2] == '\r') {
            text.erase(text.size() - 2, 1);
        }
        if (text.size() <= static_cast<std::size_t>(kLineMax) && text.starts_with(open) &&
            text.ends_with(close)) {
            Line identity =
                LineOf(text.substr(open.size(), text.size() - open.size() - close.size()));
            Rewrite(identity, '*', '-');
            identities.all.emplace_back(identity.view());
        }
        at = end;
    }
    return identities;
}

long long FirstNumber(const std::string& identity)
{
    std::string digits;
    for (std::size_t i = 0; i < identity.size() && Digit(identity[i]) && digits.size() < 15; ++i) {
        digits += identity[i];
    }
    return digits.empty() ? -1 : std::stoll(digits);
}

// The runs of digits of a date, each without its leading zeros, compared as numbers.
std::vector<std::pair<std::size_t, std::string>> DateRuns(const std::string& identity)
{
    std::vector<std::pair<std::size_t, std::string>> runs;
    const std::size_t space = identity.find(' ');
    std::string run;
    for (std::size_t i = space == std::string::npos ? identity.size() : space + 1;
         i <= identity.size(); ++i) {
        if (i < identity.size() && Digit(identity[i])) {
            run += identity[i];
            continue;
        }
        if (!run.empty()) {
            run.erase(0, std::min(run.find_first_not_of('0'), run.size() - 1));
            runs.emplace_back(run.size(), run);
            run.clear();
        }
    }
    return runs;
}

std::string HeadingFor(std::string heading, long long parent)
{
    for (const std::string_view key :
         {std::string_view("\x25\x90\x65\x94\xD4\x8D\x86\x25"),
          std::string_view("\x25\xE8\xA6\xAA\xE7\x95\xAA\xE5\x8F\xB7\x25")}) {
        for (std::size_t at = heading.find(key); at != std::string::npos;
             at = heading.find(key, at)) {
            const std::string number = parent >= 0 ? std::to_string(parent) : "";
            heading.replace(at, key.size(), number);
            at += number.size();
        }
    }
    return heading;
}

// The thread board's update plan: the posts the log lacks, a new parent with its new replies
// and its tail, a new reply of a parent the log holds (or of one older than the log) alone
// between its texts; by number or as first seen.
Scan PlanThreads(std::string_view page, std::string_view log, const Header& header)
{
    Scan scan;
    const std::vector<ThreadRead> threads = ReadThreads(page, header, scan.markerSeen);
    const LogIdentities inLog = ReadLogIdentities(log);
    const bool holds = !inLog.all.empty();
    const long long first = holds ? FirstNumber(inLog.all.front()) : -1;
    const Header::Replies& replies = header.replies;
    struct Planned {
        std::size_t thread;
        long long number;
        Scan::Unit unit;
        std::size_t posts;
        std::string last;
        std::string first;
    };
    std::vector<Planned> plan;
    std::vector<std::string> taken;
    const auto take = [&](const ThreadPostRead& post) {
        if (post.cut) {
            return false;
        }
        if (post.identity.empty()) {
            return true;
        }
        if (inLog.Holds(post.identity)) {
            return false;
        }
        if (std::find(taken.begin(), taken.end(), post.identity) != taken.end()) {
            return false;
        }
        taken.push_back(post.identity);
        return true;
    };
    for (std::size_t t = 0; t < threads.size(); ++t) {
        const ThreadRead& thread = threads[t];
        const ThreadPostRead& parent = thread.posts.front();
        const bool dated = replies.dateBefore.length > 0 &&
                           parent.identity.find(' ') != std::string::npos && holds &&
                           inLog.all.front().find(' ') != std::string::npos;
        const bool older = dated ? DateRuns(parent.identity) < DateRuns(inLog.all.front())
                                 : holds && first >= 0 && parent.number >= 0 && replies.byNumber &&
                                       replies.threadBefore.length == 0 && parent.number < first;
        Planned whole{t, parent.number, {}, 0, {}, {}};
        if (!older && take(parent)) {
            whole.unit.broken = !parent.ended;
            whole.unit.parts.push_back({true, parent.identity});
            whole.unit.parts.push_back({false, parent.bytes});
            whole.posts = 1;
            whole.first = whole.last = parent.identity;
        } else if (!parent.cut) {
            taken.push_back(parent.identity);
        }
        for (std::size_t i = 1; i < thread.posts.size(); ++i) {
            const ThreadPostRead& reply = thread.posts[i];
            if (!take(reply)) {
                continue;
            }
            if (whole.posts > 0) {
                whole.unit.parts.push_back({true, reply.identity});
                whole.unit.parts.push_back({false, reply.bytes});
                whole.unit.broken = whole.unit.broken || !reply.ended;
                ++whole.posts;
                whole.last = reply.identity;
                continue;
            }
            Planned alone{t, reply.number, {}, 1, reply.identity, reply.identity};
            alone.unit.broken = !reply.ended;
            alone.unit.parts = {{true, reply.identity},
                                {false, std::string(replies.beforeReply.view())},
                                {false, HeadingFor(std::string(replies.heading.view()),
                                                   thread.key >= 0 ? thread.key : parent.number)},
                                {false, reply.bytes},
                                {false, std::string(replies.afterReply.view())}};
            plan.push_back(std::move(alone));
        }
        if (whole.posts > 0) {
            whole.unit.parts.push_back({false, thread.closed || thread.tailCut
                                                   ? thread.tail + thread.closing
                                                   : std::string()});
            plan.push_back(std::move(whole));
        }
    }
    if (replies.byNumber) {
        std::stable_sort(plan.begin(), plan.end(), [](const Planned& a, const Planned& b) {
            return static_cast<unsigned long long>(a.number) <
                   static_cast<unsigned long long>(b.number);
        });
    } else {
        std::stable_sort(plan.begin(), plan.end(),
                         [](const Planned& a, const Planned& b) { return a.thread > b.thread; });
    }
    // A gap: the log holds posts and no page shows one of them.
    bool anyKnown = false;
    for (const ThreadRead& thread : threads) {
        for (const ThreadPostRead& post : thread.posts) {
            anyKnown = anyKnown || (!post.identity.empty() && inLog.Holds(post.identity));
        }
    }
    scan.gap = holds && !anyKnown;
    for (Planned& planned : plan) {
        scan.newPostCount += static_cast<int>(planned.posts);
        scan.units.push_back(std::move(planned.unit));
    }
    if (!plan.empty()) {
        scan.newestIdentity = {LineOf(plan.back().last + "\n")};
    }
    return scan;
}

// The update with `header`; the log's own header, read again, tells where its posts begin.
PlainUpdate UpdateWith(std::string_view page, std::string_view log, Header header)
{
    PlainUpdate result;
    PlainFile additions(page);
    PlainFile oldLog(log);
    Header own;
    if (!ReadHeader(oldLog, own)) {
        result.message = "ログファイルが違います。";
        return result;
    }
    // A log whose head names no post may hold none.
    bool named = !header.rule.used && !SameLine(header.storedIdLine, "\n");
    for (const Line& line : header.newest) {
        named = named || (header.rule.used && !SameLine(line, "\n"));
    }
    if (!named) {
        PlainFile rest(log);
        ReadHeader(rest, own);
        header.holdsPosts = false;
        ForEachPost(rest, header, [&](const Post&) {
            header.holdsPosts = true;
            return false;
        });
    }
    Scan scan;
    const char* failed = nullptr;
    if (header.replies.perPost) {
        scan = PlanThreads(page, log, header);
    } else {
        scan = FindNewPosts(additions, header);
        LeaveOutKnownPosts(additions, oldLog, header, scan);
        failed = scan.markerSeen ? SettleTaken(additions, header, scan) : nullptr;
    }
    if (!scan.markerSeen) {
        result.message =
            "このファイルには対応してません。\nページに、ログの掲示板情報の「記事の始まり」で始まる"
            "行がありません。tarvoli-cli check "
            "でページを確かめるか、基本ログ作成の「掲示板情報を作る」で掲示板情報を作り直してくださ"
            "い。";
    } else if (failed != nullptr) {
        result.message = failed;
    } else if (scan.newPostCount == 0) {
        result.message = "更新分はありません";
    } else {
        result.gap = scan.gap;
        result.message = RewriteLog(additions, log, header, scan, result);
        result.postsAdded = result.newLog ? scan.newPostCount : 0;
        // A failed update keeps the backup it found.
        if (!result.newLog) {
            result.copiedBackup = std::move(result.backup);
            result.backup.reset();
        }
    }
    return result;
}

}  // namespace

PlainUpdate PlainUpdateOf(std::string_view page, std::string_view log)
{
    // A log given as the page is refused before the log is even read.
    if (PageIsLog(page)) {
        return PlainUpdate{kLogAsPage, {}, {}, {}, {}, 0, false};
    }
    PlainFile oldLog(log);
    Header header;
    if (!ReadHeader(oldLog, header)) {
        return PlainUpdate{"ログファイルが違います。", {}, {}, {}, {}, 0, false};
    }
    return UpdateWith(page, log, header);
}

PlainUpdate PlainUpdateUnder(const LogHeader& logHeader, std::string_view page,
                             std::string_view log)
{
    if (PageIsLog(page)) {
        return PlainUpdate{kLogAsPage, {}, {}, {}, {}, 0, false};
    }
    Header header;
    header.storedIdLine = LineOf(logHeader.storedIdLine.view());
    header.postMarker = LineOf(logHeader.postMarker.view());
    header.idLineNumber = logHeader.idLineNumber;
    header.keptLines = logHeader.keptLines;
    header.droppedLines = logHeader.droppedLines;
    header.replacementText = LineOf(logHeader.replacementText.view());
    header.endBlockCount = std::clamp(logHeader.endBlockCount, 0, 10);
    for (std::size_t i = 0; i < static_cast<std::size_t>(header.endBlockCount); ++i) {
        header.endBlockLines[i] = LineOf(logHeader.endBlockLines[i].view());
    }
    header.footerText = LineOf(logHeader.footerText.view());
    const IdentityRule& rule = logHeader.rule;
    header.rule.used = rule.lineCount > 1 || rule.startCount > 0 || rule.dropStartCount > 0 ||
                       rule.ignoreCase || rule.postsInLines;
    header.rule.ignoreCase = rule.ignoreCase;
    header.rule.inLines = rule.postsInLines;
    if (rule.lineCount > 1) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(std::min(rule.lineCount, 4)); ++i) {
            header.rule.numbers.push_back(rule.lineNumbers[i]);
        }
    } else {
        header.rule.numbers.push_back(logHeader.idLineNumber);
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(std::clamp(rule.startCount, 0, 4)); ++i) {
        header.rule.starts.push_back(DecodedOf(rule.lineStarts[i].view()));
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(std::clamp(rule.dropStartCount, 0, 8));
         ++i) {
        header.rule.drops.push_back(DecodedOf(rule.dropStarts[i].view()));
    }
    header.type2 = logHeader.type == LogType::Type2;
    header.version = logHeader.version;
    if (header.rule.used) {
        for (std::size_t i = 0;
             i < static_cast<std::size_t>(std::clamp(logHeader.newest.count, 0, 4)); ++i) {
            header.newest.push_back(LineOf(logHeader.newest.lines[i].view()));
        }
    }
    return UpdateWith(page, log, header);
}

std::string PlainUpdateLog(const std::string& additionsPath, const std::string& logPath,
                           const std::string& backupPath)
{
    if (additionsPath.empty()) {
        return "追加分のファイルを入力してください。";
    }
    if (logPath.empty()) {
        return "ログファイルを入力してください。";
    }
    if (backupPath.empty()) {
        return "バックアップファイル名を入力してください。";
    }
    if (backupPath == logPath) {
        return "バックアップファイルとログファイルが同じファイルです。";
    }
    if (backupPath == additionsPath) {
        return "バックアップファイルと追加分のファイルが同じファイルです。";
    }
    if (logPath == additionsPath) {
        return "ログファイルと追加分のファイルが同じファイルです。";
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
    if (!result.newLog) {
        return result.message;
    }
    return result.message + "\n" + Filled(kPostsAdded, {std::to_string(result.postsAdded)});
}

}  // namespace tarvoli::testing
