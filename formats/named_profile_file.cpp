/*
 * Turns a text of "[name]" sections and "key = value" lines into the slots of a profile table, and
 * notes at which file offsets each profile's settings stand. Lines are taken one by one and
 * reading stops at the first fault, which carries the line it belongs to. What can be judged from
 * one line is checked at once. What depends on the whole profile, such as missing keys or text
 * lengths, waits until the next "[name]" line or the end of the file closes it.
 */
#include "formats/named_profile_file.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "formats/log_header.h"
#include "formats/profile_file.h"
#include "formats/reading_rule.h"

namespace tarvoli {

namespace {

bool IsBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// Cuts blanks and tabs from both ends. Text of blanks alone must return early, since substr throws
// when it starts at npos.
std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Takes plain decimal digits only: a sign, a blank or an empty value gives nullopt, so a caller
// that allows blanks trims first. "007" reads as 7.
std::optional<std::int32_t> NumberOf(std::string_view value, std::int32_t minimum)
{
    // Ten digits are enough for the largest int32, 2147483647, and keep the sum below far inside
    // int64. The limit counts leading zeros too, so an eleven-digit "00000000005" is refused.
    if (value.empty() || value.size() > 10) {
        return std::nullopt;
    }
    std::int64_t number = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        number = number * 10 + (c - '0');
    }
    // Ten digits can still pass the int32 range: "2147483648" gets this far and is refused here,
    // before the narrowing cast.
    if (number < minimum || number > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(number);
}

// "6, 8": numbers of at least 1 between commas, blanks allowed around each.
bool ReadNumberList(std::string_view value, const SettingSlots& slots, bool& tooMany)
{
    // On failure the count and slots keep the numbers read so far, and `tooMany` is set only when
    // the slots ran out. "6, 8" gives 6, then cuts the value to " 8", which trims to 8 and ends
    // the list with a count of 2. "6," fails, because the piece after the comma is empty.
    std::int32_t& count = *slots.count;
    count = 0;
    for (;;) {
        const std::size_t comma = value.find(',');
        const auto number = NumberOf(Trimmed(value.substr(0, comma)), 1);
        if (!number) {
            return false;
        }
        // Tested before the store, so a full array is never written past. The number has been
        // parsed by then, so a malformed surplus entry counts as a bad number and not as one too
        // many.
        if (static_cast<std::size_t>(count) == slots.numbers.size()) {
            tooMany = true;
            return false;
        }
        slots.numbers[static_cast<std::size_t>(count++)] = *number;
        if (comma == std::string_view::npos) {
            return true;
        }
        value.remove_prefix(comma + 1);
    }
}

// A setting that tells where posts begin and where their list ends.
bool IsBeginning(ProfileKeyId id)
{
    return id == ProfileKeyId::PostMarker || id == ProfileKeyId::EndBlockLine;
}

// A "key = value" line: which key, and where its value starts.
struct KeyLine {
    int key = -1;
    std::string_view value;
};

// The key that `line` sets with "key = value" (or "key =" for an empty value).
std::optional<KeyLine> MatchKey(std::string_view line, bool utf8)
{
    // A key that is the beginning of a longer one does no harm: what follows it must be " =" at
    // the very end or " = ", or the search goes on. Blanks beyond the one after "=" stay in the
    // value, so "key =  x" sets " x".
    for (std::size_t k = 0; k < kProfileKeys.size(); ++k) {
        const std::string_view key = utf8 ? kProfileKeys[k].utf8 : kProfileKeys[k].shiftJis;
        if (line.substr(0, key.size()) != key) {
            continue;
        }
        const std::string_view rest = line.substr(key.size());
        if (rest == " =") {
            return KeyLine{static_cast<int>(k), {}};
        }
        if (rest.substr(0, 3) == " = ") {
            return KeyLine{static_cast<int>(k), rest.substr(3)};
        }
    }
    return std::nullopt;
}

// What is wrong with a line that is not "key = value" for any key.
ProfileFault FaultOfOtherLine(std::string_view line, bool utf8, int& key)
{
    // Runs only after MatchKey has failed, so a known name found here means that the blanks are
    // wrong, as in "key=5" or " key = 5". `key` is written in that case alone; otherwise the
    // caller's -1 stands for no key.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos) {
        return ProfileFault::NotASetting;
    }
    const std::string_view name = Trimmed(line.substr(0, equals));
    for (std::size_t k = 0; k < kProfileKeys.size(); ++k) {
        if (name == (utf8 ? kProfileKeys[k].utf8 : kProfileKeys[k].shiftJis)) {
            key = static_cast<int>(k);
            return ProfileFault::SpacingAroundEquals;
        }
    }
    return ProfileFault::UnknownKey;
}

// What a profile that reads each reply as a post cannot do without.
bool RequiredForReplies(ProfileKeyId id)
{
    return id == ProfileKeyId::ReplyStart || id == ProfileKeyId::NumberBefore;
}

// Holds the state of one pass over a file: the open slot, what has been set in it, and the line in
// hand. Line must be called in file order, and End once after the last line, or the last profile
// goes unchecked. The table and source are held by reference and must outlive the reader; a
// profile has the same index in both.
class Reader {
public:
    Reader(bool utf8, ProfileTable& table, ProfileFileSource& source)
        : utf8_(utf8), table_(table), source_(source)
    {
    }

