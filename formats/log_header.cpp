/*
 * Reads and writes the start of a log: its signature, the identity of its newest post and the
 * settings it was made with. The older layout, Type06, holds bare values in fixed places; Type2
 * holds a block of identity lines and then "key = value" lines, which reader and writer both take
 * from the kProfileKeys table, so their order agrees. ReadLogHeader chooses the layout by the
 * signature, WriteLogHeader by the profile. WriteLogHeader leaves the identity empty;
 * WriteLogStart writes the same first lines with the identity filled in, and SkipLogStart passes
 * over them in an existing log.
 */
#include "formats/log_header.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "formats/profile_keys.h"
#include "formats/reading_rule.h"
#include "formats/text_ops.h"

namespace tarvoli {

namespace {

// The one place where a type-2 version and its line 1 meet.
constexpr std::array<std::string_view, kLogType2Version> kType2Signatures = {
    kLogSignatureType2, kLogSignatureType2v2, kLogSignatureType2v3};

// The version is the signature's place in the table plus one, so the second signature gives 2. 0
// means that the line is no type-2 signature.
int Type2VersionOf(std::string_view line)
{
    for (std::size_t i = 0; i < kType2Signatures.size(); ++i) {
        if (SameLine(line, kType2Signatures[i])) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

std::string_view Type2Signature(int version)
{
    // A version outside the table takes the nearest signature rather than an index outside the
    // array: 0 gives the first.
    return kType2Signatures[static_cast<std::size_t>(std::clamp(version, 1, kLogType2Version) - 1)];
}

// A stored text that holds more than its line feed.
bool Set(const LineBuffer& stored)
{
    // "\n" has length 1 and is not set; "a" without a line feed also has length 1 and is set.
    return stored.length > (stored.EndsWithLineFeed() ? 1U : 0U);
}

bool ReadDecoded(TextReader& log, LineBuffer& text)
{
    if (!log.ReadLine(text)) {
        return false;
    }
    DecodeProfileText(text);
    return true;
}

// "-12": an optional minus and up to ten digits, within 32 bits.
std::optional<std::int32_t> SignedNumberOf(std::string_view text)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        text.remove_prefix(1);
    }
    // Ten digits cannot overflow the 64-bit sum below. "9999999999" gets through here and is
    // refused by the range test; "-2147483648" is accepted, because the sign is applied before
    // that test.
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
        if (!Peek()) {
            return std::nullopt;
        }
        for (const std::string_view key : {shiftJis, utf8}) {
            const std::string_view text = line_.view();
            // The " = " must follow at once, so a key does not match a longer key that begins with
            // it.
            if (text.substr(0, key.size()) == key && text.substr(key.size(), 3) == " = ") {
                // The line now counts as used, and the next call reads over it. The view returned
                // lies in `line_`, so it must be used or copied before that call.
                held_ = false;
                return text.substr(key.size() + 3);
            }
        }
        return std::nullopt;
    }
    std::optional<std::string_view> Value(const ProfileKey& key)
    {
        return Value(key.shiftJis, key.utf8);
    }

    // A text setting: its stored form with each "*->" turned back into "-->".
    bool Text(const ProfileKey& key, LineBuffer& stored)
    {
        const auto value = Value(key);
        if (!value) {
            return false;
        }
        stored.Assign(*value);
        UnescapeArrow(stored);
        return true;
    }

    bool Number(const ProfileKey& key, std::int32_t& number)
    {
        const auto value = Value(key);
        // Peek lets through only lines that end with a line feed, so the value has at least that
        // byte to cut: "12\n" is read as "12".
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
        if (!held_) {
            // A line without a line feed is either longer than a header line may be or cut off by
            // the end of the file. It is not held, so the caller finds no key and the header is
            // refused.
            held_ = log_.ReadLine(line_) && line_.EndsWithLineFeed();
            if (!held_) {
                line_ = {};
            }
        }
        return held_;
    }

