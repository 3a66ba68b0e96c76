/*
 * Reads and writes the header at the start of a log, in two layouts: Type06 has its fields on
 * fixed lines, Type2 has "key = value" lines after a block of four identity lines. Writing picks
 * the layout from the profile's rule, reading from the signature line. Neither reader searches for
 * a setting, so the order of writes in WriteLogHeader and WriteType2Header must match the order of
 * reads in ReadHeaderBody and ReadType2Body. WriteLogStart and SkipLogStart deal with just the
 * signature and the identity, the part that names the newest post.
 */
#include "formats/log_header.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>

#include "formats/named_profile_file.h"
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

// The id is the index, so kProfileKeys must stand in the order of ProfileKeyId.
const ProfileKey& KeyOf(ProfileKeyId id)
{
    return kProfileKeys[static_cast<std::size_t>(id)];
}

// "-12": an optional minus and up to ten digits, within 32 bits.
std::optional<std::int32_t> SignedNumberOf(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    // Ten digits cannot overflow the 64-bit sum, so the 32-bit range can be checked once at the
    // end: "2147483648" is refused there, "-2147483648" is accepted. A lone "-" is empty by now
    // and is refused.
    if (text.empty() || text.size() > 10) {
        return std::nullopt;
    }
    std::int64_t number = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number * 10 + (c - '0');
    }
    number = negative ? -number : number;
    if (number < std::numeric_limits<std::int32_t>::min() ||
        number > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(number);
}

// The lines of a type-2 header after the identity block, each "key = value" with its line
// feed, in a fixed order; a repeatable key stands on none or several lines in a row.
class Type2Lines {
public:
    explicit Type2Lines(TextReader& log) : log_(log) {}

    // The stored form (the rest of the line, line feed included) of the next line when it
    // sets `key`; nothing, and the line kept for the next call, when it does not.
    std::optional<std::string_view> Value(std::string_view shiftJis, std::string_view utf8)
    {
        // A line that is not claimed stays held. This lets a loop over a repeatable key stop at
        // the first line of another key without losing it.
        if (!Peek()) {
            return std::nullopt;
        }
        for (const std::string_view key : {shiftJis, utf8}) {
            const std::string_view text = line_.view();
            // Requiring " = " right after the key keeps a longer key with the same beginning from
            // matching. The value returned has at least its line feed, because Peek accepts no
            // line without one; callers may therefore drop the last byte unchecked.
            if (text.substr(0, key.size()) == key && text.substr(key.size(), 3) == " = ") {
                held_ = false;
                return text.substr(key.size() + 3);
            }
        }
        return std::nullopt;
    }
    std::optional<std::string_view> Value(ProfileKeyId id)
    {
        return Value(KeyOf(id).shiftJis, KeyOf(id).utf8);
    }

    // A text setting: its stored form with each "*->" turned back into "-->".
    bool Text(ProfileKeyId id, LineBuffer& stored)
    {
        const auto value = Value(id);
        if (!value) {
            return false;
        }
        // Copied out because the value is a view into `line_`, which the next line read
        // overwrites.
        stored.Assign(*value);
        UnescapeArrow(stored);
        return true;
    }

    bool Number(ProfileKeyId id, std::int32_t& number)
    {
        const auto value = Value(id);
        const auto read =
            value ? SignedNumberOf(value->substr(0, value->size() - 1)) : std::nullopt;
        if (!read) {
            return false;
        }
        number = *read;
        return true;
    }

    // The closing line, "-->".
    bool Close()
    {
        if (!Peek() || line_.view() != "-->\n") {
            return false;
        }
        held_ = false;
        return true;
    }

private:
    // Every line of the header ends with its line feed, within 255 bytes.
    bool Peek()
    {
        // Reads only when no line is held, so repeated calls see the same line until Value or
        // Close takes it. A line that is cut off at 255 bytes or by the end of the file counts as
        // none.
        if (!held_) {
            held_ = log_.ReadLine(line_) && line_.EndsWithLineFeed();
            if (!held_) {
                line_ = {};
            }
        }
        return held_;
    }

    TextReader& log_;
    LineBuffer line_;
    bool held_ = false;
};

