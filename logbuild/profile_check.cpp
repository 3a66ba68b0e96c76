/*
 * Checks a settings file and a saved page and reports what it finds by line number.
 * CheckProfileFile loads the file for its values and their offsets, reads it again as bytes so
 * that LineStarts can turn offsets into lines, and has CheckProfile list the settings and findings
 * of one slot. CheckPage reads a page through PostReader by a rule; the callback keeps line
 * numbers and marks while Next runs, and the loop stores them for the post that Next returned. For
 * rules that read replies, CheckThreads then goes over the page again and replaces part of that
 * result.
 */
#include "logbuild/profile_check.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>
#include <unordered_set>

#include "formats/text_encoding.h"
#include "formats/text_ops.h"
#include "formats/text_reader.h"
#include "logbuild/identity_finder.h"
#include "logbuild/lines_follow.h"
#include "logbuild/page_head.h"
#include "logbuild/post_reader.h"
#include "logbuild/same_post.h"
#include "logbuild/thread_posts.h"

namespace tarvoli {

namespace {

// Where each line of a file starts, to turn offsets into line numbers.
class LineStarts {
public:
    explicit LineStarts(std::string bytes) : bytes_(std::move(bytes))
    {
        starts_.push_back(0);
        for (std::size_t i = 0; i < bytes_.size(); ++i) {
            if (bytes_[i] == '\n') {
                starts_.push_back(static_cast<std::int64_t>(i) + 1);
            }
        }
    }
    // The line that holds the byte at `offset`; 0 for none.
    std::int64_t LineOf(std::int64_t offset) const
    {
        if (offset < 0 || offset >= static_cast<std::int64_t>(bytes_.size())) {
            return 0;
        }
        const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
        return after - starts_.begin();
    }
    // The rest of the line from `offset`, without its line end.
    std::string_view RestOfLine(std::int64_t offset) const
    {
        if (offset < 0 || offset >= static_cast<std::int64_t>(bytes_.size())) {
            return {};
        }
        const std::string_view rest =
            std::string_view(bytes_).substr(static_cast<std::size_t>(offset));
        return rest.substr(0, rest.find_first_of("\r\n"));
    }
    std::size_t Count() const { return starts_.size(); }
    std::string_view Line(std::size_t index) const
    {
        const auto start = static_cast<std::size_t>(starts_[index]);
        const std::size_t end = index + 1 < starts_.size()
                                    ? static_cast<std::size_t>(starts_[index + 1])
                                    : bytes_.size();
        std::string_view line = std::string_view(bytes_).substr(start, end - start);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
            line.remove_suffix(1);
        }
        return line;
    }

private:
    std::string bytes_;
    std::vector<std::int64_t> starts_;
};

std::string ReadWhole(File& file)
{
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const std::int64_t got = file.Read(chunk, sizeof chunk);
        // The end of the file and a failed read both return the bytes read so far.
        if (got <= 0) {
            return bytes;
        }
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\v' || c == '\f';
}

// After the first or second number only the next number may follow on its line.
bool NoteFollows(std::string_view rest)
{
    std::size_t i = 0;
    while (i < rest.size() && IsBlank(rest[i])) {
        ++i;
    }
    if (i == rest.size()) {
        return false;
    }
    // A sign is passed over only when something follows it: " -2" is no note, but "-" alone is
    // one, as is "; posts".
    if ((rest[i] == '+' || rest[i] == '-') && i + 1 < rest.size()) {
        ++i;
    }
    return !std::isdigit(static_cast<unsigned char>(rest[i]));
}

void FindBackslashCharacters(std::string_view text, std::int64_t line,
                             std::vector<ProfileFinding>& findings)
{
    // The second byte of a Shift-JIS character can be 0x5C, the backslash's own byte, as in 表
    // (0x95 0x5C). The step over it after each lead keeps it from being read as the lead of
    // another character.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (IsShiftJisLead(static_cast<unsigned char>(text[i]))) {
            if (text[i + 1] == '\\') {
                findings.push_back({ProfileProblem::BackslashInCharacter, line,
                                    std::string(text.substr(i, 2)), 0});
            }
            ++i;
        }
    }
}

// A setting: by its key, or as the first format alone holds it.
struct Which {
    // Stays Key for a setting given by its key. For one given by name, `key` keeps its default and
    // says nothing, so `name` has to be read first.
    ProfileSetting::Name name = ProfileSetting::Name::Key;
    ProfileKeyId key = ProfileKeyId::PostMarker;

    // Implicit, so that a call names the setting alone.
    Which(ProfileKeyId k) : key(k) {}
    Which(ProfileSetting::Name n) : name(n) {}
};

