#include "app/portable_path.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvoli {
namespace {

// A portable copy keeps what lies inside its folder relative to it, and the rest whole;
// read back from the same folder, each is the path it was.
TEST(PortablePath, PathsOnTheProgramsDriveAreKeptRelative)
{
    const struct {
        const char* name;
        std::string programFolder;
        std::string separators;
        std::string path;
        std::string stored;
    } cases[] = {
        {"inside", "E:\\Tarvoli\\", "\\/", "E:\\Tarvoli\\logs\\a.html", "logs\\a.html"},
        {"beside", "E:\\Tarvoli\\", "\\/", "E:\\logs\\a.html", "E:\\logs\\a.html"},
        {"letter case", "e:\\tarvoli\\", "\\/", "E:\\Tarvoli\\a.html", "a.html"},
        {"another drive", "E:\\Tarvoli\\", "\\/", "C:\\logs\\a.html", "C:\\logs\\a.html"},
        {"a share", "E:\\Tarvoli\\", "\\/", "\\\\host\\share\\a.html", "\\\\host\\share\\a.html"},
        {"on a share", "\\\\host\\share\\T\\", "\\/", "\\\\host\\share\\T\\logs\\a.html",
         "logs\\a.html"},
        {"another share", "\\\\host\\share\\T\\", "\\/", "\\\\host\\other\\a.html",
         "\\\\host\\other\\a.html"},
        {"the folder itself", "E:\\Tarvoli\\", "\\/", "E:\\Tarvoli", "E:\\Tarvoli"},
        {"linux inside", "/media/stick/Tarvoli/", "/", "/media/stick/Tarvoli/logs/a.html",
         "logs/a.html"},
        {"linux outside", "/media/stick/Tarvoli/", "/", "/home/u/a.html", "/home/u/a.html"},
        {"linux beside", "/media/stick/Tarvoli/", "/", "/media/stick/a.html",
         "/media/stick/a.html"},
        {"empty", "/opt/t/", "/", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stored = PortablePath(c.path, c.programFolder, c.separators);
        EXPECT_EQ(stored, c.stored);
        const bool absolute = stored == c.path;
        const std::string back = FromPortablePath(stored, c.programFolder, absolute);
        EXPECT_EQ(absolute ? back : back.substr(c.programFolder.size()), c.stored);
    }
    // Moved to another drive letter, a relative path follows the program.
    EXPECT_EQ(FromPortablePath("logs\\a.html", "F:\\Tarvoli\\", false),
              "F:\\Tarvoli\\logs\\a.html");
}

}  // namespace
}  // namespace tarvoli
