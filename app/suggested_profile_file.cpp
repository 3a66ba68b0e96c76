/*
 * Turns a profile suggestion into the text of a profile file that explains itself: each group of
 * settings follows comment lines that give the reasons for its values. SuggestedProfileFile walks
 * through the suggestion in the order of the file and hands each piece to a ProfileText, which
 * picks the wording and key names for one encoding and appends them to a single string. Text that
 * comes from the suggestion is appended byte for byte, so it has to be in the encoding that the
 * suggestion's utf8 flag names. ReadSavedPage stands apart from this and loads a whole page into
 * memory.
 */
#include "app/suggested_profile_file.h"

#include <cstdint>

#include "formats/named_profile_file.h"

namespace tarvoli {

namespace {

// A comment's text in both encodings a profile file can have; "%1" and "%2" stand for numbers.
struct Phrase {
    // Both texts of a phrase need the same marks, since the same values are filled into whichever
    // one is picked.
    std::string_view utf8;
    std::string_view shiftJis;
};

// The Shift-JIS texts are spelled as byte escapes. Many literals are cut right after an escape, as
// in "\x81" followed by "B", because a hex escape takes in every hex digit after it: joined, the
// two would be read as one number too large for a byte.
constexpr Phrase kMadeFrom = {
    "# tarvoli-cli suggest が保存したページ %1 枚から作りました。tarvoli-cli check "
    "で確かめてから使ってください。",
    "# tarvoli-cli suggest \x82\xAA\x95\xDB\x91\xB6\x82\xB5\x82\xBD\x83y\x81[\x83W %1 "
    "\x96\x87\x82\xA9\x82\xE7\x8D\xEC\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81"
    "Btarvoli-cli check "
    "\x82\xC5\x8Am\x82\xA9\x82\xDF\x82\xC4\x82\xA9\x82\xE7\x8Eg\x82\xC1\x82\xC4\x82\xAD\x82\xBE\x82"
    "\xB3\x82\xA2\x81"
    "B"};
constexpr Phrase kMadeInDialog = {
    "# 基本ログ作成の「掲示板情報を作る」で、保存したページ %1 枚から作りました。",
    "# \x8A\xEE\x96{\x83\x8D\x83O\x8D\xEC\x90\xAC\x82\xCC\x81u\x8C"
    "f\x8E\xA6\x94\xC2\x8F\xEE\x95\xF1\x82\xF0\x8D\xEC\x82\xE9\x81v\x82\xC5\x81"
    "A\x95\xDB\x91\xB6\x82\xB5\x82\xBD\x83y\x81[\x83W %1 \x96\x87\x82\xA9\x82\xE7\x8D\xEC"
    "\x82\xE8\x82\xDC\x82\xB5\x82\xBD\x81"
    "B"};
constexpr Phrase kOnePage = {
    "# ページが 1 枚だけです。同じ掲示板を 2 回保存したページか、1 ページ目と 2 "
    "ページ目を渡すと確かになります。",
    "# \x83y\x81[\x83W\x82\xAA 1 \x96\x87\x82\xBE\x82\xAF\x82\xC5\x82\xB7\x81"
    "B\x93\xAF\x82\xB6\x8C"
    "f\x8E\xA6\x94\xC2\x82\xF0 2 "
    "\x89\xF1\x95\xDB\x91\xB6\x82\xB5\x82\xBD\x83y\x81[\x83W\x82\xA9\x81"
    "A1 \x83y\x81[\x83W\x96\xDA\x82\xC6 2 "
    "\x83y\x81["
    "\x83W\x96\xDA\x82\xF0\x93n\x82\xB7\x82\xC6\x8Am\x82\xA9\x82\xC9\x82\xC8\x82\xE8\x82\xDC\x82"
    "\xB7\x81"
    "B"};
constexpr Phrase kBoard = {"掲示板",
                           "\x8C"
                           "f\x8E\xA6\x94\xC2"};
// The mark takes a list with one count for each entry of postCounts, not a total.
constexpr Phrase kMarker = {
    "# 記事の始まり: 記事ごとに 1 回、この始まりの行があります (記事の数: %1)。",
    "# \x8BL\x8E\x96\x82\xCC\x8En\x82\xDC\x82\xE8: \x8BL\x8E\x96\x82\xB2\x82\xC6\x82\xC9 1 "
    "\x89\xF1\x81"
    "A\x82\xB1\x82\xCC\x8En\x82\xDC\x82\xE8\x82\xCC\x8Ds\x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB7 "
    "(\x8BL\x8E\x96\x82\xCC\x90\x94: %1)\x81"
    "B"};
constexpr Phrase kIdLine = {
    "# 識別行: 記事の %1 行目。番号や日付を含み、ページの中で重なりません。",
    "# \x8E\xAF\x95\xCA\x8Ds: \x8BL\x8E\x96\x82\xCC %1 \x8Ds\x96\xDA\x81"
    "B\x94\xD4\x8D\x86\x82\xE2\x93\xFA\x95t\x82\xF0\x8A\xDC\x82\xDD\x81"
    "A\x83y\x81[\x83W\x82\xCC\x92\x86\x82\xC5\x8F"
    "d\x82\xC8\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B"};
constexpr Phrase kIdLineText = {
    "# 識別行: 記事の %1 行目。ページの中で重なりません。",
    "# \x8E\xAF\x95\xCA\x8Ds: \x8BL\x8E\x96\x82\xCC %1 \x8Ds\x96\xDA\x81"
    "B\x83y\x81[\x83W\x82\xCC\x92\x86\x82\xC5\x8F"
    "d\x82\xC8\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B"};
// Follows kIdLineText and has no mark of its own.
constexpr Phrase kIdLineText2 = {
    "# 注意: "
    "番号や日付のある行がないので、本文の行にしました。同じ本文の記事があると、更新はそこで止まりま"
    "す。",
    "# \x92\x8D\x88\xD3: "
    "\x94\xD4\x8D\x86\x82\xE2\x93\xFA\x95t\x82\xCC\x82\xA0\x82\xE9\x8Ds\x82\xAA\x82\xC8\x82\xA2\x82"
    "\xCC\x82\xC5\x81"
    "A\x96{\x95\xB6\x82\xCC\x8Ds\x82\xC9\x82\xB5\x82\xDC\x82\xB5\x82\xBD\x81"
    "B\x93\xAF\x82\xB6\x96{\x95\xB6\x82\xCC\x8BL\x8E\x96\x82\xAA\x82\xA0\x82\xE9\x82\xC6\x81"
    "A\x8DX\x90V\x82\xCD\x82\xBB\x82\xB1\x82\xC5\x8E~\x82\xDC\x82\xE8\x82\xDC\x82\xB7\x81"
    "B"};
constexpr Phrase kIdLineShared = {
    "# 同じ記事はどのページでも同じ行です (%1 件で確かめました)。",
    "# "
    "\x93\xAF\x82\xB6\x8BL\x8E\x96\x82\xCD\x82\xC7\x82\xCC\x83y\x81["
    "\x83W\x82\xC5\x82\xE0\x93\xAF\x82\xB6\x8Ds\x82\xC5\x82\xB7 (%1 "
    "\x8C\x8F\x82\xC5\x8Am\x82\xA9\x82\xDF\x82\xDC\x82\xB5\x82\xBD)\x81"
    "B"};
// Fetched through Text and joined with the sample line by the caller, so a "%1" inside the sample
// is left as it is.
constexpr Phrase kExample = {"# 例: ", "# \x97\xE1: "};
// The first mark is a line number within the post, the second a number of lines.
constexpr Phrase kDropped = {
    "# 残す行数・削る行数: 記事の %1 行目から %2 "
    "行は、どの記事でも同じ位置にあるフォームかボタンなので削ります。",
    "# \x8E"
    "c\x82\xB7\x8Ds\x90\x94\x81"
    "E\x8D\xED\x82\xE9\x8Ds\x90\x94: \x8BL\x8E\x96\x82\xCC %1 \x8Ds\x96\xDA\x82\xA9\x82\xE7 %2 "
    "\x8Ds\x82\xCD\x81"
    "A\x82\xC7\x82\xCC\x8BL\x8E\x96\x82\xC5\x82\xE0\x93\xAF\x82\xB6\x88\xCA\x92u\x82\xC9\x82\xA0"
    "\x82\xE9\x83t\x83H\x81[\x83\x80\x82\xA9\x83{\x83^"
    "\x83\x93\x82\xC8\x82\xCC\x82\xC5\x8D\xED\x82\xE8\x82\xDC\x82\xB7\x81"
    "B"};
constexpr Phrase kKeptAll = {
    "# 残す行数・削る行数: どの記事でも同じ位置にあるフォームやボタンがないので、全部残します。",
    "# \x8E"
    "c\x82\xB7\x8Ds\x90\x94\x81"
    "E\x8D\xED\x82\xE9\x8Ds\x90\x94: "
    "\x82\xC7\x82\xCC\x8BL\x8E\x96\x82\xC5\x82\xE0\x93\xAF\x82\xB6\x88\xCA\x92u\x82\xC9\x82\xA0\x82"
    "\xE9\x83t\x83H\x81[\x83\x80\x82\xE2\x83{\x83^"
    "\x83\x93\x82\xAA\x82\xC8\x82\xA2\x82\xCC\x82\xC5\x81"
    "A\x91S\x95\x94\x8E"
    "c\x82\xB5\x82\xDC\x82\xB7\x81"
    "B"};
constexpr Phrase kReplacement = {
    "# 置き換え文字列: 削った行の代わりには何も書きません。",
    "# \x92u\x82\xAB\x8A\xB7\x82\xA6\x95\xB6\x8E\x9A\x97\xF1: "
    "\x8D\xED\x82\xC1\x82\xBD\x8Ds\x82\xCC\x91\xE3\x82\xED\x82\xE8\x82\xC9\x82\xCD\x89\xBD\x82\xE0"
    "\x8F\x91\x82\xAB\x82\xDC\x82\xB9\x82\xF1\x81"
    "B"};
constexpr Phrase kEndBlock = {
    "# 終わりの行: 最後の記事の後の行です。記事の中にはこの並びはありません。",
    "# \x8FI\x82\xED\x82\xE8\x82\xCC\x8Ds: "
    "\x8D\xC5\x8C\xE3\x82\xCC\x8BL\x8E\x96\x82\xCC\x8C\xE3\x82\xCC\x8Ds\x82\xC5\x82\xB7\x81"
    "B\x8BL\x8E\x96\x82\xCC\x92\x86\x82\xC9\x82\xCD\x82\xB1\x82\xCC\x95\xC0\x82\xD1\x82\xCD\x82\xA0"
    "\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
    "B"};
constexpr Phrase kNoReplacement = {
    "# 置き換え文字列: 削る行がないので空です。",
    "# \x92u\x82\xAB\x8A\xB7\x82\xA6\x95\xB6\x8E\x9A\x97\xF1: "
    "\x8D\xED\x82\xE9\x8Ds\x82\xAA\x82\xC8\x82\xA2\x82\xCC\x82\xC5\x8B\xF3\x82\xC5\x82\xB7\x81"
    "B"};
constexpr Phrase kEndBlockSame = {
    "# どのページでも同じです。",
    "# \x82\xC7\x82\xCC\x83y\x81[\x83W\x82\xC5\x82\xE0\x93\xAF\x82\xB6\x82\xC5\x82\xB7\x81"
    "B"};
constexpr Phrase kFooter = {"# フッター: 記事一覧の後で閉じられる HTML の要素を閉じます。",
                            "# \x83t\x83"
                            "b\x83^\x81[: "
                            "\x8BL\x8E\x96\x88\xEA\x97\x97\x82\xCC\x8C\xE3\x82\xC5\x95\xC2\x82\xB6"
                            "\x82\xE7\x82\xEA\x82\xE9 HTML \x82\xCC\x97v\x91"
                            "f\x82\xF0\x95\xC2\x82\xB6\x82\xDC\x82\xB7\x81"
                            "B"};
constexpr Phrase kHeadForm = {
    "# ページ先頭の行数: 最初の記事の前の %1 行を写します。投稿フォームから後は写しません。",
    "# \x83y\x81[\x83W\x90\xE6\x93\xAA\x82\xCC\x8Ds\x90\x94: "
    "\x8D\xC5\x8F\x89\x82\xCC\x8BL\x8E\x96\x82\xCC\x91O\x82\xCC %1 "
    "\x8Ds\x82\xF0\x8E\xCA\x82\xB5\x82\xDC\x82\xB7\x81"
    "B\x93\x8A\x8D"
    "e\x83t\x83H\x81["
    "\x83\x80\x82\xA9\x82\xE7\x8C\xE3\x82\xCD\x8E\xCA\x82\xB5\x82\xDC\x82\xB9\x82\xF1\x81"
    "B"};
constexpr Phrase kHead = {"# ページ先頭の行数: 最初の記事の前の %1 行を写します。",
                          "# \x83y\x81[\x83W\x90\xE6\x93\xAA\x82\xCC\x8Ds\x90\x94: "
                          "\x8D\xC5\x8F\x89\x82\xCC\x8BL\x8E\x96\x82\xCC\x91O\x82\xCC %1 "
                          "\x8Ds\x82\xF0\x8E\xCA\x82\xB5\x82\xDC\x82\xB7\x81"
                          "B"};
constexpr Phrase kAfterForm = {
    "# ヘッダーの後の文字列: 投稿フォームの後、最初の記事までの行です。",
    "# \x83w\x83"
    "b\x83_\x81[\x82\xCC\x8C\xE3\x82\xCC\x95\xB6\x8E\x9A\x97\xF1: \x93\x8A\x8D"
    "e\x83t\x83H\x81[\x83\x80\x82\xCC\x8C\xE3\x81"
    "A\x8D\xC5\x8F\x89\x82\xCC\x8BL\x8E\x96\x82\xDC\x82\xC5\x82\xCC\x8Ds\x82\xC5\x82\xB7\x81"
    "B"};
constexpr Phrase kAfterNone = {
    "# ヘッダーの後の文字列: なし。写したページ先頭のすぐ後に記事が入ります。",
    "# \x83w\x83"
    "b\x83_\x81[\x82\xCC\x8C\xE3\x82\xCC\x95\xB6\x8E\x9A\x97\xF1: \x82\xC8\x82\xB5\x81"
    "B\x8E\xCA\x82\xB5\x82\xBD\x83y\x81["
    "\x83W\x90\xE6\x93\xAA\x82\xCC\x82\xB7\x82\xAE\x8C\xE3\x82\xC9\x8BL\x8E\x96\x82\xAA\x93\xFC\x82"
    "\xE8\x82\xDC\x82\xB7\x81"
    "B"};

// Looks the id up in the shared key table. An id without an entry there gives an empty key, so
// every id passed to Setting needs one.
std::string_view KeyOf(ProfileKeyId id, bool utf8)
{
    for (const ProfileKey& key : kProfileKeys) {
        if (key.id == id) {
            return utf8 ? key.utf8 : key.shiftJis;
        }
    }
    return {};
}

// Builds the file in memory, in an encoding fixed at construction. Text is only ever appended, so
// the order of the calls is the order of the lines.
class ProfileText {
public:
    explicit ProfileText(bool utf8) : utf8_(utf8)
    {
        // The signature has to be in place before the first line is appended; each encoding has
        // its own constant.
        text_ = utf8 ? kNamedProfileFileSignatureUtf8 : kNamedProfileFileSignature;
    }