struct Checker {
    const LineStarts& lines;
    ProfileCheck& check;

    std::int64_t LineOf(std::int64_t offset) const { return lines.LineOf(offset); }
    // A number's line is that of its last digit.
    std::int64_t LineOf(const NumberSource& number) const
    {
        // The offset of a number that was read is just past its last digit. For a number that ends
        // the file this is past the last byte, where the other LineOf gives 0, hence the step
        // back.
        return LineOf(number.read ? number.offset - 1 : number.offset);
    }

    void Text(Which which, int index, std::int64_t offset, const LineBuffer& text, bool breaksLines,
              bool inHeader)
    {
        const std::int64_t line = LineOf(offset);
        check.settings.push_back(
            {which.name, which.key, index, line, false, true, 0, std::string(text.view())});
        if (breaksLines && !check.utf8) {
            FindBackslashCharacters(text.view(), line, check.findings);
        }
        // "-->" ends an HTML comment, so it is looked for in the texts that the caller marks as
        // part of the header.
        if (inHeader && text.view().find("-->") != std::string_view::npos) {
            check.findings.push_back({ProfileProblem::ArrowInText, line, {}, 0});
        }
    }

    void Number(Which which, const NumberSource& source, std::int32_t value)
    {
        const std::int64_t line = LineOf(source);
        check.settings.push_back({which.name, which.key, 0, line, true, source.read, value, {}});
        if (!source.read) {
            check.findings.push_back({ProfileProblem::NumberMissing, line, {}, 0});
        }
    }
};

// Needs check.profile, check.utf8 and check.named set beforehand. Settings are listed in the order
// of the calls below, while the findings are sorted by line later, in CheckProfileFile.
void CheckProfile(const LineStarts& lines, const ProfileSource& source, ProfileCheck& check)
{
    const BoardProfile& p = check.profile;
    using Name = ProfileSetting::Name;
    using Key = ProfileKeyId;
    Checker c{lines, check};
    c.Text(Name::Name, 0, source.name, p.name, false, false);
    c.Text(Key::PostMarker, 0, source.postMarker, p.postMarker, true, true);
    // A file of settings by name refuses these; one of Tarvoli 0.6 is read as it always was.
    const auto empty = [](const LineBuffer& stored) {
        // Decoding works in place, so a copy is decoded and the profile keeps its text as stored.
        // What counts is whether the text is empty once decoded.
        LineBuffer text = stored;
        DecodeProfileText(text);
        return text.empty();
    };
    if (empty(p.postMarker)) {
        check.findings.push_back({ProfileProblem::MarkerEmpty, c.LineOf(source.postMarker), {}, 0});
    }
    const std::int32_t numbers[] = {p.idLineNumber, p.keptLines, p.droppedLines};
    const Key names[] = {Key::IdLineNumber, Key::KeptLines, Key::DroppedLines};
    for (std::size_t i = 0; i < 3; ++i) {
        const NumberSource& number = source.numbers[i];
        if (i > 0 && !source.numbers[i - 1].read) {
            check.settings.push_back({Name::Key, names[i], 0, 0, true, false, numbers[i], {}});
            continue;
        }
        c.Number(names[i], number, numbers[i]);
        // Only numbers by position can be followed by a note; a setting by name has its line.
        if (!check.named && i < 2 && number.read && NoteFollows(lines.RestOfLine(number.offset))) {
            check.findings.push_back({ProfileProblem::NoteAfterNumber, c.LineOf(number), {}, 0});
        }
    }
    c.Text(Key::ReplacementText, 0, source.replacementText, p.replacementText, true, true);
    c.Number(Name::EndBlockCount, source.endBlockCount, source.declaredEndBlocks);
    // The count declared in the file is tested here; the loop below uses the profile's own count,
    // held to 0 to kEndBlockMax so that the index stays within the arrays.
    if (source.declaredEndBlocks > kEndBlockMax) {
        check.findings.push_back({ProfileProblem::TooManyEndBlockLines,
                                  c.LineOf(source.endBlockCount),
                                  {},
                                  source.declaredEndBlocks});
    }
    for (int i = 0; i < std::clamp(p.endBlockCount, 0, kEndBlockMax); ++i) {
        const auto at = static_cast<std::size_t>(i);
        c.Text(Key::EndBlockLine, i, source.endBlockLines[at], p.endBlockLines[at], true, true);
        if (empty(p.endBlockLines[at])) {
            check.findings.push_back(
                {ProfileProblem::EndBlockLineEmpty, c.LineOf(source.endBlockLines[at]), {}, 0});
        }
    }
    c.Text(Key::FooterText, 0, source.footerText, p.footerText, true, true);
    const std::int64_t footerLine = c.LineOf(source.footerText);
    // Both tests look at the decoded text, and at most one of the two findings comes out.
    LineBuffer footer = p.footerText;
    DecodeProfileText(footer);
    if (footer.empty()) {
        check.findings.push_back({ProfileProblem::FooterEmpty, footerLine, {}, 0});
    } else if (footer.view().find('\n') != std::string_view::npos) {
        check.findings.push_back({ProfileProblem::FooterHasLineBreak, footerLine, {}, 0});
    }
    c.Number(Key::PageHeaderLines, source.pageHeaderLines, p.pageHeaderLines);
    c.Text(Key::AfterHeaderText, 0, source.afterHeaderText, p.afterHeaderText, true, false);
    LineBuffer afterHeader = p.afterHeaderText;
    DecodeProfileText(afterHeader);
    if (!afterHeader.empty() && !afterHeader.EndsWithLineFeed()) {
        check.findings.push_back(
            {ProfileProblem::AfterHeaderNotEnded, c.LineOf(source.afterHeaderText), {}, 0});
    }
}