    // The first fault of the line, if any.
    std::optional<ProfileFileFault> Line(std::int64_t number, std::int64_t offset,
                                         std::string_view line)
    {
        number_ = number;
        offset_ = offset;
        line_ = line;
        // "#" marks a comment only as the first character; after a blank the line is treated as a
        // setting and ends in a fault.
        if (line.empty() || line.front() == '#' || IsBlankLine(line)) {
            return std::nullopt;
        }
        // The closing bracket must be the last character, so "[name] " with a trailing blank is no
        // section line. "[]" does come through here, and Open reports its empty name.
        if (line.front() == '[' && line.size() >= 2 && line.back() == ']') {
            return Open(line.substr(1, line.size() - 2));
        }
        const std::optional<KeyLine> set = MatchKey(line, utf8_);
        if (!set) {
            int key = -1;
            const ProfileFault fault = FaultOfOtherLine(line, utf8_, key);
            return Fault(fault, key);
        }
        if (open_ < 0) {
            return Fault(ProfileFault::SettingBeforeName, set->key);
        }
        return Set(set->key, set->value);
    }

    // After the last line: the last profile must be whole.
    std::optional<ProfileFileFault> End() { return Close(); }

private:
    std::optional<ProfileFileFault> Fault(ProfileFault fault, int key) const
    {
        // The line is copied because line_ only views the caller's buffer, which the next read
        // overwrites.
        return ProfileFileFault{fault, number_, std::string(line_), key, utf8_};
    }

    std::optional<ProfileFileFault> Open(std::string_view name)
    {
        // The profile before this one is judged first, while open_, seen_ and texts_ still
        // describe it. Its fault therefore comes before any fault in the new name.
        if (auto fault = Close()) {
            return fault;
        }
        if (name.empty()) {
            return Fault(ProfileFault::EmptyName, -1);
        }
        if (name.size() > kNamedValueMax) {
            return Fault(ProfileFault::ValueTooLong, -1);
        }
        if (table_.profileCount == kProfileSlots) {
            return Fault(ProfileFault::TooManyProfiles, -1);
        }
        // The slot is counted from its name on, so after a fault the table may include an
        // unfinished profile. Only the name and the optional texts are filled in here; counts and
        // flags are not reset, so the table must come in with its unused slots at their defaults.
        open_ = table_.profileCount++;
        seen_ = {};
        texts_.clear();
        openedAt_ = number_;
        openedLine_ = line_;
        Profile().name.Assign(name);
        ProfileSource& where = Source();
        where.start = offset_;
        where.name = offset_;
        // A setting left out reads as its default; the check shows it at the profile's name.
        for (NumberSource& n : where.numbers) {
            n = {offset_ + 1, true};
        }
        where.postMarker = where.replacementText = where.footerText = where.afterHeaderText =
            offset_;
        where.endBlockCount = where.pageHeaderLines = {offset_ + 1, true};
        // Required texts get no default here: Close finds them by their zero in seen_.
        for (const ProfileKey& key : kProfileKeys) {
            if (key.kind == SettingKind::Text && !key.required) {
                key.slots(Profile()).texts[0].Assign(std::string(key.byDefault) + '\n');
            }
        }
        return std::nullopt;
    }

