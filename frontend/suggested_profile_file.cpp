/*
 * Turns a profile suggestion into the text of a profile file, and reads saved pages whole into
 * memory. SuggestedProfileFile picks phrases by the suggestion's reasons and hands them, with the
 * settings, to one ProfileText, which appends them in the order of the calls. A suggestion with
 * replies takes its own branch through ReplySettings; both branches finish in EndAndHead. The
 * suggestion's utf8 flag selects signature, key names, phrases and fixed values together, so it
 * has to match the encoding of the page text written beside them.
 */
#include "frontend/suggested_profile_file.h"

#include <cstdint>

#include "formats/named_profile_file.h"
#include "formats/profile_keys.h"
#include "words/suggested_profile_words.h"

namespace tarvoli {

namespace {

using namespace suggestion_comments;
using Phrase = CommentPhrase;

// Searches by id, so the order of kProfileKeys does not matter here. An id that the table lacks
// gives an empty name, and Setting would then write a line with nothing before its equals sign.
std::string_view KeyOf(ProfileKeyId id, bool utf8)
{
    for (const ProfileKey& key : kProfileKeys) {
        if (key.id == id) {
            return utf8 ? key.utf8 : key.shiftJis;
        }
    }
    return {};
}

// A page's line for a comment: a control byte would act on the terminal or the editor that
// shows the file (a title set, the screen cleared), so it stands as \xNN.
std::string WithoutControlBytes(std::string_view line)
{
    std::string shown;
    for (const char c : line) {
        const auto byte = static_cast<unsigned char>(c);
        // A tab stays, and so do bytes from 0x80 up, which belong to UTF-8 or Shift-JIS
        // characters; as a signed char they would compare below 0x20, hence the cast. ESC, 0x1B,
        // becomes \x1B: the high half gives 1, the low half 11, which is B in kHex.
        if ((byte < 0x20 && c != '\t') || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            shown += "\\x";
            shown += kHex[byte >> 4];
            shown += kHex[byte & 0xF];
        } else {
            shown += c;
        }
    }
    return shown;
}

class ProfileText {
public:
    explicit ProfileText(bool utf8) : utf8_(utf8)
    {
        // The signature brings its own line feed, so it does not go through Line.
        text_ = utf8 ? kNamedProfileFileSignatureUtf8 : kNamedProfileFileSignature;
    }

    // Fills the first %1, then the first %2; a phrase without a mark stays as it is. Because %2 is
    // sought after the first value is in place, a %2 inside that value would be filled too; the
    // callers here pass only numbers and lists of numbers. No comment sign is added, so the phrase
    // must bring it.
    void Comment(const Phrase& phrase, std::string_view first = {}, std::string_view second = {})
    {
        std::string line(utf8_ ? phrase.utf8 : phrase.shiftJis);
        Fill(line, "%1", first);
        Fill(line, "%2", second);
        Line(line);
    }

    void Setting(ProfileKeyId id, std::string_view value)
    {
        std::string line(KeyOf(id, utf8_));
        // An empty value leaves no blank at the end of the line.
        line += value.empty() ? " =" : " = ";
        line += value;
        Line(line);
    }

    void Setting(ProfileKeyId id, std::int64_t value) { Setting(id, std::to_string(value)); }

    void Line(std::string_view line)
    {
        text_ += line;
        text_ += '\n';
    }

    // For lines that join a phrase to text from a page: they go out through Line and not through
    // Fill, so a %1 in the page's text stands.
    std::string_view Text(const Phrase& phrase) const
    {
        return utf8_ ? phrase.utf8 : phrase.shiftJis;
    }

    const std::string& Done() const { return text_; }

private:
    static void Fill(std::string& line, std::string_view mark, std::string_view value)
    {
        const std::size_t at = line.find(mark);
        if (at != std::string::npos) {
            line.replace(at, mark.size(), value);
        }
    }