std::string Lower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower) {
        c = AsciiLower(c);
    }
    return lower;
}

// 1 when the bytes read as UTF-8 with some character beyond ASCII, 0 when they cannot be
// UTF-8, -1 when they are ASCII. A character cut at the end of `bytes` is not held against it.
int BytesLookUtf8(std::string_view bytes)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const Utf8Character character = ReadUtf8Character(bytes.substr(i));
        // "abc" and the first byte of a longer character gives -1: the reading stops there and
        // only the three bytes before are judged. CheckPage passes at most 4096 bytes of a page,
        // and that limit may split a character.
        if (character.cut) {
            break;
        }
        if (character.length == 0) {
            return 0;
        }
        i += character.length;
    }
    return HasNonAscii(bytes.substr(0, i)) ? 1 : -1;
}

// Whether the page is in UTF-8 (1) or in Shift-JIS (0) by what it says, or else by its
// bytes; -1 when nothing tells.
int DeclaredUtf8(std::string_view head)
{
    if (head.substr(0, 3) == "\xEF\xBB\xBF") {
        return 1;
    }
    const std::size_t at = FindIgnoringCase(head, "charset=");
    if (at == std::string_view::npos) {
        return BytesLookUtf8(head);
    }
    // 8 is the length of "charset=", and 32 bytes leave room for an opening quote and the longest
    // name below, which has 11 characters.
    const std::string lower = Lower(head.substr(at + 8, 32));
    std::string_view value = lower;
    while (!value.empty() && (value.front() == '"' || value.front() == '\'')) {
        value.remove_prefix(1);
    }
    if (value.substr(0, 5) == "utf-8" || value.substr(0, 4) == "utf8") {
        return 1;
    }
    // Compared by how the value begins, since it runs on into the rest of the tag: "shift_jis\">"
    // still gives 0. A name that is not listed, such as "euc-jp", gives -1 without a look at the
    // bytes.
    for (const std::string_view sjis :
         {"shift_jis", "shift-jis", "sjis", "x-sjis", "windows-31j", "cp932", "ms932"}) {
        if (value.substr(0, sjis.size()) == sjis) {
            return 0;
        }
    }
    return -1;
}

}  // namespace

// When loading fails, only the fault is set and the rest of `check` stays as the caller had it.
// Otherwise `check` starts afresh once the file's bytes are read. A slot out of range, such as -1,
// leaves just the findings that concern the whole file.
ProfileLoadResult CheckProfileFile(FileSystem& fs, const std::string& path, bool checkSignature,
                                   int slot, ProfileCheck& check)
{
    ProfileTable table;
    auto source = std::make_unique<ProfileFileSource>();
    const ProfileLoadResult result = LoadProfileFile(fs, path, checkSignature, table, source.get());
    if (result != ProfileLoadResult::Loaded) {
        check.fault = table.fault;
        return result;
    }
    const auto file = fs.OpenRead(path);
    if (!file) {
        return ProfileLoadResult::CannotOpen;
    }
    const LineStarts lines(ReadWhole(*file));
    check = ProfileCheck{};
    check.utf8 = table.utf8;
    check.named = table.named;
    check.profileCount = table.LoadedCount();
    // Settings by name are read from whole lines.
    for (std::size_t i = 0; i < lines.Count() && !check.named; ++i) {
        if (lines.Line(i).size() >= kLineMax) {
            check.findings.push_back(
                {ProfileProblem::LineTooLong, static_cast<std::int64_t>(i) + 1, {}, 0});
        }
    }
    const std::int64_t countLine =
        lines.LineOf(source->count.read ? source->count.offset - 1 : source->count.offset);
    if (!source->count.read) {
        check.findings.push_back({ProfileProblem::NumberMissing, countLine, {}, 0});
    }
    if (source->declared > kProfileSlots) {
        check.findings.push_back(
            {ProfileProblem::TooManyProfiles, countLine, {}, source->declared});
    }
    if (slot >= 0 && slot < check.profileCount) {
        const auto at = static_cast<std::size_t>(slot);
        check.profile = table.slots[at];
        CheckProfile(lines, source->profiles[at], check);
    }
    // Stable, so findings on one line keep the order they were made in; those without a line have
    // 0 and come first.
    std::stable_sort(
        check.findings.begin(), check.findings.end(),
        [](const ProfileFinding& a, const ProfileFinding& b) { return a.line < b.line; });
    return result;
}