    // A mark whose value is not given is replaced by nothing, and a value without a mark is
    // ignored. "%2" is searched for after "%1" has been filled, so the first value must not
    // contain "%2"; the callers pass numbers and lists of numbers.
    void Comment(const Phrase& phrase, std::string_view first = {}, std::string_view second = {})
    {
        std::string line(utf8_ ? phrase.utf8 : phrase.shiftJis);
        Fill(line, "%1", first);
        Fill(line, "%2", second);
        Line(line);
    }

    // An empty value ends the line at the equals sign, without a trailing space: "key =" as
    // against "key = 5". The value is written as it stands, with no quoting or escaping.
    void Setting(ProfileKeyId id, std::string_view value)
    {
        std::string line(KeyOf(id, utf8_));
        line += value.empty() ? " =" : " = ";
        line += value;
        Line(line);
    }

    // The temporary string lives until the inner call returns, which is long enough because that
    // call copies the characters into its line.
    void Setting(ProfileKeyId id, std::int64_t value) { Setting(id, std::to_string(value)); }

    void Line(std::string_view line)
    {
        text_ += line;
        // A bare line feed ends the line on every platform.
        text_ += '\n';
    }

    std::string_view Text(const Phrase& phrase) const
    {
        return utf8_ ? phrase.utf8 : phrase.shiftJis;
    }

