#include "app/portable_path.h"

#include <cstddef>
#include <vector>

namespace tarvoli {
namespace {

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

std::vector<std::string_view> Parts(std::string_view path, std::string_view separators)
{
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || separators.find(path[i]) != std::string_view::npos) {
            parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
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
    std::size_t common = 0;
    while (common < from.size() && common < to.size() &&
           SameName(from[common], to[common], windows)) {
        ++common;
    }
    // Only from inside the folder: a path beside it would not follow a copy that moved.
    if (common < from.size() || common == to.size()) {
        return std::string(path);
    }
    std::string relative;
    for (std::size_t i = common; i < to.size(); ++i) {
        relative += to[i];
        if (i + 1 < to.size()) {
            relative += separators.front();
        }
    }
    return relative;
}

std::string FromPortablePath(std::string_view path, std::string_view programFolder, bool absolute)
{
    if (absolute || path.empty()) {
        return std::string(path);
    }
    return std::string(programFolder) + std::string(path);
}

}  // namespace tarvoli
