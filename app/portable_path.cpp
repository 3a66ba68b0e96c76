/*
 * Turns file paths into a form that still fits after the program's folder has moved to another
 * drive, and back. Both directions cut the path and the program folder into parts, work on whole
 * parts and join them with the first separator given. PortablePath counts the parts that the two
 * share and writes ".." for the rest of the folder; FromPortablePath takes a part off the folder
 * for each leading ".." and appends what follows. With no program folder, PortablePath returns the
 * path as it came.
 */
#include "app/portable_path.h"

#include <cstddef>
#include <vector>

namespace tarvoli {
namespace {

constexpr std::string_view kUp = "..";

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Windows compares names without letter case, as far as ASCII goes.
bool SameName(std::string_view a, std::string_view b, bool windows)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (windows ? Lower(a[i]) != Lower(b[i]) : a[i] != b[i]) {
            return false;
        }
    }
    return true;
}

// Views into `path`, which must outlive them. Nothing is dropped: an empty path gives one empty
// part, and "/a" gives "" and "a", so Joined restores the leading separator.
std::vector<std::string_view> Parts(std::string_view path, std::string_view separators)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    // The step at path.size() closes the last part, which no separator ends.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || separators.find(path[i]) != std::string_view::npos) {
            parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

bool IsDriveLetter(std::string_view part)
{
    return part.size() == 2 && part[1] == ':' &&
           ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

// How many leading parts of a Windows folder name its drive: "E:", or "\\host\share" (four
// parts, the first two empty). Zero for a folder that names none.
std::size_t DriveParts(const std::vector<std::string_view>& folder)
{
    if (!folder.empty() && IsDriveLetter(folder[0])) {
        return 1;
    }
    if (folder.size() >= 4 && folder[0].empty() && folder[1].empty() && !folder[2].empty() &&
        !folder[3].empty()) {
        return 4;
    }
    return 0;
}

std::string Joined(const std::vector<std::string_view>& parts, char separator)
{
    std::string joined;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            joined += separator;
        }
        joined += parts[i];
    }
    return joined;
}

}  // namespace

std::string PortablePath(std::string_view path, std::string_view programFolder,
                         std::string_view separators)
{
    const bool windows = separators.find('\\') != std::string_view::npos;
    if (programFolder.empty()) {
        return std::string(path);
    }
    const std::string_view folder = programFolder.substr(0, programFolder.size() - 1);
    const std::vector<std::string_view> to = Parts(path, separators);
    const std::vector<std::string_view> from = Parts(folder, separators);
    // With the folder "E:\tools\app\" and the path "E:\logs\a.html" one part is shared; two folder
    // parts remain, so the result is "..\..\logs\a.html".
    std::size_t common = 0;
    while (common < from.size() && common < to.size() &&
           SameName(from[common], to[common], windows)) {
        ++common;
    }
    // Outside the folder, only what shares its drive moves with the copy.
    const std::size_t drive = windows ? DriveParts(from) : from.size();
    // The last case is the folder itself or one above it: no part of the path would be left to
    // name.
    if (drive == 0 || common < drive || common == to.size()) {
        return std::string(path);
    }
    std::vector<std::string_view> relative(from.size() - common, kUp);
    relative.insert(relative.end(), to.begin() + static_cast<std::ptrdiff_t>(common), to.end());
    return Joined(relative, separators.front());
}

std::string FromPortablePath(std::string_view path, std::string_view programFolder,
                             std::string_view separators, bool absolute)
{
    // An empty path stays empty, or it would come back as the program folder.
    if (absolute || path.empty()) {
        return std::string(path);
    }
    std::vector<std::string_view> parts =
        Parts(programFolder.substr(0, programFolder.size() - 1), separators);
    const std::vector<std::string_view> rest = Parts(path, separators);
    std::size_t up = 0;
    const bool windows = separators.find('\\') != std::string_view::npos;
    // Elsewhere the one part that stays is the empty one before the first "/", so the result still
    // starts at the root.
    const std::size_t drive = windows ? DriveParts(parts) : 1;
    // As the system reads it: ".." at the drive's root stays there.
    for (; up < rest.size() && rest[up] == kUp; ++up) {
        if (parts.size() > drive) {
            parts.pop_back();
        }
    }
    parts.insert(parts.end(), rest.begin() + static_cast<std::ptrdiff_t>(up), rest.end());
    return Joined(parts, separators.front());
}

}  // namespace tarvoli