    // The reference is good only as long as this object, so a caller that outlives it needs a
    // copy.
    const std::string& Done() const { return text_; }

private:
    static void Fill(std::string& line, std::string_view mark, std::string_view value)
    {
        // Only the first occurrence is replaced, so a phrase can use each mark once.
        const std::size_t at = line.find(mark);
        if (at != std::string::npos) {
            line.replace(at, mark.size(), value);
        }
    }

    bool utf8_;
    std::string text_;
};

}  // namespace

// Appends to `bytes` without clearing it, so the caller should pass an empty string to get the
// page alone. When a read fails midway, the blocks read before it stay in the string; only
// PageRead::Read means that the content is whole.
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
        // Zero is the end of the file. A block that is merely shorter than asked for is not, and
        // the loop goes on.
        if (got == 0) {
            return PageRead::Read;
        }
        bytes.append(block, static_cast<std::size_t>(got));
    }
}

// Every optional comment depends on the reasons in the suggestion, while the settings are written
// in all cases, apart from the end block, which has one line for each of its entries.
std::string SuggestedProfileFile(const ProfileSuggestion& s, SuggestedBy madeBy)
{
    ProfileText out(s.utf8);
    const SuggestionReasons& why = s.reasons;
    out.Comment(madeBy == SuggestedBy::CommandLine ? kMadeFrom : kMadeInDialog,
                std::to_string(why.pagesCompared));
    if (why.pagesCompared == 1) {
        out.Comment(kOnePage);
    }
    // The section's name; a page without a title gets a general word in the file's own encoding.
    out.Line("[" + (s.title.empty() ? std::string(out.Text(kBoard)) : s.title) + "]");

    std::string counts;
    // Counts of 20, 20 and 7 become "20, 20, 7": the separator is put in front of each number
    // except the first.
    for (const std::int64_t count : why.postCounts) {
        counts += (counts.empty() ? "" : ", ") + std::to_string(count);
    }
    out.Comment(kMarker, counts);
    out.Setting(ProfileKeyId::PostMarker, s.postMarker);

    std::string positions;
    for (const std::int32_t line : s.idLines) {
        positions += (positions.empty() ? "" : ", ") + std::to_string(line);
    }
    if (why.idLineHasDigits) {
        out.Comment(kIdLine, positions);
    } else {
        // Without digits the line was chosen from the post's text, so the second comment warns
        // that posts with equal text stop an update.
        out.Comment(kIdLineText, positions);
        out.Comment(kIdLineText2);
    }
    // With no post seen on more than one page there is nothing to back this statement, so it is
    // left out.
    if (why.postsOnSeveralPages > 0) {
        out.Comment(kIdLineShared, std::to_string(why.postsOnSeveralPages));
    }
    out.Line(std::string(out.Text(kExample)) + why.sampleIdLine);
    out.Setting(ProfileKeyId::IdLineNumber, positions);

    if (why.formsDropped) {
        out.Comment(kDropped, std::to_string(s.keptLines + 2), std::to_string(s.droppedLines));
    } else {
        out.Comment(kKeptAll);
    }
    out.Setting(ProfileKeyId::KeptLines, s.keptLines);
    out.Setting(ProfileKeyId::DroppedLines, s.droppedLines);
    // Chosen by the same flag as the comment on the dropped lines, so that the two agree.
    out.Comment(why.formsDropped ? kReplacement : kNoReplacement);
    out.Setting(ProfileKeyId::ReplacementText, s.replacementText);

    out.Comment(kEndBlock);
    // One page cannot show that the end block is the same everywhere, so this needs at least two.
    if (why.pagesCompared > 1) {
        out.Comment(kEndBlockSame);
    }
    // The key is repeated for each line of the block, and the order of the entries is the order in
    // the file.
    for (const std::string& line : s.endBlockLines) {
        out.Setting(ProfileKeyId::EndBlockLine, line);
    }
    out.Comment(kFooter);
    out.Setting(ProfileKeyId::FooterText, s.footerText);
    // The flag changes only the wording; the number in the comment is the one stored in the
    // setting below it.
    out.Comment(why.headFormLeftOut ? kHeadForm : kHead, std::to_string(s.pageHeaderLines));
    out.Setting(ProfileKeyId::PageHeaderLines, s.pageHeaderLines);
    // Decided by the text itself, so the comment says that there is none exactly when the setting
    // is empty.
    out.Comment(s.afterHeaderText.empty() ? kAfterNone : kAfterForm);
    out.Setting(ProfileKeyId::AfterHeaderText, s.afterHeaderText);
    // Returned by value, so the text is copied out before `out` is destroyed.
    return out.Done();
}

}  // namespace tarvoli