namespace {

// A thread board's page as an update reads it: its threads, their replies, what the page hides.
// Its posts go by their numbers, not by one identifying line, which every thread may share.
void CheckThreads(TextReader& page, const ReadingRule& rule, PageCheck& check)
{
    // Cleared before the page is read, so what the post loop of CheckPage found is gone even when
    // this reading fails.
    check.sharedFirst = check.sharedSecond = 0;
    check.shortPosts.clear();
    ThreadPage read;
    if (!page.Seek(0) || !ReadThreadPage(page, rule, read)) {
        return;
    }
    std::unordered_set<std::string> identities;
    for (const PageThread& thread : read.threads) {
        PageCheck::Thread shown;
        shown.identity = read.posts[thread.firstPost].identity;
        // A thread's first post is no reply, so 5 posts are 4 replies. Its posts stand next to
        // each other in read.posts, from firstPost on.
        shown.replies = static_cast<std::int64_t>(thread.postCount) - 1;
        shown.hidden = thread.hidden;
        for (std::size_t i = thread.firstPost; i < thread.firstPost + thread.postCount; ++i) {
            const ThreadPost& post = read.posts[i];
            shown.cut += post.cut ? 1 : 0;
            if (post.identity.empty()) {
                // Kept out of the set, where a second post without a number would pass for a
                // shared identity. The insert below runs first in its condition, so identities are
                // still gathered after a shared one is noted.
                ++check.postsWithoutNumber;
            } else if (!identities.insert(post.identity).second && check.sharedIdentity.empty()) {
                check.sharedIdentity = post.identity;
            }
        }
        check.threads.push_back(std::move(shown));
    }
}

}  // namespace

