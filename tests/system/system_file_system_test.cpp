// How the system's files describe themselves: what an update compares to see that its page
// or its log changed under it.
#include "system/system_file_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace tarvoli::testing {
namespace {

namespace fsys = std::filesystem;

FileState StateOf(File& file)
{
    FileState state;
    EXPECT_TRUE(file.Describe(state));
    return state;
}

// Where the system tells of every write to an open file (inotify).
#ifdef __linux__
constexpr bool kWritesWatched = true;
#else
constexpr bool kWritesWatched = false;
#endif

TEST(Describe, AnOpenFileTellsWhichFileItIsAndWhetherItChanged)
{
    enum class Change { None, SameBytesElsewhere, Longer, SameSize };
    struct Case {
        const char* name;
        Change change;
        bool sameFile;
        bool sameSize;
        bool sameTime;
    };
    const std::vector<Case> cases = {
        {"opened twice", Change::None, true, true, true},
        {"another file with the same bytes", Change::SameBytesElsewhere, false, true, false},
        {"written over, longer", Change::Longer, true, false, false},
        {"written over, the same size", Change::SameSize, true, true, false},
    };
    const auto fs = MakeSystemFileSystem();
    for (const Case& c : cases) {
        TempDir dir;
        const std::string page = dir.File("page.html");
        const std::string other = dir.File("other.html");
        WriteBytes(page, "<dt>1\r\n");
        // Saved a while ago, so that a write now moves the time on however coarse the clock.
        fsys::last_write_time(page, fsys::file_time_type::clock::now() - std::chrono::hours(1));
        const auto opened = fs->OpenRead(page);
        ASSERT_TRUE(opened) << c.name;
        const FileState before = StateOf(*opened);
        EXPECT_EQ(before.size, 7) << c.name;
        std::string described = page;
        switch (c.change) {
            case Change::None:
                break;
            case Change::SameBytesElsewhere:
                WriteBytes(other, "<dt>1\r\n");
                described = other;
                break;
            case Change::Longer:
                WriteBytes(page, "<dt>2\r\n<dt>1\r\n");
                break;
            case Change::SameSize:
                WriteBytes(page, "<dt>2\r\n");
                break;
        }
        const auto again = fs->OpenRead(described);
        ASSERT_TRUE(again) << c.name;
        const FileState after = StateOf(*again);
        EXPECT_EQ(after.volume == before.volume && after.index == before.index, c.sameFile)
            << c.name;
        EXPECT_EQ(after.size == before.size, c.sameSize) << c.name;
        EXPECT_EQ(after.modifiedNs == before.modifiedNs, c.sameTime) << c.name;
        // Through the handle opened first, a change in place shows as well, and as a write
        // seen however coarse the file system's clock.
        FileState first = StateOf(*opened);
        const bool inPlace = c.change == Change::Longer || c.change == Change::SameSize;
        EXPECT_EQ(first.writtenSince, inPlace && kWritesWatched) << c.name;
        first.writtenSince = after.writtenSince;
        EXPECT_EQ(first == after, c.sameFile) << c.name;
        EXPECT_EQ(StateOf(*opened) == before,
                  c.change == Change::None || c.change == Change::SameBytesElsewhere)
            << c.name;
    }
}

// Files open on one file at once each see the writes made while they are open, whichever of
// them was opened first or is closed first.
TEST(Describe, EachOpenFileSeesTheWritesSinceItsOwnOpening)
{
    TempDir dir;
    const std::string page = dir.File("page.html");
    WriteBytes(page, "<dt>1\r\n");
    const auto fs = MakeSystemFileSystem();
    auto first = fs->OpenRead(page);
    auto second = fs->OpenRead(page);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(StateOf(*first).writtenSince);
    WriteBytes(page, "<dt>2\r\n");
    const auto third = fs->OpenRead(page);
    ASSERT_TRUE(third);
    EXPECT_EQ(StateOf(*first).writtenSince, kWritesWatched);
    first.reset();
    EXPECT_EQ(StateOf(*second).writtenSince, kWritesWatched);
    // Opened after the write: unchanged since, until the next one.
    EXPECT_FALSE(StateOf(*third).writtenSince);
    second.reset();
    WriteBytes(page, "<dt>3\r\n");
    EXPECT_EQ(StateOf(*third).writtenSince, kWritesWatched);
    // A file opened again after all were closed starts afresh.
    EXPECT_FALSE(StateOf(*fs->OpenRead(page)).writtenSince);
}

// The size has to follow the writes while the file is still open, from 0 at creation to 3 after
// three bytes, without closing it first.
TEST(Describe, ANewFileTellsItsSizeAsItIsWritten)
{
    TempDir dir;
    const auto fs = MakeSystemFileSystem();
    const auto made = fs->CreateReplacement(dir.File("log.html"));
    ASSERT_TRUE(made);
    EXPECT_EQ(StateOf(*made).size, 0);
    ASSERT_TRUE(made->Write("abc", 3));
    EXPECT_EQ(StateOf(*made).size, 3);
}

// A temporary folder is new and empty each time; a file in it is replaced as anywhere, and
// goes with RemoveFile; the folder goes only once empty, and a removal that cannot be done
// says so.
TEST(TemporaryFolder, IsNewAndGoesWithWhatIsInIt)
{
    const auto fs = MakeSystemFileSystem();
    const std::string folder = fs->MakeTemporaryFolder();
    const std::string other = fs->MakeTemporaryFolder();
    ASSERT_FALSE(folder.empty());
    ASSERT_FALSE(other.empty());
    EXPECT_NE(folder, other);
    EXPECT_TRUE(folder.back() == '/' || folder.back() == '\\') << folder;
    EXPECT_TRUE(fsys::is_directory(fsys::u8path(folder)));
    EXPECT_TRUE(fsys::is_empty(fsys::u8path(folder)));
    const std::string log = folder + "log.html";
    {
        const auto made = fs->CreateReplacement(log);
        ASSERT_TRUE(made);
        ASSERT_TRUE(made->Write("<dt>1\r\n", 7));
        EXPECT_EQ(made->Commit(), ReplacementFile::Committed::Done);
    }
    EXPECT_TRUE(FileHasBytes(log, "<dt>1\r\n"));
    EXPECT_FALSE(fs->RemoveFile(folder));  // not empty
    EXPECT_TRUE(fsys::exists(fsys::u8path(log)));
    EXPECT_TRUE(fs->RemoveFile(log));
    EXPECT_FALSE(fsys::exists(fsys::u8path(log)));
    EXPECT_TRUE(fs->RemoveFile(log));  // nothing has the name
    EXPECT_TRUE(fs->RemoveFile(folder));
    EXPECT_TRUE(fs->RemoveFile(other));
    EXPECT_FALSE(fsys::exists(fsys::u8path(folder)));
    EXPECT_FALSE(fsys::exists(fsys::u8path(other)));
}

#ifndef _WIN32
// A link is removed as a name; the file it names stays.
TEST(TemporaryFolder, ALinkInItIsRemovedAsAName)
{
    TempDir dir;
    const std::string page = dir.File("page.html");
    WriteBytes(page, "<dt>1\r\n");
    const auto fs = MakeSystemFileSystem();
    const std::string folder = fs->MakeTemporaryFolder();
    ASSERT_FALSE(folder.empty());
    fsys::create_symlink(page, folder + "link.html");
    EXPECT_TRUE(fs->RemoveFile(folder + "link.html"));
    EXPECT_TRUE(FileHasBytes(page, "<dt>1\r\n"));
    EXPECT_TRUE(fs->RemoveFile(folder));
}
#endif

}  // namespace
}  // namespace tarvoli::testing
