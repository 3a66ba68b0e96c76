#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "formats/board_profile.h"
#include "formats/profile_file_fault.h"
#include "formats/text_reader.h"

namespace tarvoli {

struct ProfileFileSource;  // formats/profile_file.h

// "Tarvoli　掲示板情報ファイル 2\n" in Shift-JIS: a profile file whose profiles hold their
// settings by name, "[name]" opening each and "key = value" setting one.
inline constexpr std::string_view kNamedProfileFileSignature =
    "Tarvoli\x81\x40\x8C\x66\x8E\xA6\x94\xC2\x8F\xEE\x95\xF1\x83\x74\x83\x40\x83\x43\x83\x8B 2\n";
inline constexpr std::string_view kNamedProfileFileSignatureUtf8 =
    "Tarvoli\xE3\x80\x80\xE6\x8E\xB2\xE7\xA4\xBA\xE6\x9D\xBF\xE6\x83\x85\xE5\xA0\xB1"
    "\xE3\x83\x95\xE3\x82\xA1\xE3\x82\xA4\xE3\x83\xAB 2\n";

// The setting of a BoardProfile that a key sets.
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
};

struct ProfileKey {
    ProfileKeyId id;
    std::string_view utf8;      // the key in a UTF-8 file, and as messages name it
    std::string_view shiftJis;  // the key in a Shift-JIS file
    bool required;
    bool repeatable;  // one line per entry, in order, up to the setting's limit
    bool number;      // a decimal number of digits alone, at least `minimum`
    std::int32_t minimum;
};

// Every key of the format, in the order messages list them.
inline constexpr std::array<ProfileKey, 12> kProfileKeys = {{
    {ProfileKeyId::PostMarker,
     "\xE8\xA8\x98\xE4\xBA\x8B\xE3\x81\xAE\xE5\xA7\x8B\xE3\x81\xBE\xE3\x82\x8A",
     "\x8B\x4C\x8E\x96\x82\xCC\x8E\x6E\x82\xDC\x82\xE8", true, false, false, 0},  // 記事の始まり
    {ProfileKeyId::IdLineNumber, "\xE8\xAD\x98\xE5\x88\xA5\xE8\xA1\x8C", "\x8E\xAF\x95\xCA\x8D\x73",
     true, false, true, 1},  // 識別行
    {ProfileKeyId::KeptLines, "\xE6\xAE\x8B\xE3\x81\x99\xE8\xA1\x8C\xE6\x95\xB0",
     "\x8E\x63\x82\xB7\x8D\x73\x90\x94", false, false, true, 0},  // 残す行数
    {ProfileKeyId::DroppedLines, "\xE5\x89\x8A\xE3\x82\x8B\xE8\xA1\x8C\xE6\x95\xB0",
     "\x8D\xED\x82\xE9\x8D\x73\x90\x94", false, false, true, 0},  // 削る行数
    {ProfileKeyId::ReplacementText,
     "\xE7\xBD\xAE\xE3\x81\x8D\xE6\x8F\x9B\xE3\x81\x88\xE6\x96\x87\xE5\xAD\x97\xE5\x88\x97",
     "\x92\x75\x82\xAB\x8A\xB7\x82\xA6\x95\xB6\x8E\x9A\x97\xF1", false, false, false,
     0},  // 置き換え文字列
    {ProfileKeyId::EndBlockLine, "\xE7\xB5\x82\xE3\x82\x8F\xE3\x82\x8A\xE3\x81\xAE\xE8\xA1\x8C",
     "\x8F\x49\x82\xED\x82\xE8\x82\xCC\x8D\x73", true, true, false, 0},  // 終わりの行
    {ProfileKeyId::FooterText, "\xE3\x83\x95\xE3\x83\x83\xE3\x82\xBF\xE3\x83\xBC",
     "\x83\x74\x83\x62\x83\x5E\x81\x5B", true, false, false, 0},  // フッター
    {ProfileKeyId::PageHeaderLines,
     "\xE3\x83\x9A\xE3\x83\xBC\xE3\x82\xB8\xE5\x85\x88\xE9\xA0\xAD\xE3\x81\xAE\xE8\xA1\x8C\xE6\x95"
     "\xB0",
     "\x83\x79\x81\x5B\x83\x57\x90\xE6\x93\xAA\x82\xCC\x8D\x73\x90\x94", false, false, true,
     0},  // ページ先頭の行数
    {ProfileKeyId::AfterHeaderText,
     "\xE3\x83\x98\xE3\x83\x83\xE3\x83\x80\xE3\x83\xBC\xE3\x81\xAE\xE5\xBE\x8C\xE3\x81\xAE\xE6\x96"
     "\x87"
     "\xE5\xAD\x97\xE5\x88\x97",
     "\x83\x77\x83\x62\x83\x5F\x81\x5B\x82\xCC\x8C\xE3\x82\xCC\x95\xB6\x8E\x9A\x97\xF1", false,
     false, false, 0},  // ヘッダーの後の文字列
    {ProfileKeyId::IdentityLineStart,
     "\xE8\xAD\x98\xE5\x88\xA5\xE8\xA1\x8C\xE3\x81\xAE\xE5\xA7\x8B\xE3\x81\xBE\xE3\x82\x8A",
     "\x8E\xAF\x95\xCA\x8D\x73\x82\xCC\x8E\x6E\x82\xDC\x82\xE8", false, true, false,
     0},  // 識別行の始まり
    {ProfileKeyId::DropLineStart,
     "\xE5\x89\x8A\xE3\x82\x8B\xE8\xA1\x8C\xE3\x81\xAE\xE5\xA7\x8B\xE3\x81\xBE\xE3\x82\x8A",
     "\x8D\xED\x82\xE9\x8D\x73\x82\xCC\x8E\x6E\x82\xDC\x82\xE8", false, true, false,
     0},  // 削る行の始まり
    {ProfileKeyId::LetterCase,
     "\xE5\xA4\xA7\xE6\x96\x87\xE5\xAD\x97\xE5\xB0\x8F\xE6\x96\x87\xE5\xAD\x97",
     "\x91\xE5\x95\xB6\x8E\x9A\x8F\xAC\x95\xB6\x8E\x9A", false, false, false, 0},  // 大文字小文字
}};

