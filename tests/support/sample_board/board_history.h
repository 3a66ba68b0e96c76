#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Boards as real board programs lay them out, each with the saves a user makes of it over a
// few weeks and every post that ever stood on it: what an archive of the board must hold.
namespace tarvoli::testing::boards {

// How the user saves a page: the bytes the board served ("HTML only"), or what the browser
// writes from its DOM: lower-case tags, quoted attributes, absolute addresses, LF line ends.
enum class Saved { Served, Dom };

// Where the boards live; a DOM save writes it into every address.
inline constexpr std::string_view kBoardSite = "http://127.0.0.1:8080";

// A post that stood on the board when it was saved.
struct TruePost {
    std::string identity;  // what tells it from every other post, as the board defines it
    std::string bytes;     // the post as the first save that shows it has it, on disk
    int firstSave = 0;     // that save
};

// One save: page 1, then the next pages saved with it, in the order the user gives them.
struct BoardSave {
    std::vector<std::string> pages;
};

struct BoardHistory {
    std::vector<BoardSave> saves;
    std::vector<TruePost> truth;  // oldest first, as a log keeps them
};

// How many times `part` stands in `text`, overlapping ones counted: how often a log holds a post.
std::size_t Occurrences(std::string_view text, std::string_view part);

// `served` (LF line ends) as the browser's DOM save of a page at `folder` ("/bbs/") writes
// it. Tags only change: text, comments and attribute values keep their bytes.
std::string DomSave(std::string_view served, std::string_view folder);

// `characters` characters of Japanese text, the same for the same seed: hiragana, katakana,
// kanji (a few whose second byte is 0x5C) and now and then ASCII words.
std::string ShiftJisText(std::uint64_t seed, int characters);
// The same in UTF-8, with emoji and characters that Shift-JIS lacks.
std::string Utf8Text(std::uint64_t seed, int characters);

// "2026/12/<day>(<weekday>)" in Shift-JIS, or in UTF-8; days 1 to 31.
std::string ShiftJisDay(int day);
std::string Utf8Day(int day);

}  // namespace tarvoli::testing::boards