    TextReader& log_;
    LineBuffer line_;
    // True while `line_` holds a line that was read but that no key has claimed yet.
    bool held_ = false;
};

// "3", or "6, 8" for several identity lines.
bool ReadIdentityLines(Type2Lines& lines, const ProfileKey& key, const SettingSlots& slots)
{
    const auto value = lines.Value(key);
    if (!value) {
        return false;
    }
    std::string_view rest = value->substr(0, value->size() - 1);
    // "6, 8" is a list: 6 goes to both `*slots.number` and `numbers[0]`, 8 to `numbers[1]`, and
    // the count is 2. "6,8" is refused, since without the space it is read as one number with a
    // comma in it.
    const bool list = rest.find(',') != std::string_view::npos;
    std::int32_t& count = *slots.count;
    count = 0;
    for (;;) {
        const std::size_t comma = rest.find(", ");
        const auto number = SignedNumberOf(rest.substr(0, comma));
        // The count is tested before the number is stored, so one number too many refuses the
        // header instead of writing past the slots.
        if (!number || static_cast<std::size_t>(count) == slots.numbers.size()) {
            return false;
        }
        if (count == 0) {
            *slots.number = *number;
        }
        slots.numbers[static_cast<std::size_t>(count++)] = *number;
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 2);
    }
    // A single number lives in `*slots.number` alone. The list is put back to empty, so "3" leaves
    // a count of 0 and the rule does not count as used because of it.
    if (!list) {
        slots.numbers[0] = 0;
        count = 0;
    }
    return !list || count > 1;
}

// The value of a Choice, read before the lines after it and told apart once the header is
// whole.
struct ChoiceRead {
    const ProfileKey* key = nullptr;
    // A copy, because the view that Type2Lines gives is overwritten by the next line read.
    std::string value;
};

// Reads the settings of a log of `version` into `stored`, in the table's order: a text as
// it stands on its line, "*->" turned back into "-->".
bool ReadType2Settings(Type2Lines& lines, int version, BoardProfile& stored,
                       std::vector<ChoiceRead>& choices)
{
    for (const ProfileKey& key : kProfileKeys) {
        // Rows with version 0 are not part of a log. A row newer than the log is passed over, so
        // an older log is not refused for lacking it.
        if (key.logVersion == 0 || key.logVersion > version) {
            continue;
        }
        // The slots reach into `stored`, so filling them fills the profile.
        const SettingSlots slots = key.slots(stored);
        switch (key.kind) {
            case SettingKind::Text:
                if (!lines.Text(key, slots.texts[0])) {
                    return false;
                }
                break;
            case SettingKind::Number:
                if (!lines.Number(key, *slots.number)) {
                    return false;
                }
                break;
            case SettingKind::Numbers:
                if (!ReadIdentityLines(lines, key, slots)) {
                    return false;
                }
                break;
            case SettingKind::Texts:
                *slots.count = 0;
                // Ends at the first line with another key, which stays held for the next row. No
                // line at all is allowed and leaves the count at 0.
                while (static_cast<std::size_t>(*slots.count) < slots.texts.size() &&
                       lines.Text(key, slots.texts[static_cast<std::size_t>(*slots.count)])) {
                    ++*slots.count;
                }
                break;
            case SettingKind::Choice: {
                const auto value = lines.Value(key);
                if (!value) {
                    return false;
                }
                choices.push_back({&key, std::string(value->substr(0, value->size() - 1))});
                break;
            }
        }
    }
    return true;
}

// A Choice: one of its two words, in either spelling.
bool TakeChoice(const ChoiceRead& choice, BoardProfile& stored)
{
    const ChoiceWords& words = choice.key->words;
    bool& flag = *choice.key->slots(stored).flag;
    // The result tells whether the word is known, not what it sets: the "off" word clears the flag
    // and still gives true, while an unknown word gives false and refuses the header.
    flag = choice.value == words.onShiftJis || choice.value == words.onUtf8;
    return flag || choice.value == words.offShiftJis || choice.value == words.offUtf8;
}

LineBuffer Decoded(const LineBuffer& stored)
{
    LineBuffer text = stored;
    DecodeProfileText(text);
    return text;
}

