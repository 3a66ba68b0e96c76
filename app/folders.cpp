#include "app/folders.h"

#include <cstddef>

namespace tarvoli {
namespace {

bool IsContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

// Bytes in the character that starts at `i`. A malformed sequence counts byte by byte, so
// a stray byte can neither hide a separator nor swallow the bytes after it.
std::size_t CharacterLength(std::string_view text, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
    }
    if (i + length > text.size()) {
        return 1;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) {
            return 1;
        }
    }
    return length;
}

// Index of the last separator character, or npos.
std::size_t LastSeparator(std::string_view path, std::string_view separators)
{
    std::size_t last = std::string_view::npos;
    for (std::size_t i = 0; i < path.size(); i += CharacterLength(path, i)) {
        if (separators.find(path[i]) != std::string_view::npos) {
            last = i;
        }
    }
    return last;
}

}  // namespace

std::string FolderOf(std::string_view path, std::string_view separators)
{
    const std::size_t cut = LastSeparator(path, separators);
    if (cut == std::string_view::npos) {
        return std::string(path);
    }
    return std::string(path.substr(0, cut));
}

std::string FindProgramFolder(Platform& platform)
{
    std::string path = platform.ProgramPath();
    const std::size_t cut = LastSeparator(path, platform.PathSeparators());
    if (cut == std::string::npos) {
        return path;
    }
    return path.substr(0, cut + 1);
}

}  // namespace tarvoli