    std::optional<ProfileFileFault> Close()
    {
        // No section has been opened yet, as at the first "[name]" or at the end of a file without
        // profiles, so there is nothing to check.
        if (open_ < 0) {
            return std::nullopt;
        }
        const bool perPost = Profile().replies.perPost;
        for (std::size_t k = 0; k < kProfileKeys.size(); ++k) {
            // Begin-with texts name the identity lines, and a reply profile's posts go by
            // their numbers; 識別行 may then be left out.
            if (kProfileKeys[k].id == ProfileKeyId::IdLineNumber && seen_[k] == 0 &&
                (Profile().rule.startCount > 0 || perPost)) {
                // Skipping the rest of the loop body matters: the test below would otherwise
                // report the key as missing if it is a required one.
                Profile().idLineNumber = 1;
                continue;
            }
            if ((kProfileKeys[k].required || (perPost && RequiredForReplies(kProfileKeys[k].id))) &&
                seen_[k] == 0) {
                // Points at the profile's own "[name]" line, since number_ and line_ may already
                // belong to the next section. With several keys missing, the one earliest in
                // kProfileKeys is reported.
                return ProfileFileFault{ProfileFault::MissingKey, openedAt_, openedLine_,
                                        static_cast<int>(k), utf8_};
            }
        }
        if (auto fault = JoinedReplyFault()) {
            return fault;
        }
        // Such a profile makes a log that holds each text on a line of its own after its key.
        if (LogTypeOf(Profile()) == LogType::Type2) {
            // Settings may come in any order and the log's type follows from the profile as a
            // whole, so these lengths can't be judged while the lines are read.
            for (const TextAt& text : texts_) {
                const ProfileKey& key = kProfileKeys[static_cast<std::size_t>(text.key)];
                if (text.size > NamedValueMaxInLog(key)) {
                    return ProfileFileFault{ProfileFault::ValueTooLongForLog, text.line, text.text,
                                            text.key, utf8_};
                }
            }
        }
        return std::nullopt;
    }

