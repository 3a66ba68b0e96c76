// What a picker of several files leaves in its buffer, read into full paths.
#include "platform/win32/picked_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvoli {
namespace {

TEST(PickedFilesTest, ReadsOnePathOrAFolderAndItsNames)
{
    using namespace std::string_literals;
    const struct {
        const char* name;
        std::wstring buffer;  // as the picker fills it, the zeros after the list included
        std::vector<std::wstring> paths;
    } cases[] = {
        {"nothing", L"\0\0\0"s, {}},
        {"one file", L"C:\\logs\\page1.html\0\0\0"s, {L"C:\\logs\\page1.html"}},
        {"several, in the picker's order",
         L"C:\\logs\0page3.html\0page1.html\0page2.html\0\0"s,
         {L"C:\\logs\\page3.html", L"C:\\logs\\page1.html", L"C:\\logs\\page2.html"}},
        {"in a drive's root", L"D:\\\0a.html\0b.html\0\0"s, {L"D:\\a.html", L"D:\\b.html"}},
        {"on a share",
         L"\\\\server\\share\\pages\0a.html\0b.htm\0\0"s,
         {L"\\\\server\\share\\pages\\a.html", L"\\\\server\\share\\pages\\b.htm"}},
        {"a name that is a full path",
         L"C:\\logs\0a.html\0E:\\other\\b.html\0\0"s,
         {L"C:\\logs\\a.html", L"E:\\other\\b.html"}},
        {"names with spaces and Japanese",
         L"C:\\ログ 置き場\0新着 1.html\0新着 2.html\0\0"s,
         {L"C:\\ログ 置き場\\新着 1.html", L"C:\\ログ 置き場\\新着 2.html"}},
        // Whatever stood in the buffer after the list's end is not read.
        {"old text after the end", L"C:\\a\0b.html\0\0stale\0x\0\0"s, {L"C:\\a\\b.html"}},
        // A list cut short by the end of its buffer keeps what it holds.
        {"no zero at the end", L"C:\\a\0b.html\0c.ht"s, {L"C:\\a\\b.html", L"C:\\a\\c.ht"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PickedFilesOf(c.buffer), c.paths);
    }
}

}  // namespace
}  // namespace tarvoli