// "3", or "6, 8" for several identity lines.
bool ReadIdentityLines(Type2Lines& lines, LogHeader& header)
{
    const auto value = lines.Value(ProfileKeyId::IdLineNumber);
    if (!value) {
        return false;
    }
    std::string_view rest = value->substr(0, value->size() - 1);
    // Remembers whether a comma was there at all. "6,8" without the space is not split below, and
    // then fails as a number.
    const bool list = rest.find(',') != std::string_view::npos;
    header.rule.lineCount = 0;
    for (;;) {
        const std::size_t comma = rest.find(", ");
        const auto number = SignedNumberOf(rest.substr(0, comma));
        // A fifth number is refused rather than dropped, as is an empty place, such as after a
        // trailing ", ".
        if (!number || header.rule.lineCount == kIdentityLinesMax) {
            return false;
        }
        // The first number also serves as the single line number: "6, 8" gives idLineNumber 6 and
        // lineNumbers 6 and 8.
        if (header.rule.lineCount == 0) {
            header.idLineNumber = *number;
        }
        header.rule.lineNumbers[static_cast<std::size_t>(header.rule.lineCount++)] = *number;
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 2);
    }
    // A single number is held in idLineNumber alone. With lineCount back at 0, IdentityLineCount
    // gives 1 and the rule does not count as used on its account.
    if (!list) {
        header.rule.lineNumbers[0] = 0;
        header.rule.lineCount = 0;
    }
    return !list || header.rule.lineCount > 1;
}

// Reads what follows the Type2 signature; a required line that is missing or out of place makes
// the whole header fail. The begin-with and drop counts go on from what `header` holds, so they
// must be zero on entry.
bool ReadType2Body(TextReader& log, LogHeader& header)
{
    header.type = LogType::Type2;
    header.newest.count = kIdentityLinesMax;
    // All four lines are read first, because how many of them count is known only from the
    // settings that follow.
    for (LineBuffer& line : header.newest.lines) {
        if (!log.ReadLine(line) || !line.EndsWithLineFeed()) {
            return false;
        }
    }
    Type2Lines lines(log);
    if (!lines.Text(ProfileKeyId::PostMarker, header.postMarker) ||
        !ReadIdentityLines(lines, header) ||
        !lines.Number(ProfileKeyId::KeptLines, header.keptLines) ||
        !lines.Number(ProfileKeyId::DroppedLines, header.droppedLines) ||
        !lines.Text(ProfileKeyId::ReplacementText, header.replacementText)) {
        return false;
    }
    header.endBlockCount = 0;
    // An eleventh end line is left unclaimed here, and the header then fails at the footer, which
    // must come next.
    while (header.endBlockCount < kEndBlockMax &&
           lines.Text(ProfileKeyId::EndBlockLine,
                      header.endBlockLines[static_cast<std::size_t>(header.endBlockCount)])) {
        ++header.endBlockCount;
    }
    if (!lines.Text(ProfileKeyId::FooterText, header.footerText)) {
        return false;
    }
    IdentityRule& rule = header.rule;
    while (rule.startCount < kIdentityLinesMax &&
           lines.Text(ProfileKeyId::IdentityLineStart,
                      rule.lineStarts[static_cast<std::size_t>(rule.startCount)])) {
        ++rule.startCount;
    }
    while (rule.dropStartCount < kDropStartsMax &&
           lines.Text(ProfileKeyId::DropLineStart,
                      rule.dropStarts[static_cast<std::size_t>(rule.dropStartCount)])) {
        ++rule.dropStartCount;
    }
    const auto letterCase = lines.Value(ProfileKeyId::LetterCase);
    const auto reply = lines.Value(kReplyKeyShiftJis, kReplyKeyUtf8);
    if (!letterCase || !reply || !lines.Close()) {
        return false;
    }
    const std::string_view caseValue = letterCase->substr(0, letterCase->size() - 1);
    const std::string_view replyValue = reply->substr(0, reply->size() - 1);
    rule.ignoreCase = caseValue == kIgnoreCaseShiftJis || caseValue == kIgnoreCaseUtf8;
    if (!rule.ignoreCase && caseValue != kMatchCaseShiftJis && caseValue != kMatchCaseUtf8) {
        return false;
    }
    if (replyValue != kNoReplyRuleShiftJis && replyValue != kNoReplyRuleUtf8) {
        return false;
    }
    // The block holds as many identity lines as the rule names; the others are empty.
    header.newest.count = rule.IdentityLineCount();
    if (header.newest.count > kIdentityLinesMax) {
        return false;
    }
    // With two identity lines in use, for example, the third and fourth must be bare line feeds.
    for (int i = header.newest.count; i < kIdentityLinesMax; ++i) {
        if (header.newest.lines[static_cast<std::size_t>(i)].view() != "\n") {
            return false;
        }
    }
    // storedIdLine keeps the form the file has; lastIdLine is the copy with its arrows turned
    // back.
    header.storedIdLine = header.newest.lines[0];
    header.lastIdLine = header.storedIdLine;
    UnescapeArrow(header.lastIdLine);
    DecodeProfileText(header.postMarker);
    DecodeProfileText(header.replacementText);
    for (int i = 0; i < header.endBlockCount; ++i) {
        DecodeProfileText(header.endBlockLines[static_cast<std::size_t>(i)]);
    }
    DecodeProfileText(header.footerText);
    return true;
}