    std::optional<ProfileFileFault> Set(int k, std::string_view value)
    {
        const ProfileKey& key = kProfileKeys[static_cast<std::size_t>(k)];
        int& seen = seen_[static_cast<std::size_t>(k)];
        // Keys of kind Texts may be repeated, each line adding one entry; the number of slots
        // limits them instead.
        if (seen > 0 && key.kind != SettingKind::Texts) {
            return Fault(ProfileFault::RepeatedKey, k);
        }
        if (value.size() > kNamedValueMax) {
            return Fault(ProfileFault::ValueTooLong, k);
        }
        // Every line begins with the empty text: every line would open a post, or end one.
        if (value.empty() && IsBeginning(key.id)) {
            return Fault(ProfileFault::EmptyBeginning, k);
        }
        BoardProfile& p = Profile();
        const SettingSlots slots = key.slots(p);
        // Texts are kept with a line feed at their end, just as the defaults in Open are, so an
        // empty value is stored as a lone line feed. The length test above counts the value
        // without it.
        const std::string stored = std::string(value) + '\n';
        switch (key.kind) {
            case SettingKind::Text:
                slots.texts[0].Assign(stored);
                break;
            case SettingKind::Numbers:
                // A comma alone makes the value a list. "6, 8" fills the first two numbers and
                // also puts 6 in the single number. "6" falls through to the plain case, which
                // applies the key's own minimum and leaves the list's count untouched.
                if (value.find(',') != std::string_view::npos) {
                    bool tooMany = false;
                    if (!ReadNumberList(value, slots, tooMany)) {
                        return Fault(tooMany ? *key.tooMany : ProfileFault::BadIdentityLines, k);
                    }
                    *slots.number = slots.numbers[0];
                    break;
                }
                [[fallthrough]];
            case SettingKind::Number: {
                const auto read = NumberOf(value, key.minimum);
                if (!read) {
                    return Fault(ProfileFault::BadNumber, k);
                }
                *slots.number = *read;
                break;
            }
            case SettingKind::Texts:
                if (static_cast<std::size_t>(*slots.count) == slots.texts.size()) {
                    return Fault(*key.tooMany, k);
                }
                slots.texts[static_cast<std::size_t>((*slots.count)++)].Assign(stored);
                break;
            case SettingKind::Choice:
                // Only the "on" word writes the flag; the "off" word is accepted and leaves it as
                // it stands.
                if (value == (utf8_ ? key.words.onUtf8 : key.words.onShiftJis)) {
                    *slots.flag = true;
                } else if (value != (utf8_ ? key.words.offUtf8 : key.words.offShiftJis)) {
                    return Fault(key.id == ProfileKeyId::LetterCase ? ProfileFault::BadLetterCase
                                                                    : ProfileFault::BadChoice,
                                 k);
                }
                break;
        }
        const bool text = key.kind == SettingKind::Text || key.kind == SettingKind::Texts;
        // Put aside with its line and length for the checks in Close, by which time this line is
        // gone from the buffer.
        if (text && key.logVersion > 0) {
            texts_.push_back({k, number_, std::string(line_), value.size()});
        }
        // Must follow the switch: for an end-block line, NoteWhere takes its index from the count
        // that this setting has just raised.
        NoteWhere(key.id);
        // Checked on the stored rule after every setting, because more than one key may add to the
        // total; the line that takes it over the limit is the one reported.
        if (p.rule.IdentityLineCount() > kIdentityLinesMax) {
            return Fault(ProfileFault::TooManyIdentityLines, k);
        }
        ++seen;
        return std::nullopt;
    }

    // Where the setting just read stands, for the settings that the other format holds too.
    void NoteWhere(ProfileKeyId id)
    {
        const std::int64_t valueEnd =
            offset_ + static_cast<std::int64_t>(line_.size());  // just after the digits
        const BoardProfile& p = Profile();
        ProfileSource& where = Source();
        switch (id) {
            case ProfileKeyId::PostMarker:
                where.postMarker = offset_;
                break;
            case ProfileKeyId::IdLineNumber:
            case ProfileKeyId::KeptLines:
            case ProfileKeyId::DroppedLines: {
                // Gives 0, 1 and 2 for the three keys, which holds only while they stand next to
                // each other in this order in ProfileKeyId.
                const auto at = static_cast<std::size_t>(id) -
                                static_cast<std::size_t>(ProfileKeyId::IdLineNumber);
                where.numbers[at] = {valueEnd, true};
                break;
            }
            case ProfileKeyId::ReplacementText:
                where.replacementText = offset_;
                break;
            case ProfileKeyId::EndBlockLine: {
                // The count already includes this line, so the first end-block line has a count of
                // 1 and index 0.
                const auto at = static_cast<std::size_t>(p.endBlockCount - 1);
                where.endBlockLines[at] = offset_;
                if (at == 0) {
                    where.endBlockCount = {offset_ + 1, true};
                }
                where.declaredEndBlocks = p.endBlockCount;
                break;
            }
            case ProfileKeyId::FooterText:
                where.footerText = offset_;
                break;
            case ProfileKeyId::PageHeaderLines:
                where.pageHeaderLines = {valueEnd, true};
                break;
            case ProfileKeyId::AfterHeaderText:
                where.afterHeaderText = offset_;
                break;
            default:  // the other format has no place for it
                break;
        }
    }

