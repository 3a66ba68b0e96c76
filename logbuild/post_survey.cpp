/*
 * Reads a page's posts by a reading rule and keeps hashes of each post's identity and text, its
 * size and its marker line, with page-wide signs that posts take in what is not theirs. SurveyPage
 * and SurveyPostAt run a PostReader whose callback hands pieces to Surveyor::Seen; once Next
 * returns, Read adds the identity of the head just seen. A post is stored when the next marker or
 * the end block comes, and by Finish when neither does. ComparePages needs only the finished
 * surveys and pairs posts by hashes that are unique on both pages.
 */
#include "logbuild/post_survey.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "formats/text_ops.h"
#include "logbuild/identity_finder.h"
#include "logbuild/lines_follow.h"
#include "logbuild/post_reader.h"

namespace tarvoli {

namespace {

constexpr std::uint64_t kHashStart = 1469598103934665603ULL;

std::uint64_t Hashed(std::uint64_t hash, unsigned char byte)
{
    return (hash ^ byte) * 1099511628211ULL;
}

std::uint64_t Hashed(std::uint64_t hash, std::string_view bytes)
{
    for (const char c : bytes) {
        hash = Hashed(hash, static_cast<unsigned char>(c));
    }
    return hash;
}

bool HasDigit(std::string_view bytes)
{
    return std::any_of(bytes.begin(), bytes.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool Holds(std::string_view line, std::string_view part)
{
    if (line.size() < part.size()) {
        return false;
    }
    for (std::size_t i = 0; i + part.size() <= line.size(); ++i) {
        if (StartsWithIgnoringCase(line.substr(i), part)) {
            return true;
        }
    }
    return false;
}

std::string_view WithoutLineEnd(std::string_view piece)
{
    while (!piece.empty() && (piece.back() == '\n' || piece.back() == '\r')) {
        piece.remove_suffix(1);
    }
    return piece;
}

// The marker up to the end of its first tag: what every post's first line shares however
// the rest of the marker is chosen.
std::string_view StemOf(std::string_view marker)
{
    // For the marker "<hr><b>No." the stem is "<hr>". A marker that opens with text, or whose
    // first tag is not closed, is its own stem.
    if (marker.empty() || marker.front() != '<') {
        return marker;
    }
    const std::size_t close = marker.find('>');
    return close == std::string_view::npos ? marker : marker.substr(0, close + 1);
}

// Builds one survey from pieces given in page order. It keeps references to the reader, the rule
// and the survey, and stem_ views the rule's marker, so all of these must outlive it. post_, text_
// and the flags beside them belong to the open post.
class Surveyor {
public:
    Surveyor(TextReader& page, const ReadingRule& rule, std::int32_t skipped, PageSurvey& survey)
        : page_(page),
          rule_(rule),
          textFrom_(std::int64_t{2} + std::max(rule.keptLines, 0) + std::max(skipped, 0)),
          finder_(rule_),
          stem_(StemOf(rule.marker.view())),
          survey_(survey)
    {
    }

    // The order matters: the end block is tested before the marker, so a marker line that opens
    // the end block first closes the former post and then begins its own.
    void Seen(const LineBuffer& piece, PieceRole role)
    {
        const std::int64_t at = line_;
        // Inside lines the pieces the marker, the end lines and the identity texts open are
        // the lines a post is read by.
        const bool lineStart = atLineStart_ || rule_.postsInLines;
        atLineStart_ = piece.EndsWithLineFeed();
        if (atLineStart_) {
            ++line_;
        }
        const std::string_view bytes = piece.view();
        if (lineStart && !stem_.empty() && LineBegins(bytes, stem_, rule_.ignoreCase)) {
            ++survey_.stemLines;
        }
        // Head pieces are passed over, so an identity line that looks like the end block does not
        // end its post.
        if (lineStart && role != PieceRole::Head && AtEndBlock(bytes)) {
            Flush();
            ended_ = true;
            if (role == PieceRole::Marker && survey_.endBlockMarkerAt == 0) {
                survey_.endBlockMarkerAt = at;
            }
        }
        if (role == PieceRole::Marker) {
            Flush();
            // ended_ stays set for the rest of the page. The marker line that opens the end block
            // itself is not reported a second time here.
            if (ended_ && survey_.endBlockMarkerAt != at && survey_.postAfterEndBlockAt == 0) {
                survey_.postAfterEndBlockAt = at;
            }
            open_ = true;
            post_ = {};
            post_.markerLine = at;
            text_ = kHashStart;
            inTag_ = false;
            holdsForm_ = false;
            firstTextTaken_ = false;
            cutDigit_ = false;
            digitLines_ = 0;
            ownLine_ = 0;
            finder_.Restart();
        }
        if (!open_) {
            return;
        }
        // Counts pieces, while post_.lines counts line starts and stops at UINT32_MAX instead of
        // wrapping to 0.
        ++ownLine_;
        post_.lines += lineStart && post_.lines < UINT32_MAX ? 1U : 0U;
        // Called for each piece of an open post, since it carries a long line's state from one
        // piece to the next.
        const bool identityLine = MeasureIdentity(bytes, role);
        const bool dropped = ownLine_ > KeptThrough() && DroppedByStart(rule_, bytes);
        // With the stem "<hr>" from a marker "<hr><b>", a line "<hr>signature" inside a post is
        // such a line.
        if (role != PieceRole::Marker && lineStart && LineBegins(bytes, stem_, rule_.ignoreCase) &&
            !stem_.empty() && survey_.markerHeldBy == 0) {
            survey_.markerHeldBy = Number();
            survey_.markerHeldAt = at;
        }
        if (Holds(bytes, "<form") && !holdsForm_) {
            holdsForm_ = true;
            formAt_ = at;
        }
        // Inside lines an identity runs on into the post's text, which is read with it.
        if ((rule_.postsInLines || (role != PieceRole::Marker && !identityLine)) && !dropped &&
            (ownLine_ <= KeptThrough() || ownLine_ >= textFrom_)) {
            // Where posts begin inside lines the marker is cut off and the rest of its piece is
            // text. The cut is held to the piece's size because substr throws past the end.
            TakeText(rule_.postsInLines && role == PieceRole::Marker
                         ? bytes.substr(std::min(bytes.size(), rule_.marker.length))
                         : bytes);
            // atLineStart_ already speaks of the next piece, so it is true here when this one
            // ended its line. The hash then covers the first line with text to its end.
            if (post_.hasText && !firstTextTaken_ && atLineStart_) {
                post_.firstText = static_cast<std::uint32_t>(text_);
                firstTextTaken_ = true;
            }
        }
    }

    // The post just read by the reader: its identity as compared.
    void Read(const PostHead& head)
    {
        std::uint64_t identity = kHashStart;
        digitLines_ = 0;
        for (std::size_t i = 0; i < static_cast<std::size_t>(head.identity.count); ++i) {
            const std::string_view line = head.identity.lines[i].view();
            // The zero byte marks where a line ends, so the lines "ab", "c" and "a", "bc" do not
            // hash alike.
            identity = Hashed(Hashed(identity, line), 0);
            digitLines_ += HasDigit(line) ? 1 : 0;
        }
        const bool digit = digitLines_ > 0;
        post_.identity = identity;
        if (!digit && head.identity.count > 0 && survey_.identityWithoutDigit == 0) {
            survey_.identityWithoutDigit = Number();
        }
    }

    // Stores the last post, which no marker follows. A form is reported when fewer than half of
    // the posts hold one: 1 of 3 is (2 < 3), 1 of 2 is not (2 < 2 fails).
    void Finish()
    {
        Flush();
        if (formPosts_ > 0 && formPosts_ * 2 < static_cast<std::int64_t>(survey_.posts.size())) {
            survey_.formHeldBy = firstFormPost_;
            survey_.formHeldAt = firstFormAt_;
        }
    }

private:
    // The marker line and the kept ones; a log's header may give any count, so not in int.
    std::int64_t KeptThrough() const { return std::int64_t{1} + rule_.keptLines; }

    // The open post is not in the list yet, hence the one more; Flush has to ask before it adds
    // the post.
    std::int64_t Number() const { return static_cast<std::int64_t>(survey_.posts.size()) + 1; }

    // Asks nothing before the first post, so the same text at the top of a page ends nothing.
    // LinesFollow is asked for the further lines only when this piece fits the first.
    bool AtEndBlock(std::string_view bytes)
    {
        return !ended_ && (open_ || !survey_.posts.empty()) && rule_.endBlockCount > 0 &&
               LineBegins(bytes, rule_.endBlockLines[0].view(), rule_.ignoreCase) &&
               LinesFollow(page_, rule_.endBlockLines.data() + 1, rule_.endBlockCount - 1,
                           rule_.ignoreCase);
    }

    // An identity line's whole length, over the pieces a long line is read in; whether
    // `bytes` is a piece of one.
    bool MeasureIdentity(std::string_view bytes, PieceRole role)
    {
        // A line of 300 bytes that comes as pieces of 255 and 45 sets length_ to 255 and then adds
        // 45; a digit in the second piece sets cutDigit_. A continuing piece is not offered to the
        // finder as a line of its own.
        const bool continues = measuring_;
        if (measuring_) {
            length_ += static_cast<std::int64_t>(WithoutLineEnd(bytes).size());
            cutDigit_ = cutDigit_ || HasDigit(bytes);
        }
        if (role != PieceRole::Between && !continues && finder_.Take(bytes) != 0) {
            measuring_ = true;
            length_ = static_cast<std::int64_t>(WithoutLineEnd(bytes).size());
        }
        const bool identityLine = measuring_;
        // Inside lines an identity is the piece its text opens; what follows is text.
        if (measuring_ && (bytes.empty() || bytes.back() == '\n' || rule_.postsInLines)) {
            measuring_ = false;
            if (length_ > survey_.longestIdentity) {
                survey_.longestIdentity = length_;
                survey_.longestIdentityPost = Number();
            }
        }
        return identityLine;
    }

    void TakeText(std::string_view bytes)
    {
        // inTag_ outlives the call, so a tag broken over two lines stays left out. White space is
        // skipped, so text wrapped at another place hashes the same.
        for (const char c : bytes) {
            if (c == '<') {
                inTag_ = true;
            } else if (c == '>') {
                inTag_ = false;
            } else if (!inTag_ && c != ' ' && c != '\t' && c != '\r' && c != '\n') {
                text_ = Hashed(text_, static_cast<unsigned char>(c));
                post_.textBytes += post_.textBytes < UINT32_MAX ? 1U : 0U;
                post_.hasText = true;
            }
        }
    }

    void Flush()
    {
        // A second call does nothing, so the end block and the next marker may both close a post.
        if (!open_) {
            return;
        }
        open_ = false;
        measuring_ = false;
        post_.text = text_;
        // Digits cut off matter when no other compared line tells posts apart by a number.
        if (cutDigit_ && digitLines_ <= 1 && survey_.identityCutPost == 0) {
            survey_.identityCutPost = Number();
        }
        if (!post_.hasText && survey_.postWithoutText == 0) {
            survey_.postWithoutText = Number();
        }
        if (holdsForm_) {
            if (formPosts_++ == 0) {
                firstFormPost_ = Number();
                firstFormAt_ = formAt_;
            }
        }
        survey_.posts.push_back(post_);
    }

    TextReader& page_;
    const ReadingRule& rule_;
    std::int64_t textFrom_;  // the first of a post's lines past those skipped
    std::int64_t ownLine_ = 0;
    IdentityFinder finder_;
    std::string_view stem_;
    PageSurvey& survey_;
    std::int64_t line_ = 1;  // of the next piece
    bool atLineStart_ = true;
    bool ended_ = false;
    bool open_ = false;
    SurveyedPost post_;
    std::uint64_t text_ = kHashStart;
    bool inTag_ = false;
    bool holdsForm_ = false;
    bool firstTextTaken_ = false;
    std::int64_t formAt_ = 0;
    std::int64_t formPosts_ = 0;
    std::int64_t firstFormPost_ = 0;
    std::int64_t firstFormAt_ = 0;
    bool measuring_ = false;
    std::int64_t length_ = 0;
    bool cutDigit_ = false;  // a digit past the 255 bytes of one of the post's identity lines
    int digitLines_ = 0;     // the post's identity lines that hold a digit
};

// Posts of a page by a key that only one of them has; the others are left out.
std::unordered_map<std::uint64_t, std::int64_t> UniqueBy(const PageSurvey& survey, bool byText)
{
    std::unordered_map<std::uint64_t, std::int64_t> posts;
    for (std::size_t i = 0; i < survey.posts.size(); ++i) {
        const SurveyedPost& post = survey.posts[i];
        // Posts without text would all share the starting hash, so neither map takes them.
        if (!post.hasText) {
            continue;
        }
        const auto [at, added] =
            posts.emplace(byText ? post.text : post.identity, static_cast<std::int64_t>(i));
        // The entry stays as -1 and is not erased, or a third post with the key would be added as
        // if it were alone.
        if (!added) {
            at->second = -1;
        }
    }
    return posts;
}

}  // namespace

// The replies a thread takes, which a reading of whole threads as posts never adds to the log.
bool PostGrew(const SurveyedPost& before, const SurveyedPost& after)
{
    return before.firstText == after.firstText && after.lines > before.lines &&
           after.textBytes > before.textBytes;
}

bool HasProblem(const PageSurvey& survey)
{
    // identityWithoutDigit and longestIdentity are not asked: they may be set on a page without a
    // problem.
    return survey.postWithoutText != 0 || survey.markerHeldBy != 0 || survey.formHeldBy != 0 ||
           survey.endBlockMarkerAt != 0 || survey.postAfterEndBlockAt != 0 ||
           survey.identityCutPost != 0;
}

PageSurvey SurveyPage(TextReader& page, const ReadingRule& rule, std::int32_t skipped)
{
    PageSurvey survey;
    survey.identityByStarts = rule.startCount > 0;
    Surveyor surveyor(page, rule, skipped, survey);
    PostReader posts(page, rule);
    PostHead head;
    while (posts.Next(
        head, [&](const LineBuffer& piece, PieceRole role) { surveyor.Seen(piece, role); })) {
        surveyor.Read(head);
    }
    surveyor.Finish();
    return survey;
}

SurveyedPost SurveyPostAt(TextReader& page, const ReadingRule& rule, std::int32_t skipped)
{
    const std::int64_t at = page.Position();
    PageSurvey survey;
    {
        Surveyor surveyor(page, rule, skipped, survey);
        PostReader posts(page, rule);
        PostHead head;
        // The next post's marker line ends this one.
        while (survey.posts.empty() &&
               posts.Next(head, [&](const LineBuffer& piece, PieceRole role) {
                   surveyor.Seen(piece, role);
               })) {
            // Once Next has come to the following post, this one is stored already, and the head
            // belongs to the other post.
            if (survey.posts.empty()) {
                surveyor.Read(head);
            }
        }
        if (survey.posts.empty()) {
            surveyor.Finish();
        }
    }
    page.Seek(at);
    // The empty record, with markerLine 0 and hasText false, tells that no post was read.
    return survey.posts.empty() ? SurveyedPost{} : survey.posts.front();
}

std::int32_t ReplacementLines(const ReadingRule& rule)
{
    const std::string_view text = rule.replacementText.view();
    // A last line without a line feed counts too: "a\nb" gives 1 + 1 = 2, "a\n" gives 1 and an
    // empty text 0.
    const auto breaks = static_cast<std::int32_t>(std::count(text.begin(), text.end(), '\n'));
    return breaks + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

std::int32_t IdentityNotKept(const ReadingRule& rule)
{
    if (rule.startCount > 0) {
        return 0;
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(rule.numberCount); ++i) {
        if (rule.numbers[i] > std::int64_t{1} + std::max(rule.keptLines, 0)) {
            return rule.numbers[i];
        }
    }
    return 0;
}

std::string ChangingPartOfMarker(const ReadingRule& rule)
{
    const std::string_view marker = rule.marker.view();
    // This order decides, not the place in the marker: an image is given even when an address
    // stands before it. The part comes back as the marker spells it.
    for (const std::string_view part : {"<img", "new!", "://"}) {
        for (std::size_t i = 0; i + part.size() <= marker.size(); ++i) {
            if (StartsWithIgnoringCase(marker.substr(i), part)) {
                return std::string(marker.substr(i, part.size()));
            }
        }
    }
    return {};
}

std::vector<CrossPageFinding> ComparePages(const std::vector<PageSurvey>& surveys)
{
    using Kind = CrossPageFinding::Kind;
    std::vector<CrossPageFinding> findings;
    // One flag for each Kind, indexed by its value; a further Kind needs a longer array.
    std::array<bool, 4> found{};
    const auto add = [&](CrossPageFinding finding) {
        auto& seen = found[static_cast<std::size_t>(finding.kind)];
        if (!seen) {
            seen = true;
            findings.push_back(finding);
        }
    };
    for (std::size_t a = 0; a < surveys.size(); ++a) {
        const auto textsA = UniqueBy(surveys[a], true);
        const auto idsA = UniqueBy(surveys[a], false);
        for (std::size_t b = a + 1; b < surveys.size(); ++b) {
            const PageSurvey& pa = surveys[a];
            const PageSurvey& pb = surveys[b];
            if (pa.stemLines == pb.stemLines && pa.posts.size() != pb.posts.size()) {
                add({Kind::CountsDiffer, a, static_cast<std::int64_t>(pa.posts.size()), b,
                     static_cast<std::int64_t>(pb.posts.size())});
            }
            const auto textsB = UniqueBy(pb, true);
            const auto idsB = UniqueBy(pb, false);
            for (std::size_t i = 0; i < pa.posts.size(); ++i) {
                const SurveyedPost& post = pa.posts[i];
                // Gives the post of page b with this key, or null unless the key is unique on both
                // pages. The test against i also rules out a post without text, which the maps
                // leave out.
                const auto postB = [&](const auto& byA, const auto& byB, std::uint64_t key) {
                    const auto mine = byA.find(key);
                    const auto other = byB.find(key);
                    return mine != byA.end() && mine->second == static_cast<std::int64_t>(i) &&
                                   other != byB.end() && other->second >= 0
                               ? &pb.posts[static_cast<std::size_t>(other->second)]
                               : nullptr;
                };
                const auto number = [&](const SurveyedPost* p) {
                    return (p - pb.posts.data()) + 1;
                };
                const auto i1 = static_cast<std::int64_t>(i) + 1;
                if (const SurveyedPost* same = postB(textsA, textsB, post.text);
                    same != nullptr && same->identity != post.identity) {
                    add({Kind::IdentityChanged, a, i1, b, number(same)});
                }
                if (const SurveyedPost* same = postB(idsA, idsB, post.identity);
                    same != nullptr && same->text != post.text) {
                    // Either page may be the later one, so growth is tried both ways before the
                    // identity counts as reused.
                    add({PostGrew(post, *same) || PostGrew(*same, post) ? Kind::PostGrew
                                                                        : Kind::IdentityReused,
                         a, i1, b, number(same)});
                }
            }
        }
    }
    return findings;
}

}  // namespace tarvoli