// Returns with `opened` false when the page cannot be opened. Each pass moves the reader, so it is
// set back to the start before the next one.
PageCheck CheckPage(FileSystem& fs, const std::string& path, const ReadingRule& rule,
                    std::int32_t pageHeaderLines, bool utf8Settings, PageExtent extent)
{
    PageCheck check;
    const auto file = fs.OpenRead(path);
    if (!file) {
        return check;
    }
    check.opened = true;
    TextReader page(*file);
    LineBuffer line;
    for (std::int32_t i = 0; i < pageHeaderLines; ++i) {
        // A page with fewer lines than asked for is still checked, with the lines it has.
        if (!page.ReadLine(line)) {
            check.headComplete = false;
            break;
        }
        check.headLines.push_back(line);
    }
    if (!page.Seek(0)) {
        check.readFailed = true;
        return check;
    }
    if (pageHeaderLines > 0) {
        const PageHead head = PageHeadOf(page, pageHeaderLines);
        check.headCopied = head.lines;
        check.headCut = head.cut;
        if (!page.Seek(0)) {
            check.readFailed = true;
            return check;
        }
    }
    const std::string_view marker = rule.marker.view();
    std::int64_t lineNumber = 1;  // of the next piece
    std::int64_t idAt = 0;        // the line of the last piece read of a post
    bool caseOnly = false;
    IdentityFinder finder(rule);
    std::int64_t ownLine = 0;  // of the post, its marker line 1
    std::int64_t markerAt = 0;
    // Read by lines, a line that holds the marker twice holds two posts, read as one.
    SharedLineCounter shared(marker, rule.ignoreCase);
    // Has to get the page's pieces from the start and in order, as lineNumber and the count of
    // shared lines build on each one. postCount rises only after Next returns, so the post in hand
    // is postCount + 1.
    const auto seen = [&](const LineBuffer& piece, PieceRole role) {
        const std::int64_t at = lineNumber;
        if (piece.EndsWithLineFeed()) {
            ++lineNumber;
        }
        if (!rule.postsInLines) {
            shared.Take(piece.view());
        }
        if (role == PieceRole::Marker) {
            finder.Restart();
            ownLine = 0;
            markerAt = at;
        }
        if (role != PieceRole::Between) {
            idAt = at;
            ++ownLine;
            // Taken before any other test, since the finder keeps its place in the post from piece
            // to piece.
            const bool identityLine = finder.Take(piece.view()) != 0;
            const std::int64_t post = check.postCount + 1;
            std::vector<std::int64_t>& dropped = check.droppedIdentityPosts;
            if (identityLine && ownLine > 1 + std::int64_t{rule.keptLines} &&
                DroppedByStart(rule, piece.view()) && dropped.size() < 10 &&
                (dropped.empty() || dropped.back() != post)) {
                dropped.push_back(post);
            }
            return;
        }
        // Pieces that the reader took as a marker or head have returned above. What is left may
        // begin as the marker does in another case, which counts at the end only if no post was
        // found.
        caseOnly |= !marker.empty() && StartsWithIgnoringCase(piece.view(), marker);
        // Waits for a first post, so the same lines at the top of a page do not count, and the
        // first place found stays.
        if (check.postCount > 0 && check.endBlockAt == 0 && rule.endBlockCount > 0 &&
            LineBegins(piece.view(), rule.endBlockLines[0].view(), rule.ignoreCase) &&
            LinesFollow(page, rule.endBlockLines.data() + 1, rule.endBlockCount - 1,
                        rule.ignoreCase)) {
            check.endBlockAt = at;
        }
    };
    // Each identity with the first post that has it (its number, where its marker line
    // starts), until two posts share one.
    struct FirstPost {
        std::int64_t number;
        std::int64_t start;
    };
    std::unordered_map<std::string, FirstPost> firstWith;
    PostReader posts(page, rule);
    PostHead head;
    while (posts.Next(head, seen)) {
        const std::int64_t post = ++check.postCount;
        // Under a rule that goes by how lines begin, a post may have no identity. It gets a list
        // of its own and stays out of the comparison below, where such posts would share the empty
        // key.
        const bool withoutIdentity = rule.startCount > 0 && head.identity.count == 0;
        if (withoutIdentity) {
            if (check.postsWithoutIdentity.size() < 10) {
                check.postsWithoutIdentity.push_back(post);
            }
        } else if (head.Short() && check.shortPosts.size() < 10) {
            check.shortPosts.push_back(post);
        }
        if (post == 1) {
            check.firstIdLine = head.idLine;
            check.firstIdLineAt = idAt;
        }
        check.lastIdLine = head.idLine;
        check.lastIdLineAt = idAt;
        if (rule.postsInLines) {
            check.postsRead.push_back({markerAt, head.identity});
        }
        std::string id;
        // Each line goes in with its length: "ab" alone becomes "2:ab", the lines "a" and "b"
        // become "1:a1:b". Without the lengths both would be "ab".
        for (std::size_t i = 0; i < static_cast<std::size_t>(head.identity.count); ++i) {
            id += std::to_string(head.identity.lines[i].length) + ":";
            id += head.identity.lines[i].view();
        }
        if (check.sharedSecond == 0 && !withoutIdentity) {
            const auto [same, first] =
                firstWith.try_emplace(std::move(id), FirstPost{post, head.markerOffset});
            // Equal identities are not enough: SamePost decides from both offsets whether this is
            // one post shown twice, which is no sharing. The map is cleared last, because that
            // invalidates `same`.
            if (!first && !SamePost(page, rule, same->second.start, head.markerOffset)) {
                check.sharedFirst = same->second.number;
                check.sharedSecond = post;
                check.sharedIdLine = head.idLine;
                firstWith.clear();
            }
        }
        // The counts and lists then cover the first post only, and the first and last identity
        // lines are the same.
        if (extent == PageExtent::ToFirstPost) {
            break;
        }
    }
    check.sharedLines = shared.Done();
    if (rule.replies.perPost) {
        CheckThreads(page, rule, check);
    }
    // Asked after CheckThreads, so that a failure while it reads counts as well.
    check.readFailed = page.Failed();
    check.markerMatchesIgnoringCase = check.postCount == 0 && caseOnly;
    if (page.Seek(0)) {
        // A page that does not tell its encoding (-1) is not reported; one in Shift-JIS (0) under
        // UTF-8 settings is.
        const int declared = DeclaredUtf8(page.Buffered(4096).substr(0, 4096));
        check.otherEncoding = declared >= 0 && (declared == 1) != utf8Settings;
    }
    return check;
}

}  // namespace tarvoli
