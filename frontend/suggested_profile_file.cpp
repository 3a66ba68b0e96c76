#include "frontend/suggested_profile_file.h"

#include <cstdint>

#include "formats/named_profile_file.h"
#include "words/suggested_profile_words.h"

namespace tarvoli {

namespace {

using namespace suggestion_comments;
using Phrase = CommentPhrase;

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
        text_ = utf8 ? kNamedProfileFileSignatureUtf8 : kNamedProfileFileSignature;
    }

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

}  // namespace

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
    out.Comment(kMarker, counts);
    out.Setting(ProfileKeyId::PostMarker, s.postMarker);

    std::string positions;
    for (const std::int32_t line : s.idLines) {
        positions += (positions.empty() ? "" : ", ") + std::to_string(line);
    }
    const bool byStarts = !s.idLineStarts.empty();
    if (byStarts) {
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
    out.Comment(kEndBlock);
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
    return out.Done();
}

}  // namespace tarvoli
