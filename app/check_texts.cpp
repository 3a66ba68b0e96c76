/*
 * Turns what the profile check and the page check found into the Japanese sentences shown to the
 * user. The functions keep no state and read no files: callers pass in the finished findings,
 * along with any page or profile text already decoded for display. Profile findings are worded one
 * at a time, while a page's results go through a fixed order of tests that stops at the first
 * problem. The page summary shows a post count only when that order yields nothing.
 */
#include "app/check_texts.h"

#include <cstdio>

namespace tarvoli {

namespace {

// The Unicode code point of the one character that `utf8` holds, or 0.
unsigned CodePointOf(std::string_view utf8)
{
    // An empty text or a single byte gives 0, which the caller takes as "no character reference to
    // offer".
    if (utf8.size() < 2) {
        return 0;
    }
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(utf8[i]); };
    if (utf8.size() == 2) {
        return ((byte(0) & 0x1Fu) << 6) | (byte(1) & 0x3Fu);
    }
    // Three bytes carry 4, 6 and 6 bits: E8 A1 A8 gives 0x8000 + 0x840 + 0x28 = 0x8868, which is
    // 34920.
    return ((byte(0) & 0x0Fu) << 12) | ((byte(1) & 0x3Fu) << 6) | (byte(2) & 0x3Fu);
}

}  // namespace

std::string CheckLineText(std::int64_t line)
{
    // Lines count from 1, so 0 or less stands for a finding at the end of the file.
    return line > 0 ? std::to_string(line) + " 行目" : "ファイルの終わり";
}

// `shownCharacter` is used for BackslashInCharacter alone; the other problems ignore it.
std::string ProfileProblemText(const ProfileFinding& finding, std::string_view shownCharacter)
{
    switch (finding.problem) {
        case ProfileProblem::NoteAfterNumber:
            return "1 つ目か 2 つ目の数の後に文字があります。3 "
                   "つの数のうち、後ろに注記を書けるのは "
                   "3 つ目だけです。これより後の設定がずれて読まれています。";
        case ProfileProblem::NumberMissing:
            return "数がありません。0 として読みました。";
        case ProfileProblem::LineTooLong:
            return "255 バイト以上の行です。255 "
                   "バイトずつ別の行として読まれ、これより後の設定がずれます。";
        case ProfileProblem::BackslashInCharacter: {
            char hex[32];
            // The finding must hold both raw bytes here. The casts keep a byte such as 0x95 from
            // being sign-extended where char is signed, which would print as 0xFFFFFF95.
            std::snprintf(hex, sizeof hex, "0x%02X 0x%02X",
                          static_cast<unsigned char>(finding.bytes[0]),
                          static_cast<unsigned char>(finding.bytes[1]));
            const unsigned code = CodePointOf(shownCharacter);
            return "「" + std::string(shownCharacter) + "」(" + hex +
                   ") は 2 バイト目が \\ (0x5C) なので、改行に変わってしまいます。" +
                   (code != 0 ? "&#" + std::to_string(code) + "; と書くか、" : std::string()) +
                   "別の文字にしてください。";
        }
        case ProfileProblem::ArrowInText:
            return "\"-->\" があります。ログのヘッダー (HTML のコメント) "
                   "がそこで終わってしまいます。";
        case ProfileProblem::FooterEmpty:
            return "フッターが空です。更新のたびに「ログファイルにフッター文字列がないです。」で止"
                   "まります。";
        case ProfileProblem::FooterHasLineBreak:
            return "フッターに \\ (改行) があります。どの 1 行とも一致しないので、更新のたびに"
                   "「ログファイルにフッター文字列がないです。」で止まります。";
        case ProfileProblem::AfterHeaderNotEnded:
            return "ページの先頭の後の文字列が \\ "
                   "で終わっていません。フッターがその行に続いて書かれ、"
                   "更新できないログになります。";
        case ProfileProblem::TooManyEndBlockLines:
            return "終わりの行が " + std::to_string(finding.count) +
                   " 行あります。使われるのは 10 行までで、残りは読み飛ばされます。";
        case ProfileProblem::MarkerEmpty:
            return "記事の始まりが空です。ページのどの行も記事の始まりになってしまいます。";
        case ProfileProblem::EndBlockLineEmpty:
            return "終わりの行が空です。空の終わりの行はどの行にも当てはまり、記事がそこで"
                   "終わってしまいます。";
        case ProfileProblem::TooManyProfiles:
            return "掲示板情報が " + std::to_string(finding.count) +
                   " 個あります。読めるのは 50 個までです。";
    }
    // Reached only by a value that no case names; the switch has no default.
    return {};
}

std::string SharedIdLineProblem(const PageCheck& page, std::string_view shownIdLine)
{
    return std::to_string(page.sharedFirst) + " 番目と " + std::to_string(page.sharedSecond) +
           " 番目の記事は識別行が同じで、中身が違います (" + std::string(shownIdLine) +
           ")。2 つとも新しい記事なら、更新は何も書き込まずに止まります。";
}

std::string ShortPostsProblem(const PageCheck& page)
{
    std::string numbers;
    for (const std::int64_t post : page.shortPosts) {
        numbers += (numbers.empty() ? "" : ", ") + std::to_string(post);
    }
    return "識別行の前に終わる記事があります (" + numbers +
           " 番目)。識別行の番号が大きすぎるかもしれません。";
}

namespace {

// Posts 3 and 7 give "3, 7"; an empty list gives an empty text.
std::string NumbersOf(const std::vector<std::int64_t>& posts)
{
    std::string numbers;
    for (const std::int64_t post : posts) {
        numbers += (numbers.empty() ? "" : ", ") + std::to_string(post);
    }
    return numbers;
}

}  // namespace

std::string PostsWithoutIdentityProblem(const PageCheck& page)
{
    return "識別行の始まりの行がない記事があります (" + NumbersOf(page.postsWithoutIdentity) +
           " 番目)。どの記事か見分けられないので、更新はその記事を追加しません。";
}

std::string DroppedIdentityProblem(const PageCheck& page)
{
    return "識別行が削る行の始まりで始まる記事があります (" + NumbersOf(page.droppedIdentityPosts) +
           " 番目)。識別行は削られずにログに残ります。";
}

// Tells one problem at most, so a page with both a shared identity line and short posts reports
// just the shared line until that is resolved. Reordering the tests changes which message the user
// sees.
std::optional<std::string> FirstPageProblem(const PageCheck& page, bool withHead,
                                            std::string_view shownSharedIdLine)
{
    if (!page.opened) {
        return std::string(kPageNotOpened);
    }
    if (page.postCount == 0) {
        return std::string(kNoPostMarkerOnPage);
    }
    // The second post's number doubles as the flag: 0 means no such pair.
    if (page.sharedSecond != 0) {
        return SharedIdLineProblem(page, shownSharedIdLine);
    }
    if (!page.shortPosts.empty()) {
        return ShortPostsProblem(page);
    }
    if (!page.postsWithoutIdentity.empty()) {
        return PostsWithoutIdentityProblem(page);
    }
    if (!page.droppedIdentityPosts.empty()) {
        return DroppedIdentityProblem(page);
    }
    if (page.endBlockAt == 0) {
        return std::string(kNoEndBlockOnPage);
    }
    // The head counts only when the caller asks for it, as the page summary does.
    if (withHead && !page.headComplete) {
        return std::string(kPageHeadTooShort);
    }
    return std::nullopt;
}

}  // namespace tarvoli