// Reads what follows a type-2 signature. The settings are collected in a profile of their own, in
// stored form, and go to the header only after the closing line has been found and every choice
// understood. On failure the header may already hold its type, its version and some identity
// lines.
bool ReadType2Body(TextReader& log, LogHeader& header, int version)
{
    header.type = LogType::Type2;
    header.version = version;
    // The identity block stands before the settings that tell how many of its lines count, so all
    // four are read first and the count is put right below.
    header.newest.count = kIdentityLinesMax;
    for (LineBuffer& line : header.newest.lines) {
        if (!log.ReadLine(line) || !line.EndsWithLineFeed()) {
            return false;
        }
    }
    Type2Lines lines(log);
    BoardProfile stored;
    std::vector<ChoiceRead> choices;
    if (!ReadType2Settings(lines, version, stored, choices) || !lines.Close()) {
        return false;
    }
    for (const ChoiceRead& choice : choices) {
        if (!TakeChoice(choice, stored)) {
            return false;
        }
    }
    // Version 1 reads no replies.
    if (version < 2 && stored.replies.perPost) {
        return false;
    }
    // The block holds as many identity lines as the rule names; the others are empty.
    header.newest.count = stored.rule.IdentityLineCount();
    // Tested before the count is used as an index into the block.
    if (header.newest.count > kIdentityLinesMax) {
        return false;
    }
    for (int i = header.newest.count; i < kIdentityLinesMax; ++i) {
        // WriteIdentityBlock writes unused lines as bare line feeds. With two identity lines in
        // the rule, the third and the fourth must be exactly "\n".
        if (header.newest.lines[static_cast<std::size_t>(i)].view() != "\n") {
            return false;
        }
    }
    // `storedIdLine` stays as the log holds it; `lastIdLine` is the same line with its "*->"
    // turned back into "-->".
    header.storedIdLine = header.newest.lines[0];
    header.lastIdLine = header.storedIdLine;
    UnescapeArrow(header.lastIdLine);
    header.postMarker = Decoded(stored.postMarker);
    header.idLineNumber = stored.idLineNumber;
    header.keptLines = stored.keptLines;
    header.droppedLines = stored.droppedLines;
    header.replacementText = Decoded(stored.replacementText);
    header.endBlockCount = stored.endBlockCount;
    for (int i = 0; i < header.endBlockCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        header.endBlockLines[at] = Decoded(stored.endBlockLines[at]);
    }
    header.footerText = Decoded(stored.footerText);
    header.rule = stored.rule;
    header.replies = DecodedReplyRule(stored.replies);
    return true;
}

bool ReadHeaderBody(TextReader& log, LogHeader& header)
{
    LineBuffer line;
    if (!log.ReadLine(line)) {
        return false;
    }
    if (const int version = Type2VersionOf(line.view()); version > 0) {
        return ReadType2Body(log, header, version);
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
    // The rest of the last number's line has to go before a text is read as a whole line.
    log.SkipLine();
    if (!ReadDecoded(log, header.replacementText) || !log.ReadInt(header.endBlockCount)) {
        return false;
    }
    log.SkipLine();
    // A negative count reads no lines and stays in the header as it stands.
    const int stored = std::clamp(header.endBlockCount, 0, kEndBlockMax);
    for (int i = 0; i < stored; ++i) {
        if (!ReadDecoded(log, header.endBlockLines[static_cast<std::size_t>(i)])) {
            return false;
        }
    }
    if (header.endBlockCount > kEndBlockMax) {
        // The surplus lines are passed over so that the footer is read from its own line. With a
        // count of 12, ten lines are kept, two are skipped and the count becomes 10.
        for (std::int32_t i = kEndBlockMax; i < header.endBlockCount; ++i) {
            if (!log.SkipLine()) {
                return false;
            }
        }
        header.endBlockCount = kEndBlockMax;
    }
    // The single identifying line is also given as an identity of one line, so a caller can use
    // `newest` for either layout.
    header.newest.lines[0] = header.storedIdLine;
    header.newest.count = 1;
    // Reading ends with the footer: the "-->" line after it is left in the reader, whereas a
    // type-2 header is read through its closing line.
    return ReadDecoded(log, header.footerText);
}

// "key = value" with its line feed; a value too long for the line is cut to fit.
void WriteSetting(TextWriter& out, std::string_view key, const LineBuffer& stored)
{
    LineBuffer value = stored;
    EscapeArrow(value);
    std::string line = std::string(key) + " = " + std::string(value.view());
    if (line.empty() || line.back() != '\n') {
        line += '\n';
    }
    // 254 bytes and the line feed make 255, the longest line that Type2Lines accepts. An 8-byte
    // key, " = " and a 250-byte value come to 261 bytes, so the last 7 are cut and a new line feed
    // is put on.
    if (line.size() > kLineMax) {
        line.resize(kLineMax - 1);
        line += '\n';
    }
    out.Write(line);
}

// Takes any value that has no line feed yet: a number, a list of numbers or the word of a choice.
void WriteNumber(TextWriter& out, const ProfileKey& key, std::string_view number)
{
    out.Write(std::string(key.shiftJis) + " = " + std::string(number) + "\n");
}

// Writes the settings of a log of `version`: each row of that version or an earlier one.
void WriteType2Settings(TextWriter& out, const BoardProfile& profile, int version)
{
    BoardProfile settings = profile;  // the rows reach into a profile of their own
    for (const ProfileKey& key : kProfileKeys) {
        if (key.logVersion == 0 || key.logVersion > version) {
            continue;
        }
        const SettingSlots slots = key.slots(settings);
        switch (key.kind) {
            case SettingKind::Text:
                WriteSetting(out, key.shiftJis, slots.texts[0]);
                break;
            case SettingKind::Number:
                WriteNumber(out, key, std::to_string(*slots.number));
                break;
            case SettingKind::Numbers: {
                std::string numbers = std::to_string(*slots.number);
                // The list counts only from two numbers up, as ReadIdentityLines leaves it: a
                // count of 2 with 6 and 8 gives "6, 8", otherwise the single number is written.
                if (*slots.count > 1) {
                    numbers = std::to_string(slots.numbers[0]);
                    const auto used =
                        std::min(static_cast<std::size_t>(*slots.count), slots.numbers.size());
                    for (std::size_t i = 1; i < used; ++i) {
                        numbers += ", " + std::to_string(slots.numbers[i]);
                    }
                }
                WriteNumber(out, key, numbers);
                break;
            }
            case SettingKind::Texts: {
                // A count outside the slots is brought within them. With 0 no line is written,
                // which the reader takes as an empty list.
                const auto used = static_cast<std::size_t>(
                    std::clamp(*slots.count, 0, static_cast<std::int32_t>(slots.texts.size())));
                for (std::size_t i = 0; i < used; ++i) {
                    WriteSetting(out, key.shiftJis, slots.texts[i]);
                }
                break;
            }
            case SettingKind::Choice:
                // Keys and words are written in their Shift-JIS spelling; the reader accepts the
                // UTF-8 one as well.
                WriteNumber(out, key, *slots.flag ? key.words.onShiftJis : key.words.offShiftJis);
                break;
        }
    }
}

void WriteType2Header(TextWriter& out, const BoardProfile& profile)
{
    // Found once and used for both the signature and the rows, since the reader expects exactly
    // the rows of the version that the signature names.
    const int version = LogVersionOf(profile);
    out.Write(Type2Signature(version));
    // The lines are empty here, so the block comes out as four bare line feeds, whatever the
    // count.
    WriteIdentityBlock(out, PostIdentity{{}, profile.rule.IdentityLineCount()});
    WriteType2Settings(out, profile, version);
    out.Write("-->\n");
}

}  // namespace