// Tells the layout by the signature. The fixed-line layout is read here to the end of its footer
// text; the closing "-->" is left unread.
bool ReadHeaderBody(TextReader& log, LogHeader& header)
{
    LineBuffer line;
    if (!log.ReadLine(line)) {
        return false;
    }
    if (SameLine(line.view(), kLogSignatureType2)) {
        return ReadType2Body(log, header);
    }
    if (!SameLine(line.view(), kLogSignature)) {
        return false;
    }
    header.type = LogType::Type06;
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
    // Takes the rest of the last number's line, so that the next read starts at the replacement
    // text.
    log.SkipLine();
    if (!ReadDecoded(log, header.replacementText) || !log.ReadInt(header.endBlockCount)) {
        return false;
    }
    log.SkipLine();
    // A negative count reads no lines. A count of 12 stores ten lines and skips two below, which
    // keeps the footer text in step.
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
    header.newest.lines[0] = header.storedIdLine;
    header.newest.count = 1;
    return ReadDecoded(log, header.footerText);
}

// "key = value" with its line feed; a value too long for the line is cut to fit.
void WriteSetting(TextWriter& out, std::string_view key, const LineBuffer& stored)
{
    LineBuffer value = stored;
    EscapeArrow(value);
    // The arrow is escaped first, so that no "-->" in a value can stand in the header before its
    // closing line.
    std::string line = std::string(key) + " = " + std::string(value.view());
    if (line.empty() || line.back() != '\n') {
        line += '\n';
    }
    // Peek refuses a line whose line feed is not within 255 bytes. A line of 268 bytes, say, keeps
    // its first 254 and gets a line feed as the 255th.
    if (line.size() > kLineMax) {
        line.resize(kLineMax - 1);
        line += '\n';
    }
    out.Write(line);
}

void WriteSetting(TextWriter& out, ProfileKeyId id, const LineBuffer& stored)
{
    WriteSetting(out, KeyOf(id).shiftJis, stored);
}

void WriteNumber(TextWriter& out, ProfileKeyId id, std::int32_t number)
{
    out.Write(std::string(KeyOf(id).shiftJis) + " = " + std::to_string(number) + "\n");
}

// Writes the keys in Shift-JIS whatever the profile's encoding; the reader knows both spellings.
void WriteType2Header(TextWriter& out, const BoardProfile& profile)
{
    out.Write(kLogSignatureType2);
    // A new log has no newest post yet: the lines passed are empty, so the block is four bare line
    // feeds.
    WriteIdentityBlock(out, PostIdentity{{}, profile.rule.IdentityLineCount()});
    const IdentityRule& rule = profile.rule;
    WriteSetting(out, ProfileKeyId::PostMarker, profile.postMarker);
    // Gives "3" for a single line, or "6, 8" from lineNumbers, the exact spacing that
    // ReadIdentityLines splits at.
    std::string numbers = std::to_string(profile.idLineNumber);
    if (rule.lineCount > 1) {
        numbers = std::to_string(rule.lineNumbers[0]);
        for (int i = 1; i < std::min(rule.lineCount, kIdentityLinesMax); ++i) {
            numbers += ", " + std::to_string(rule.lineNumbers[static_cast<std::size_t>(i)]);
        }
    }
    out.Write(std::string(KeyOf(ProfileKeyId::IdLineNumber).shiftJis) + " = " + numbers + "\n");
    WriteNumber(out, ProfileKeyId::KeptLines, profile.keptLines);
    WriteNumber(out, ProfileKeyId::DroppedLines, profile.droppedLines);
    WriteSetting(out, ProfileKeyId::ReplacementText, profile.replacementText);
    const int stored = std::clamp(profile.endBlockCount, 0, kEndBlockMax);
    for (int i = 0; i < stored; ++i) {
        WriteSetting(out, ProfileKeyId::EndBlockLine,
                     profile.endBlockLines[static_cast<std::size_t>(i)]);
    }
    WriteSetting(out, ProfileKeyId::FooterText, profile.footerText);
    for (int i = 0; i < std::clamp(rule.startCount, 0, kIdentityLinesMax); ++i) {
        WriteSetting(out, ProfileKeyId::IdentityLineStart,
                     rule.lineStarts[static_cast<std::size_t>(i)]);
    }
    for (int i = 0; i < std::clamp(rule.dropStartCount, 0, kDropStartsMax); ++i) {
        WriteSetting(out, ProfileKeyId::DropLineStart,
                     rule.dropStarts[static_cast<std::size_t>(i)]);
    }
    // This line and the next are written even when nothing special is set, since the reader
    // refuses a header without them.
    out.Write(std::string(KeyOf(ProfileKeyId::LetterCase).shiftJis) + " = " +
              std::string(rule.ignoreCase ? kIgnoreCaseShiftJis : kMatchCaseShiftJis) + "\n");
    out.Write(std::string(kReplyKeyShiftJis) + " = " + std::string(kNoReplyRuleShiftJis) + "\n");
    out.Write("-->\n");
}

}  // namespace

