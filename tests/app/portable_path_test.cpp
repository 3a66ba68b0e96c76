/*
 * Turns paths into the form a portable copy stores and back again, for drives, shares and Linux
 * folders. Each case stores a path against one program folder, reads it back against the same
 * folder and then against the folder the copy was moved to. A second test covers stored paths that
 * climb further than the folder is deep.
 */
#include "app/portable_path.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvoli {
namespace {

// A portable copy keeps what lies on its drive relative to its folder, and the rest whole.
// Read back from the same folder, each is the path it was; read back by the copy moved to
// another drive letter (or mount point), a relative one names the file there.
TEST(PortablePath, PathsOnTheProgramsDriveAreKeptRelative)
{
    // For "beside", the path and the folder share only "E:\", so one step up leads to
    // "..\logs\board.html", which from "F:\Tarvoli\" names "F:\logs\board.html". Steps up are
    // stored only with the Windows separators: "linux beside" stays whole although it is just one
    // folder away.
    const struct {
        const char* name;
        std::string programFolder;
        std::string separators;
        std::string path;
        // Equal to `path` when the path could not be made relative. Relative ones are written with
        // backslashes on Windows even if the path had forward slashes.
        std::string stored;
        std::string movedFolder;
        // For a path stored whole this is the original path, wherever the copy has moved.
        std::string movedPath;
    } cases[] = {
        {"inside", "E:\\Tarvoli\\", "\\/", "E:\\Tarvoli\\logs\\a.html", "logs\\a.html",
         "F:\\Tarvoli\\", "F:\\Tarvoli\\logs\\a.html"},
        {"beside", "E:\\Tarvoli\\", "\\/", "E:\\logs\\board.html", "..\\logs\\board.html",
         "F:\\Tarvoli\\", "F:\\logs\\board.html"},
        {"two levels up", "E:\\apps\\Tarvoli\\", "\\/", "E:\\logs\\a.html", "..\\..\\logs\\a.html",
         "F:\\apps\\Tarvoli\\", "F:\\logs\\a.html"},
        {"up and down again", "E:\\apps\\Tarvoli\\", "\\/", "E:\\apps\\ログ\\a.html",
         "..\\ログ\\a.html", "G:\\apps\\Tarvoli\\", "G:\\apps\\ログ\\a.html"},
        {"the drive's root", "E:\\Tarvoli\\", "\\/", "E:\\a.html", "..\\a.html", "F:\\Tarvoli\\",
         "F:\\a.html"},
        {"copy at the root", "E:\\", "\\/", "E:\\logs\\a.html", "logs\\a.html", "F:\\",
         "F:\\logs\\a.html"},
        {"letter case", "e:\\tarvoli\\", "\\/", "E:\\Tarvoli\\a.html", "a.html", "F:\\tarvoli\\",
         "F:\\tarvoli\\a.html"},
        {"drive letter case", "e:\\Tarvoli\\", "\\/", "E:\\logs\\a.html", "..\\logs\\a.html",
         "F:\\Tarvoli\\", "F:\\logs\\a.html"},
        {"forward slashes", "E:\\Tarvoli\\", "\\/", "E:/logs/a.html", "..\\logs\\a.html",
         "F:\\Tarvoli\\", "F:\\logs\\a.html"},
        {"another drive", "E:\\Tarvoli\\", "\\/", "C:\\logs\\a.html", "C:\\logs\\a.html",
         "F:\\Tarvoli\\", "C:\\logs\\a.html"},
        {"a share", "E:\\Tarvoli\\", "\\/", "\\\\host\\share\\a.html", "\\\\host\\share\\a.html",
         "F:\\Tarvoli\\", "\\\\host\\share\\a.html"},
        {"a drive from a share", "\\\\host\\share\\T\\", "\\/", "E:\\logs\\a.html",
         "E:\\logs\\a.html", "\\\\host\\share\\T\\", "E:\\logs\\a.html"},
        {"on a share", "\\\\host\\share\\T\\", "\\/", "\\\\host\\share\\T\\logs\\a.html",
         "logs\\a.html", "\\\\other\\share\\T\\", "\\\\other\\share\\T\\logs\\a.html"},
        {"beside on a share", "\\\\host\\share\\T\\", "\\/", "\\\\host\\share\\logs\\a.html",
         "..\\logs\\a.html", "\\\\other\\share\\T\\", "\\\\other\\share\\logs\\a.html"},
        {"another share", "\\\\host\\share\\T\\", "\\/", "\\\\host\\other\\a.html",
         "\\\\host\\other\\a.html", "F:\\T\\", "\\\\host\\other\\a.html"},
        {"the folder itself", "E:\\Tarvoli\\", "\\/", "E:\\Tarvoli", "E:\\Tarvoli", "F:\\Tarvoli\\",
         "E:\\Tarvoli"},
        {"linux inside", "/media/stick/Tarvoli/", "/", "/media/stick/Tarvoli/logs/a.html",
         "logs/a.html", "/media/other/Tarvoli/", "/media/other/Tarvoli/logs/a.html"},
        {"linux outside", "/media/stick/Tarvoli/", "/", "/home/u/a.html", "/home/u/a.html",
         "/media/other/Tarvoli/", "/home/u/a.html"},
        {"linux beside", "/media/stick/Tarvoli/", "/", "/media/stick/a.html", "/media/stick/a.html",
         "/media/other/Tarvoli/", "/media/stick/a.html"},
        {"empty", "/opt/t/", "/", "", "", "/opt/u/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string stored = PortablePath(c.path, c.programFolder, c.separators);
        EXPECT_EQ(stored, c.stored);
        // FromPortablePath is told whether the stored path is absolute. Here that follows from its
        // having been stored unchanged, which also holds for the empty path.
        const bool absolute = stored == c.path;
        // Not compared with the original text, which may differ in letter case or slashes:
        // "E:/logs/a.html" is read back with backslashes. Storing it again must give the same
        // result instead.
        const std::string back = FromPortablePath(stored, c.programFolder, c.separators, absolute);
        // Letters keep the case of the folder that the path is read back from.
        EXPECT_EQ(PortablePath(back, c.programFolder, c.separators), c.stored);
        EXPECT_EQ(FromPortablePath(stored, c.movedFolder, c.separators, absolute), c.movedPath);
    }
}

// A stored path with more ".." than the folder has parents stops at its drive.
TEST(PortablePath, AStoredPathNeverClimbsAboveTheDrive)
{
    // The first ".." leads from "F:\T\" to "F:\"; the second has nowhere to go and is dropped.
    EXPECT_EQ(FromPortablePath("..\\..\\a.html", "F:\\T\\", "\\/", false), "F:\\a.html");
    // The host and the share together count as the drive, so even one ".." is already too many.
    EXPECT_EQ(FromPortablePath("..\\a.html", "\\\\h\\s\\", "\\/", false), "\\\\h\\s\\a.html");
    // One step from "/opt/t/" stays below the root, so this ".." is followed in full.
    EXPECT_EQ(FromPortablePath("../a.html", "/opt/t/", "/", false), "/opt/a.html");
}

}  // namespace
}  // namespace tarvoli
