#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/line_buffer.h"

// What suggest reads in a page's text, and how it writes a page's text as a value: shared by
// the finders of each board shape.
namespace tarvoli {

// A value holds at most this many bytes on its line of a profile file.
inline constexpr std::size_t kValueMax = kLineMax - 1;

std::string_view WithoutLineEnd(std::string_view line);

// How a line begins, for telling lines of one kind: up to its first tag's end, a digit, or
// (outside a tag) a space. Lines of one kind share it whatever number or text follows.
std::string_view KindOf(std::string_view line);

// Cuts a text that is to be a value: before a backslash (it would stand for a line break),
// before "-->" (it would close the log's header comment), at the value's limit, and never
// inside a character.
std::string_view ValueCut(std::string_view text, bool utf8);

// `line` of a Shift-JIS page with each character whose second byte is a backslash written as
// its character reference, so that a text setting keeps it whole; nothing when one has none.
std::optional<std::string> WithReferences(std::string_view line);

// A name, which is never decoded: any character, whole, at most a value's length; control
// bytes, which no title needs, left out.
std::string NameOf(std::string_view shown, bool utf8);

// The beginning of `line` before what changes with a post's age or with how the page was
// saved: an image ("New!"), the mark itself, the board's own address; cut before the tag
// that holds it.
std::string_view BeforeChangingPart(std::string_view line);

// The marker out of the beginning that every post's first line shares: up to the end of
// its last tag and a word such as "No." after it, without a number that only some share.
std::string MarkerOf(std::string_view shared, bool utf8);

// What a line tells of when its post was written, outside tags.
enum class Dating { None, Day, WithTime };
Dating DatingOf(std::string_view line);

std::string LowerAscii(std::string_view text);
std::string_view SharedBeginning(std::string_view a, std::string_view b);

// The tag names that `text` closes without opening them: what the log's footer must close.
std::string ClosingTagsOf(std::string_view text);

struct ProfileSuggestion;

// The page head of `s` from the first page's `lines`: those above line `first` (0-based, the
// first post's), up to a posting form; the lines between the form and the first post become
// the after-header text. The title, from <title>, is the profile's name.
void SuggestHead(const std::vector<std::string_view>& lines, std::size_t first, bool utf8,
                 ProfileSuggestion& s);

}  // namespace tarvoli
