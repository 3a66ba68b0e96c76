#include "platform/win32/picked_files.h"

namespace tarvoli {
namespace {

bool IsSeparator(wchar_t c)
{
    return c == L'\\' || c == L'/';
}

// "\\server\share\x", "\x" and "C:x" are not taken from the folder.
bool HasPlaceOfItsOwn(std::wstring_view name)
{
    return (!name.empty() && IsSeparator(name[0])) || (name.size() >= 2 && name[1] == L':');
}

}  // namespace

std::vector<std::wstring> PickedFilesOf(std::wstring_view buffer)
{
    std::vector<std::wstring> texts;
    std::size_t at = 0;
    while (at < buffer.size() && buffer[at] != L'\0') {
        std::size_t end = buffer.find(L'\0', at);
        if (end == std::wstring_view::npos) {
            end = buffer.size();
        }
        texts.emplace_back(buffer.substr(at, end - at));
        at = end + 1;
    }
    if (texts.size() <= 1) {
        return texts;
    }
    // A drive's root folder comes with its backslash, any other folder without one.
    const std::wstring& folder = texts.front();
    const bool closed = IsSeparator(folder.back());
    std::vector<std::wstring> paths;
    for (std::size_t i = 1; i < texts.size(); ++i) {
        paths.push_back(HasPlaceOfItsOwn(texts[i]) ? texts[i]
                                                   : folder + (closed ? L"" : L"\\") + texts[i]);
    }
    return paths;
}

}  // namespace tarvoli
