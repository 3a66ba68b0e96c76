#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "formats/board_profile.h"
#include "formats/line_buffer.h"
#include "formats/profile_file_fault.h"

namespace tarvoli {

// The setting a key names.
enum class ProfileKeyId {
    PostMarker,
    IdLineNumber,
    KeptLines,
    DroppedLines,
    ReplacementText,
    EndBlockLine,
    FooterText,
    PageHeaderLines,
    AfterHeaderText,
    IdentityLineStart,
    DropLineStart,
    LetterCase,
    Replies,
    ReplyStart,
    ReplyEnd,
    NumberBefore,
    DateBefore,
    ReplyHeading,
    BeforeReply,
    AfterReply,
    PostOrder,
    HiddenStart,
    CutMark,
    ThreadBefore,
    PostBoundary,
    ReplyBoundary,
};

// How a key's value is written, and so which reader reads it.
enum class SettingKind {
    Text,     // one text, stored with a line feed
    Number,   // a decimal number of digits alone, at least the key's minimum
    Numbers,  // 識別行: one number, or several between commas
    Texts,    // one line per entry, in order, up to what the profile holds
    Choice,   // one of two words, the first setting the flag
};

// The two words of a Choice, in either spelling: `on` sets its flag, `off` clears it.
struct ChoiceWords {
    std::string_view onUtf8;
    std::string_view onShiftJis;
    std::string_view offUtf8;
    std::string_view offShiftJis;
};

// The part of a BoardProfile a key fills: its texts or numbers, and how many are in use
// where it has several.
struct SettingSlots {
    std::span<LineBuffer> texts{};
    std::span<std::int32_t> numbers{};
    std::int32_t* number = nullptr;  // Number; the first of Numbers
    std::int32_t* count = nullptr;   // Texts and Numbers
    bool* flag = nullptr;            // Choice
};

struct ProfileKey {
    ProfileKeyId id;
    std::string_view utf8;      // the key in a UTF-8 file, and as messages and check name it
    std::string_view shiftJis;  // the key in a Shift-JIS file and in a log
    SettingKind kind;
    bool required;
    std::int32_t minimum;  // of a number
    // What a key left out reads as, in UTF-8 (a text without its line feed).
    std::string_view byDefault;
    // The version of the type-2 log header that first holds the key; 0 for none. A version's
    // lines never change: a new key goes into a later version.
    int logVersion;
    // The fields of a profile that the key fills, and that a log of type 2 is written from.
    SettingSlots (*slots)(BoardProfile& profile);
    std::optional<ProfileFault> tooMany;  // of Texts and Numbers, past what the profile holds
    ChoiceWords words{};                  // of a Choice
};

// The values of 大文字小文字.
inline constexpr std::string_view kIgnoreCaseUtf8 =
    "\xE5\x8C\xBA\xE5\x88\xA5\xE3\x81\x97\xE3\x81\xAA\xE3\x81\x84";  // 区別しない
inline constexpr std::string_view kIgnoreCaseShiftJis = "\x8B\xE6\x95\xCA\x82\xB5\x82\xC8\x82\xA2";
inline constexpr std::string_view kMatchCaseUtf8 =
    "\xE5\x8C\xBA\xE5\x88\xA5\xE3\x81\x99\xE3\x82\x8B";  // 区別する
inline constexpr std::string_view kMatchCaseShiftJis = "\x8B\xE6\x95\xCA\x82\xB7\x82\xE9";
// The values of 返信: each reply a post of its own, or none read.
inline constexpr std::string_view kPerPostUtf8 =
    "\xE8\xA8\x98\xE4\xBA\x8B\xE3\x81\x94\xE3\x81\xA8";  // 記事ごと
inline constexpr std::string_view kPerPostShiftJis = "\x8B\x4C\x8E\x96\x82\xB2\x82\xC6";
inline constexpr std::string_view kNoReplyRuleUtf8 = "\xE3\x81\xAA\xE3\x81\x97";  // なし
inline constexpr std::string_view kNoReplyRuleShiftJis = "\x82\xC8\x82\xB5";
// The values of 記事の順.
inline constexpr std::string_view kByNumberUtf8 = "\xE7\x95\xAA\xE5\x8F\xB7\xE9\xA0\x86";  // 番号順
inline constexpr std::string_view kByNumberShiftJis = "\x94\xD4\x8D\x86\x8F\x87";
inline constexpr std::string_view kAsSeenUtf8 =
    "\xE8\xA6\x8B\xE3\x81\x88\xE3\x81\x9F\xE9\xA0\x86";  // 見えた順
inline constexpr std::string_view kAsSeenShiftJis = "\x8C\xA9\x82\xA6\x82\xBD\x8F\x87";
// What 返信の見出し holds for the parent's number.
inline constexpr std::string_view kParentNumberShiftJis =
    "\x25\x90\x65\x94\xD4\x8D\x86\x25";  // %親番号%
inline constexpr std::string_view kParentNumberUtf8 =
    "\x25\xE8\xA6\xAA\xE7\x95\xAA\xE5\x8F\xB7\x25";

// The values of 記事の区切り.
inline constexpr std::string_view kInLinesUtf8 =
    "\xE8\xA1\x8C\xE3\x81\xAE\xE4\xB8\xAD\xE3\x81\xA7\xE3\x82\x82";  // 行の中でも
inline constexpr std::string_view kInLinesShiftJis = "\x8D\x73\x82\xCC\x92\x86\x82\xC5\x82\xE0";
inline constexpr std::string_view kAtLineStartsUtf8 =
    "\xE8\xA1\x8C\xE3\x81\xAE\xE5\xA7\x8B\xE3\x81\xBE\xE3\x82\x8A\xE3\x81\xA0\xE3\x81\x91";  // 行の始まりだけ
inline constexpr std::string_view kAtLineStartsShiftJis =
    "\x8D\x73\x82\xCC\x8E\x6E\x82\xDC\x82\xE8\x82\xBE\x82\xAF";

// Every setting a profile holds by name, one row a key, in the order of a profile file's
// documentation, of messages and of a log of type 2.
inline constexpr std::array<ProfileKey, 26> kProfileKeys = {{
    {ProfileKeyId::PostMarker,
     "\xE8\xA8\x98\xE4\xBA\x8B\xE3\x81\xAE\xE5\xA7\x8B\xE3\x81\xBE\xE3\x82\x8A",
     "\x8B\x4C\x8E\x96\x82\xCC\x8E\x6E\x82\xDC\x82\xE8",  // 記事の始まり
     SettingKind::Text, true, 0, "", 1,
     [](BoardProfile& p) {
         return SettingSlots{{&p.postMarker, 1}};
     },
     std::nullopt},
    {ProfileKeyId::IdLineNumber, "\xE8\xAD\x98\xE5\x88\xA5\xE8\xA1\x8C",
     "\x8E\xAF\x95\xCA\x8D\x73",  // 識別行
     SettingKind::Numbers, true, 1, "", 1,
     [](BoardProfile& p) {
         return SettingSlots{{}, p.rule.lineNumbers, &p.idLineNumber, &p.rule.lineCount};
     },
     ProfileFault::TooManyIdentityLines},
    {ProfileKeyId::KeptLines, "\xE6\xAE\x8B\xE3\x81\x99\xE8\xA1\x8C\xE6\x95\xB0",
     "\x8E\x63\x82\xB7\x8D\x73\x90\x94",  // 残す行数
     SettingKind::Number, false, 0, "0", 1,
     [](BoardProfile& p) {
         return SettingSlots{{}, {}, &p.keptLines};
     },
     std::nullopt},
    {ProfileKeyId::DroppedLines, "\xE5\x89\x8A\xE3\x82\x8B\xE8\xA1\x8C\xE6\x95\xB0",
     "\x8D\xED\x82\xE9\x8D\x73\x90\x94",  // 削る行数
     SettingKind::Number, false, 0, "0", 1,
     [](BoardProfile& p) {
         return SettingSlots{{}, {}, &p.droppedLines};
     },
     std::nullopt},
    {ProfileKeyId::ReplacementText,
     "\xE7\xBD\xAE\xE3\x81\x8D\xE6\x8F\x9B\xE3\x81\x88\xE6\x96\x87\xE5\xAD\x97\xE5\x88\x97",
     "\x92\x75\x82\xAB\x8A\xB7\x82\xA6\x95\xB6\x8E\x9A\x97\xF1",  // 置き換え文字列
     SettingKind::Text, false, 0, "", 1,
     [](BoardProfile& p) {
         return SettingSlots{{&p.replacementText, 1}};
     },
     std::nullopt},
    {ProfileKeyId::EndBlockLine, "\xE7\xB5\x82\xE3\x82\x8F\xE3\x82\x8A\xE3\x81\xAE\xE8\xA1\x8C",
     "\x8F\x49\x82\xED\x82\xE8\x82\xCC\x8D\x73",  // 終わりの行
     SettingKind::Texts, true, 0, "", 1,
     [](BoardProfile& p) {
         return SettingSlots{p.endBlockLines, {}, nullptr, &p.endBlockCount};
     },
     ProfileFault::TooManyEndBlockLines},
    {ProfileKeyId::FooterText, "\xE3\x83\x95\xE3\x83\x83\xE3\x82\xBF\xE3\x83\xBC",
     "\x83\x74\x83\x62\x83\x5E\x81\x5B",  // フッター
     SettingKind::Text, true, 0, "", 1,
     [](BoardProfile& p) {
         return SettingSlots{{&p.footerText, 1}};
     },
     std::nullopt},
    {ProfileKeyId::PageHeaderLines,
     "\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8\xE5\x85\x88\xE9\xA0\xAD\xE3\x81\xAE\xE8\xA1\x8C\xE6\x95"
     "\xB0",
     "\x83\x79\x81\x5B\x83\x57\x90\xE6\x93\xAA\x82\xCC\x8D\x73\x90\x94",  // ページ先頭の行数
     SettingKind::Number, false, 0, "0", 0,
     [](BoardProfile& p) {
         return SettingSlots{{}, {}, &p.pageHeaderLines};
     },
     std::nullopt},
    {ProfileKeyId::AfterHeaderText,
     "\xE3\x83\x98\xE3\x83\x83\xE3\x83\x80\xE3\x83\xBC\xE3\x81\xAE\xE5\xBE\x8C\xE3\x81\xAE\xE6\x96"
     "\x87\xE5\xAD\x97\xE5\x88\x97",
     "\x83\x77\x83\x62\x83\x5F\x81\x5B\x82\xCC\x8C\xE3\x82\xCC\x95\xB6\x8E\x9A\x97\xF1",
     // ヘッダーの後の文字列
     SettingKind::Text, false, 0, "", 0,
     [](BoardProfile& p) {
         return SettingSlots{{&p.afterHeaderText, 1}};
     },
     std::nullopt},
    {ProfileKeyId::IdentityLineStart,
     "\xE8\xAD\x98\xE5\x88\xA5\xE8\xA1\x8C\xE3\x81\xAE\xE5\xA7\x8B\xE3\x81\xBE\xE3\x82\x8A",
     "\x8E\xAF\x95\xCA\x8D\x73\x82\xCC\x8E\x6E\x82\xDC\x82\xE8",  // 識別行の始まり
     SettingKind::Texts, false, 0, "", 1,
     [](BoardProfile& p) {
         return SettingSlots{p.rule.lineStarts, {}, nullptr, &p.rule.startCount};
     },
     ProfileFault::TooManyIdentityLines},
    {ProfileKeyId::DropLineStart,
     "\xE5\x89\x8A\xE3\x82\x8B\xE8\xA1\x8C\xE3\x81\xAE\xE5\xA7\x8B\xE3\x81\xBE\xE3\x82\x8A",
     "\x8D\xED\x82\xE9\x8D\x73\x82\xCC\x8E\x6E\x82\xDC\x82\xE8",  // 削る行の始まり
     SettingKind::Texts, false, 0, "", 1,
     [](BoardProfile& p) {
         return SettingSlots{p.rule.dropStarts, {}, nullptr, &p.rule.dropStartCount};
     },
     ProfileFault::TooManyDropStarts},
    {ProfileKeyId::LetterCase,
     "\xE5\xA4\xA7\xE6\x96\x87\xE5\xAD\x97\xE5\xB0\x8F\xE6\x96\x87\xE5\xAD\x97",
     "\x91\xE5\x95\xB6\x8E\x9A\x8F\xAC\x95\xB6\x8E\x9A",  // 大文字小文字
     SettingKind::Choice,
     false,
     0,
     kMatchCaseUtf8,
     1,
     [](BoardProfile& p) {
         return SettingSlots{{}, {}, nullptr, nullptr, &p.rule.ignoreCase};
     },
     std::nullopt,
     {kIgnoreCaseUtf8, kIgnoreCaseShiftJis, kMatchCaseUtf8, kMatchCaseShiftJis}},
    // Version 1 holds 返信 only as なし.
    {ProfileKeyId::Replies,
     "\xE8\xBF\x94\xE4\xBF\xA1",
     "\x95\xD4\x90\x4D",  // 返信
     SettingKind::Choice,
     false,
     0,
     kNoReplyRuleUtf8,
     1,
     [](BoardProfile& p) {
         return SettingSlots{{}, {}, nullptr, nullptr, &p.replies.perPost};
     },
     std::nullopt,
     {kPerPostUtf8, kPerPostShiftJis, kNoReplyRuleUtf8, kNoReplyRuleShiftJis}},
    {ProfileKeyId::ReplyStart,
     "\xE8\xBF\x94\xE4\xBF\xA1\xE3\x81\xAE\xE5\xA7\x8B\xE3\x81\xBE\xE3\x82\x8A",
     "\x95\xD4\x90\x4D\x82\xCC\x8E\x6E\x82\xDC\x82\xE8",  // 返信の始まり
     SettingKind::Text, false, 0, "", 2,
     [](BoardProfile& p) {
         return SettingSlots{{&p.replies.replyStart, 1}};
     },
     std::nullopt},
    {ProfileKeyId::ReplyEnd,
     "\xE8\xBF\x94\xE4\xBF\xA1\xE3\x81\xAE\xE7\xB5\x82\xE3\x82\x8F\xE3\x82\x8A",
     "\x95\xD4\x90\x4D\x82\xCC\x8F\x49\x82\xED\x82\xE8",  // 返信の終わり
     SettingKind::Text, false, 0, "", 2,
     [](BoardProfile& p) {
         return SettingSlots{{&p.replies.replyEnd, 1}};
     },
     std::nullopt},
    {ProfileKeyId::NumberBefore,
     "\xE8\xA8\x98\xE4\xBA\x8B\xE7\x95\xAA\xE5\x8F\xB7\xE3\x81\xAE\xE5\x89\x8D",
     "\x8B\x4C\x8E\x96\x94\xD4\x8D\x86\x82\xCC\x91\x4F",  // 記事番号の前
     SettingKind::Text, false, 0, "", 2,
     [](BoardProfile& p) {
         return SettingSlots{{&p.replies.numberBefore, 1}};
     },
     std::nullopt},
    {ProfileKeyId::DateBefore,
     "\xE8\xA8\x98\xE4\xBA\x8B\xE6\x97\xA5\xE6\x99\x82\xE3\x81\xAE\xE5\x89\x8D",
     "\x8B\x4C\x8E\x96\x93\xFA\x8E\x9E\x82\xCC\x91\x4F",  // 記事日時の前
     SettingKind::Text, false, 0, "", 2,
     [](BoardProfile& p) {
         return SettingSlots{{&p.replies.dateBefore, 1}};
     },
     std::nullopt},
    {ProfileKeyId::ReplyHeading,
     "\xE8\xBF\x94\xE4\xBF\xA1\xE3\x81\xAE\xE8\xA6\x8B\xE5\x87\xBA\xE3\x81\x97",
     "\x95\xD4\x90\x4D\x82\xCC\x8C\xA9\x8F\x6F\x82\xB5",  // 返信の見出し
     SettingKind::Text, false, 0, "", 2,
     [](BoardProfile& p) {
         return SettingSlots{{&p.replies.heading, 1}};
     },
     std::nullopt},
    {ProfileKeyId::BeforeReply,
     "\xE8\xBF\x94\xE4\xBF\xA1\xE3\x81\xAE\xE5\x89\x8D\xE3\x81\xAE\xE6\x96\x87\xE5\xAD\x97\xE5\x88"
     "\x97",
     "\x95\xD4\x90\x4D\x82\xCC\x91\x4F\x82\xCC\x95\xB6\x8E\x9A\x97\xF1",  // 返信の前の文字列
     SettingKind::Text, false, 0, "", 2,
     [](BoardProfile& p) {
         return SettingSlots{{&p.replies.beforeReply, 1}};
     },
     std::nullopt},
    {ProfileKeyId::AfterReply,
     "\xE8\xBF\x94\xE4\xBF\xA1\xE3\x81\xAE\xE5\xBE\x8C\xE3\x81\xAE\xE6\x96\x87\xE5\xAD\x97\xE5\x88"
     "\x97",
     "\x95\xD4\x90\x4D\x82\xCC\x8C\xE3\x82\xCC\x95\xB6\x8E\x9A\x97\xF1",  // 返信の後の文字列
     SettingKind::Text, false, 0, "", 2,
     [](BoardProfile& p) {
         return SettingSlots{{&p.replies.afterReply, 1}};
     },
     std::nullopt},
    {ProfileKeyId::PostOrder,
     "\xE8\xA8\x98\xE4\xBA\x8B\xE3\x81\xAE\xE9\xA0\x86",
     "\x8B\x4C\x8E\x96\x82\xCC\x8F\x87",  // 記事の順
     SettingKind::Choice,
     false,
     0,
     kAsSeenUtf8,
     2,
     [](BoardProfile& p) {
         return SettingSlots{{}, {}, nullptr, nullptr, &p.replies.byNumber};
     },
     std::nullopt,
     {kByNumberUtf8, kByNumberShiftJis, kAsSeenUtf8, kAsSeenShiftJis}},
    {ProfileKeyId::HiddenStart,
     "\xE7\x9C\x81\xE7\x95\xA5\xE3\x81\xAE\xE5\xA7\x8B\xE3\x81\xBE\xE3\x82\x8A",
     "\x8F\xC8\x97\xAA\x82\xCC\x8E\x6E\x82\xDC\x82\xE8",  // 省略の始まり
     SettingKind::Text, false, 0, "", 2,
     [](BoardProfile& p) {
         return SettingSlots{{&p.replies.hiddenStart, 1}};
     },
     std::nullopt},
    {ProfileKeyId::CutMark,
     "\xE6\x9C\xAC\xE6\x96\x87\xE7\x9C\x81\xE7\x95\xA5\xE3\x81\xAE\xE5\x8D\xB0",
     "\x96\x7B\x95\xB6\x8F\xC8\x97\xAA\x82\xCC\x88\xF3",  // 本文省略の印
     SettingKind::Text, false, 0, "", 2,
     [](BoardProfile& p) {
         return SettingSlots{{&p.replies.cutMark, 1}};
     },
     std::nullopt},
    {ProfileKeyId::ThreadBefore,
     "\xE3\x82\xB9\xE3\x83\xAC\xE3\x83\x83\xE3\x83\x89\xE7\x95\xAA\xE5\x8F\xB7\xE3\x81\xAE\xE5\x89"
     "\x8D",
     "\x83\x58\x83\x8C\x83\x62\x83\x68\x94\xD4\x8D\x86\x82\xCC\x91\x4F",  // スレッド番号の前
     SettingKind::Text, false, 0, "", 2,
     [](BoardProfile& p) {
         return SettingSlots{{&p.replies.threadBefore, 1}};
     },
     std::nullopt},
    {ProfileKeyId::PostBoundary,
     "\xE8\xA8\x98\xE4\xBA\x8B\xE3\x81\xAE\xE5\x8C\xBA\xE5\x88\x87\xE3\x82\x8A",
     "\x8B\x4C\x8E\x96\x82\xCC\x8B\xE6\x90\xD8\x82\xE8",  // 記事の区切り
     SettingKind::Choice,
     false,
     0,
     kAtLineStartsUtf8,
     2,
     [](BoardProfile& p) {
         return SettingSlots{{}, {}, nullptr, nullptr, &p.rule.postsInLines};
     },
     std::nullopt,
     {kInLinesUtf8, kInLinesShiftJis, kAtLineStartsUtf8, kAtLineStartsShiftJis}},
    {ProfileKeyId::ReplyBoundary,
     "\xE8\xBF\x94\xE4\xBF\xA1\xE3\x81\xAE\xE5\x8C\xBA\xE5\x88\x87\xE3\x82\x8A",
     "\x95\xD4\x90\x4D\x82\xCC\x8B\xE6\x90\xD8\x82\xE8",  // 返信の区切り
     SettingKind::Text, false, 0, "", 3,
     [](BoardProfile& p) {
         return SettingSlots{{&p.replies.boundary, 1}};
     },
     std::nullopt},
}};

// The row of `id`.
constexpr const ProfileKey& KeyOf(ProfileKeyId id)
{
    return kProfileKeys[static_cast<std::size_t>(id)];
}

// The rows are in the order of their ids.
static_assert([] {
    for (std::size_t k = 0; k < kProfileKeys.size(); ++k) {
        if (static_cast<std::size_t>(kProfileKeys[k].id) != k) {
            return false;
        }
    }
    return true;
}());

// The longest value of `key` that a log of type 2 holds on one line of at most 255 bytes,
// "key = value" and its line feed, the key in Shift-JIS.
inline constexpr std::size_t NamedValueMaxInLog(const ProfileKey& key)
{
    return kLineMax - key.shiftJis.size() - 4;
}

}  // namespace tarvoli
