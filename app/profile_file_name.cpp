/*
 * Builds a file name from a title in one pass over its bytes, counting UTF-8 characters, then
 * trims the ends and adds the fixed prefix and ending.
 */
#include "app/profile_file_name.h"

#include <cstddef>

namespace tarvoli {
namespace {

constexpr std::size_t kMostNameCharacters = 40;

bool Forbidden(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7F ||
           std::string_view("\\/:*?\"<>|").find(c) != std::string_view::npos;
}

bool ContinuesCharacter(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

}  // namespace

std::string ProposedProfileFileName(std::string_view title)
{
    std::string name;
    std::size_t characters = 0;
    for (const char c : title) {
        // Only a byte that starts a character counts, so the cut falls before the 41st character
        // and not inside one.
        if (!ContinuesCharacter(c)) {
            if (characters == kMostNameCharacters) {
                break;
            }
            ++characters;
        }
        name += Forbidden(c) ? '_' : c;
    }
    // Spaces and dots at the ends are dropped by Windows, or hide the file on Linux.
    const std::size_t first = name.find_first_not_of(" ._");
    if (first == std::string::npos) {
        return "bbs-new.tvl";
    }
    // "?What? " became "_What_ " and now gives "What_": a "_" goes at the front only.
    name = name.substr(first, name.find_last_not_of(" .") - first + 1);
    return "bbs-" + name + ".tvl";
}

}  // namespace tarvoli