// Type06 has no place for the identity rule or for replies, so a profile that uses either needs
// the named settings of Type2.
LogType LogTypeOf(const BoardProfile& profile)
{
    return profile.rule.Used() || profile.replies.perPost ? LogType::Type2 : LogType::Type06;
}

// The lowest version that can hold the profile's settings. The boundary is tested first because it
// needs the highest: a profile with both a boundary and posts in lines is 3, one with posts in
// lines alone is 2, and one that only ignores case is 1.
int LogVersionOf(const BoardProfile& profile)
{
    if (Set(profile.replies.boundary)) {
        return 3;
    }
    return profile.replies.perPost || profile.rule.postsInLines ? 2 : 1;
}

bool IsLogSignature(std::string_view line)
{
    return SameLine(line, kLogSignature) || Type2VersionOf(line) > 0;
}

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
    // Asked before the result is looked at: a failed read also makes ReadHeaderBody give false,
    // and would otherwise pass for a file that is not a log.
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

// Unlike StoredIdLineOf, this always ends the line with a line feed, because ReadType2Body refuses
// an identity line without one. A full 255-byte line gives up its last byte for it.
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

// Writes four lines whatever the count, so the settings after the block always begin at the same
// line number.
void WriteIdentityBlock(TextWriter& out, const PostIdentity& identity)
{
    const int used = std::clamp(identity.count, 0, kIdentityLinesMax);
    for (int i = 0; i < kIdentityLinesMax; ++i) {
        out.Write(i < used
                      ? StoredIdentityLineOf(identity.lines[static_cast<std::size_t>(i)]).view()
                      : "\n");
    }
}

void WriteLogStart(TextWriter& out, const LogHeader& header, const PostIdentity& newest)
{
    if (header.type == LogType::Type2) {
        // The version comes from the header that was read, not from a profile, so the signature
        // still fits the settings that follow it in that log.
        out.Write(Type2Signature(header.version));
        WriteIdentityBlock(out, newest);
        return;
    }
    out.Write(kLogSignature);
    WriteIdLine(out, newest.lines[0]);
}

// Passes over exactly what WriteLogStart writes, so that what follows can be taken from the old
// log unchanged.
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
    return ReadIdLine(log, line);
}

}  // namespace tarvoli