    BoardProfile& Profile() { return table_.slots[static_cast<std::size_t>(open_)]; }
    ProfileSource& Source() { return source_.profiles[static_cast<std::size_t>(open_)]; }

    bool utf8_;
    ProfileTable& table_;
    ProfileFileSource& source_;
    int open_ = -1;  // the slot of the profile being read
    // How often each key was set in the open profile, indexed by its place in kProfileKeys. Open
    // clears it, so the same key may stand once in each section.
    std::array<int, kProfileKeys.size()> seen_{};
    // The texts of the open profile, for the length a log of type 2 allows.
    // A joined reply begins a piece of a line, which holds its joining text and 返信の始まり
    // whole or not at all; a piece is at most 255 bytes with its line feed.
    std::optional<ProfileFileFault> JoinedReplyFault()
    {
        // The rule is decoded first because the limit applies to the bytes as they stand in a
        // page, not to the stored spelling.
        const ReplyRule replies = DecodedReplyRule(Profile().replies);
        if (!replies.perPost || replies.boundary.empty()) {
            return std::nullopt;
        }
        const std::string joined = JoinedReplyStart(replies);
        // Strictly less leaves a byte for the line feed. A line break inside the joined text rules
        // it out as well, since the text must lie within one line.
        if (joined.size() < kLineMax && joined.find_first_of("\r\n") == std::string::npos) {
            return std::nullopt;
        }
        const auto boundary = static_cast<int>(ProfileKeyId::ReplyBoundary);
        // Looks up the line that set the joining text, so the fault shows that line and not the
        // section's name or the line in hand.
        for (const TextAt& text : texts_) {
            if (text.key == boundary) {
                return ProfileFileFault{ProfileFault::ReplyBoundaryUnusable, text.line, text.text,
                                        boundary, utf8_};
            }
        }
        return std::nullopt;
    }

    // One text setting kept for the checks at Close: `text` is the whole line, for the report,
    // while `size` counts the value alone, without key or line feed.
    struct TextAt {
        int key;
        std::int64_t line;
        std::string text;
        std::size_t size;
    };
    std::vector<TextAt> texts_;
    std::int64_t openedAt_ = 0;
    // A copy and not a view, as it is needed long after the buffer holds other lines.
    std::string openedLine_;
    std::int64_t number_ = 0;
    std::int64_t offset_ = 0;
    std::string_view line_;
};

}  // namespace

std::optional<ProfileFileFault> ReadNamedProfiles(TextReader& file, bool utf8, ProfileTable& table,
                                                  ProfileFileSource& source)
{
    Reader reader(utf8, table, source);
    std::string line;
    std::int64_t number = 1;
    for (;;) {
        // Taken before the read, so it is the offset of the line's first byte, from which the
        // noted places are reckoned.
        const std::int64_t offset = file.Position();
        if (!file.ReadWholeLine(line)) {
            break;
        }
        if (auto fault = reader.Line(++number, offset, line)) {
            return fault;
        }
        // Moves the end of the newest profile past each accepted line. A "[name]" line has already
        // raised the count by now, so the profile before it keeps the end noted at its last line.
        // Before the first section the count is 0, and max keeps the index at slot 0 instead of
        // -1.
        source.profiles[static_cast<std::size_t>(std::max(table.profileCount, 1) - 1)].end =
            file.Position();
    }
    source.count = {0, true};
    source.declared = table.profileCount;
    return reader.End();
}

}  // namespace tarvoli