// A profile that uses none of the extra identity settings keeps the fixed-line layout.
LogType LogTypeOf(const BoardProfile& profile)
{
    return profile.rule.Used() ? LogType::Type2 : LogType::Type06;
}

bool IsLogSignature(std::string_view line)
{
    return SameLine(line, kLogSignature) || SameLine(line, kLogSignatureType2);
}

bool ReadIdLine(TextReader& log, LineBuffer& line)
{
    if (!log.ReadLine(line)) {
        return false;
    }
    // A shorter piece without a line feed is the end of the file; nothing follows that could
    // belong to it.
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
    // Asked first, so that a read that failed midway is reported as an error and not as a file
    // that is no log.
    if (log.Failed()) {
        return LogHeaderResult::ReadError;
    }
    return read ? LogHeaderResult::Read : LogHeaderResult::NotLog;
}

void WriteLogHeader(TextWriter& out, const BoardProfile& profile)
{
    if (LogTypeOf(profile) == LogType::Type2) {
        WriteType2Header(out, profile);
        return;
    }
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

// A short line gets a line feed: 10 bytes become 11. A full 255-byte line has no room and stays
// without one, the case ReadIdLine handles by looking ahead.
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

namespace tarvoli {

// Unlike StoredIdLineOf, this always ends with a line feed, giving up the last byte of a full
// line: 255 bytes become 254 and a line feed. ReadType2Body refuses an identity line without one.
LineBuffer StoredIdentityLineOf(const LineBuffer& line)
{
    LineBuffer stored = line;
    EscapeArrow(stored);
    if (!stored.EndsWithLineFeed()) {
        stored.length = std::min(stored.length, kLineMax - 1);
        stored.bytes[stored.length++] = '\n';
    }
    return stored;
}

// Always writes four lines, so the settings after the block stay at the same line whatever the
// count. An empty identity line in use comes out as a bare line feed too.
void WriteIdentityBlock(TextWriter& out, const PostIdentity& identity)
{
    const int used = std::clamp(identity.count, 0, kIdentityLinesMax);
    for (int i = 0; i < kIdentityLinesMax; ++i) {
        out.Write(i < used
                      ? StoredIdentityLineOf(identity.lines[static_cast<std::size_t>(i)]).view()
                      : "\n");
    }
}

// Follows the layout of the existing header, not that of a profile. In the fixed-line layout only
// the first identity line is stored.
void WriteLogStart(TextWriter& out, const LogHeader& header, const PostIdentity& newest)
{
    if (header.type == LogType::Type2) {
        out.Write(kLogSignatureType2);
        WriteIdentityBlock(out, newest);
        return;
    }
    out.Write(kLogSignature);
    WriteIdLine(out, newest.lines[0]);
}

bool SkipLogStart(TextReader& log, const LogHeader& header)
{
    if (!log.SkipLine()) {
        return false;
    }
    if (header.type == LogType::Type2) {
        for (int i = 0; i < kIdentityLinesMax; ++i) {
            if (!log.SkipLine()) {
                return false;
            }
        }
        return true;
    }
    LineBuffer line;
    // Goes through ReadIdLine so that a 255-byte line is passed exactly as it was when the header
    // was read, in either of its layouts.
    return ReadIdLine(log, line);
}

}  // namespace tarvoli