// The values of 大文字小文字.
inline constexpr std::string_view kIgnoreCaseUtf8 =
    "\xE5\x8C\xBA\xE5\x88\xA5\xE3\x81\x97\xE3\x81\xAA\xE3\x81\x84";  // 区別しない
inline constexpr std::string_view kIgnoreCaseShiftJis = "\x8B\xE6\x95\xCA\x82\xB5\x82\xC8\x82\xA2";
inline constexpr std::string_view kMatchCaseUtf8 =
    "\xE5\x8C\xBA\xE5\x88\xA5\xE3\x81\x99\xE3\x82\x8B";  // 区別する
inline constexpr std::string_view kMatchCaseShiftJis = "\x8B\xE6\x95\xCA\x82\xB7\x82\xE9";

// The longest value of `key` that a log of type 2 holds on one line of at most 255 bytes,
// "key = value" and its line feed, the key in Shift-JIS.
inline constexpr std::size_t NamedValueMaxInLog(const ProfileKey& key)
{
    return kLineMax - key.shiftJis.size() - 4;
}

// The longest value or name: what one line of the other format holds before its line feed.
inline constexpr std::size_t kNamedValueMax = kLineMax - 1;

// Reads the profiles that follow the signature (line 1) into `table`, which holds none yet,
// and says in `source` where each setting stood. A text setting's stored form is its value
// followed by a line feed, so that a profile is the one the other format gives for the same
// board. Nothing when the whole file was read; otherwise the first fault, and `table` is
// left part filled.
std::optional<ProfileFileFault> ReadNamedProfiles(TextReader& file, bool utf8, ProfileTable& table,
                                                  ProfileFileSource& source);

}  // namespace tarvoli