    bool utf8_;
    std::string text_;
};

// The settings that read a thread board's replies as posts of their own.
void ReplySettings(ProfileText& out, const ProfileSuggestion& s)
{
    // Not checked here: the caller comes this way only when the suggestion has replies.
    const ReplySuggestion& r = *s.replies;
    std::string replies;
    // Counts 12 and 7 become "12, 7"; no counts leave the text empty.
    for (const std::int64_t count : r.replyCounts) {
        replies += (replies.empty() ? "" : ", ") + std::to_string(count);
    }
    out.Comment(kPerPost, replies);
    out.Comment(kThreadType2);
    out.Setting(ProfileKeyId::Replies, s.utf8 ? kPerPostUtf8 : kPerPostShiftJis);
    out.Comment(kReplyStart);
    out.Setting(ProfileKeyId::ReplyStart, r.replyStart);
    if (!r.replyBoundary.empty()) {
        out.Comment(kReplyBoundary);
        out.Setting(ProfileKeyId::ReplyBoundary, r.replyBoundary);
    }
    out.Comment(kReplyEnd);
    out.Setting(ProfileKeyId::ReplyEnd, r.replyEnd);
    out.Comment(kNumberBefore);
    if (!r.sampleNumberLine.empty()) {
        out.Line(std::string(out.Text(kExample)) + WithoutControlBytes(r.sampleNumberLine));
    }
    out.Setting(ProfileKeyId::NumberBefore, r.numberBefore);
    // A missing date text is still explained by a comment, though no setting follows. An empty
    // reply boundary, thread text, hidden start or cut mark leaves out comment and setting alike.
    out.Comment(r.dateBefore.empty() ? kNoDateBefore : kDateBefore);
    if (!r.dateBefore.empty()) {
        out.Setting(ProfileKeyId::DateBefore, r.dateBefore);
    }
    if (!r.threadBefore.empty()) {
        out.Comment(kThreadBefore);
        out.Setting(ProfileKeyId::ThreadBefore, r.threadBefore);
    }
    out.Comment(r.byNumber ? kByNumber : kAsSeen);
    out.Setting(ProfileKeyId::PostOrder, r.byNumber ? (s.utf8 ? kByNumberUtf8 : kByNumberShiftJis)
                                                    : (s.utf8 ? kAsSeenUtf8 : kAsSeenShiftJis));
    out.Comment(kReplyWrapping);
    // These three are written even when empty, as a key with nothing after its equals sign.
    out.Setting(ProfileKeyId::ReplyHeading, r.heading);
    out.Setting(ProfileKeyId::BeforeReply, r.beforeReply);
    out.Setting(ProfileKeyId::AfterReply, r.afterReply);
    if (!r.hiddenStart.empty()) {
        out.Comment(kHiddenStart);
        out.Setting(ProfileKeyId::HiddenStart, r.hiddenStart);
    }
    if (!r.cutMark.empty()) {
        out.Comment(kCutMark);
        out.Setting(ProfileKeyId::CutMark, r.cutMark);
    }
}

// The end block, the footer and the page head, as every board has them.
void EndAndHead(ProfileText& out, const ProfileSuggestion& s)
{
    const SuggestionReasons& why = s.reasons;
    out.Comment(kEndBlock);
    // One page has no other to compare its end block with, so this remark needs at least two.
    if (why.pagesCompared > 1) {
        out.Comment(kEndBlockSame);
    }
    for (const std::string& line : s.endBlockLines) {
        out.Setting(ProfileKeyId::EndBlockLine, line);
    }
    out.Comment(kFooter);
    out.Setting(ProfileKeyId::FooterText, s.footerText);
    out.Comment(why.headFormLeftOut ? kHeadForm : kHead, std::to_string(s.pageHeaderLines));
    out.Setting(ProfileKeyId::PageHeaderLines, s.pageHeaderLines);
    out.Comment(s.afterHeaderText.empty() ? kAfterNone : kAfterForm);
    out.Setting(ProfileKeyId::AfterHeaderText, s.afterHeaderText);
}

}  // namespace

// Appends without clearing `bytes`, so each page needs an empty string of its own, and after
// CannotRead the part read so far remains in it. A short read only means another turn of the loop;
// the end is a read of 0 bytes, a failure a negative count.
PageRead ReadSavedPage(FileSystem& fs, const std::string& path, std::string& bytes)
{
    const auto file = fs.OpenRead(path);
    if (!file) {
        return PageRead::CannotOpen;
    }
    char block[65536];
    for (;;) {
        const std::int64_t got = file->Read(block, sizeof block);
        if (got < 0) {
            return PageRead::CannotRead;
        }
        if (got == 0) {
            return PageRead::Read;
        }
        bytes.append(block, static_cast<std::size_t>(got));
    }
}

std::string SuggestedProfileFile(const ProfileSuggestion& s, SuggestedBy madeBy)
{
    ProfileText out(s.utf8);
    const SuggestionReasons& why = s.reasons;
    out.Comment(madeBy == SuggestedBy::CommandLine ? kMadeFrom : kMadeInDialog,
                std::to_string(why.pagesCompared));
    if (why.pagesCompared == 1) {
        out.Comment(kOnePage);
    }
    out.Line("[" + (s.title.empty() ? std::string(out.Text(kBoard)) : s.title) + "]");

    std::string counts;
    for (const std::int64_t count : why.postCounts) {
        counts += (counts.empty() ? "" : ", ") + std::to_string(count);
    }
    // A thread board leaves the function inside this block: it gets no settings for identity, kept
    // and dropped lines or replacement text, and its marker comment tells the threads on each page
    // instead of `counts`.
    if (s.replies) {
        std::string threads;
        for (const std::int64_t count : s.replies->threadCounts) {
            threads += (threads.empty() ? "" : ", ") + std::to_string(count);
        }
        out.Comment(kThreadMarker, threads);
        out.Setting(ProfileKeyId::PostMarker, s.postMarker);
        if (s.postsInLines) {
            out.Comment(kInLines, std::to_string(s.linesSharingPosts));
            out.Setting(ProfileKeyId::PostBoundary, s.utf8 ? kInLinesUtf8 : kInLinesShiftJis);
        }
        ReplySettings(out, s);
        if (s.ignoreCase) {
            out.Comment(kLetterCase);
            out.Setting(ProfileKeyId::LetterCase, s.utf8 ? kIgnoreCaseUtf8 : kIgnoreCaseShiftJis);
        }
        EndAndHead(out, s);
        return out.Done();
    }
    out.Comment(kMarker, counts);
    out.Setting(ProfileKeyId::PostMarker, s.postMarker);
    if (s.postsInLines) {
        out.Comment(kInLines, std::to_string(s.linesSharingPosts));
        out.Setting(ProfileKeyId::PostBoundary, s.utf8 ? kInLinesUtf8 : kInLinesShiftJis);
    }

    std::string positions;
    for (const std::int32_t line : s.idLines) {
        positions += (positions.empty() ? "" : ", ") + std::to_string(line);
    }
    const bool byStarts = !s.idLineStarts.empty();
    // One branch explains the identity, and the order decides where several reasons hold: line
    // starts come first, then a reused number, then a repeating line. When a number is both reused
    // and repeating, the repeat goes unexplained here and kNumberReused follows below.
    if (byStarts && s.postsInLines) {
        out.Comment(kIdStartsInLines);
    } else if (byStarts) {
        out.Comment(kIdStarts);
        out.Comment(kIdStartsWhy);
    } else if (why.numberReused) {
        out.Comment(why.idLineHasDigits ? kIdLines : kIdLinesText, positions);
    } else if (why.idLineRepeats) {
        out.Comment(why.idLineHasDigits ? kIdLines : kIdLinesText, positions);
        out.Comment(why.numberWithDate ? kNumberWithDate : kIdLinesWhy);
    } else if (why.idLineHasDigits) {
        out.Comment(kIdLine, positions);
        if (why.numberAlone) {
            out.Comment(kNumberAlone);
        }
    } else {
        out.Comment(kIdLineText, positions);
        out.Comment(kIdLineText2);
    }
    if (why.numberReused) {
        out.Comment(kNumberReused);
    }
    if (byStarts || s.idLines.size() > 1) {
        out.Comment(kType2);
    }
    if (why.postsOnSeveralPages > 0) {
        out.Comment(kIdLineShared, std::to_string(why.postsOnSeveralPages));
    }
    for (const std::string& line : why.sampleIdLines) {
        out.Line(std::string(out.Text(kExample)) + WithoutControlBytes(line));
    }
    if (byStarts) {
        for (const std::string& start : s.idLineStarts) {
            out.Setting(ProfileKeyId::IdentityLineStart, start);
        }
    } else {
        out.Setting(ProfileKeyId::IdLineNumber, positions);
    }

    if (!s.dropLineStarts.empty()) {
        out.Comment(kDropStarts);
        for (const std::string& start : s.dropLineStarts) {
            out.Setting(ProfileKeyId::DropLineStart, start);
        }
        out.Comment(kKeptByStarts);
    } else if (byStarts) {
        out.Comment(kKeptAllStarts);
    } else if (why.formsDropped) {
        // With 3 kept and 2 dropped lines, the phrase receives 5 and 2.
        out.Comment(kDropped, std::to_string(s.keptLines + 2), std::to_string(s.droppedLines));
    } else {
        out.Comment(kKeptAll);
    }
    out.Setting(ProfileKeyId::KeptLines, s.keptLines);
    out.Setting(ProfileKeyId::DroppedLines, s.droppedLines);
    out.Comment(why.formsDropped ? kReplacement : kNoReplacement);
    out.Setting(ProfileKeyId::ReplacementText, s.replacementText);

    if (s.ignoreCase) {
        out.Comment(kLetterCase);
        out.Setting(ProfileKeyId::LetterCase, s.utf8 ? kIgnoreCaseUtf8 : kIgnoreCaseShiftJis);
    }
    EndAndHead(out, s);
    return out.Done();
}

}  // namespace tarvoli
