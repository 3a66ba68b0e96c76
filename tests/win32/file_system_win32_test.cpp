#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <memory>
#include <string>

#include "system/system_file_system.h"
#include "system/win32/wide_text.h"
#include "tests/support/file_bytes.h"
#include "tests/support/temp_dir.h"

namespace tarvoli {
namespace {

using testing::Exists;
using testing::ReadBytes;
using testing::TempDir;
using testing::WriteBytes;

std::wstring Wide(const std::string& utf8)
{
    return WideFromUtf8(utf8).value();
}

DWORD Attributes(const std::string& path)
{
    return GetFileAttributesW(Wide(path).c_str());
}

std::string ReadAll(File& file)
{
    std::string bytes;
    char chunk[64];
    for (std::int64_t got; (got = file.Read(chunk, sizeof chunk)) > 0;) {
        bytes.append(chunk, static_cast<std::size_t>(got));
    }
    return bytes;
}

bool Replace(FileSystem& fs, const std::string& path, const std::string& bytes)
{
    auto file = fs.CreateReplacement(path);
    return file && file->Write(bytes.data(), bytes.size()) &&
           file->Commit() == ReplacementFile::Committed::Done;
}

class FileSystemWin32Test : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
};

// Whatever the system's ANSI code page, a Japanese name is the name on disk.
// A file that another program holds without sharing is told as in use, one marked read-only
// as read-only, one that is not there (nor its folder) as missing; a file that opens has
// nothing to tell.
TEST_F(FileSystemWin32Test, WhyAFileDidNotOpenIsTold)
{
    const std::string path = dir.File("ログ.html");
    EXPECT_EQ(fs->WhyUnopened(path), Unopened::NoSuchFile) << "no file";
    EXPECT_EQ(fs->WhyUnopened(dir.File("無い/ログ.html")), Unopened::NoSuchFile) << "no folder";
    WriteBytes(path, "log");
    EXPECT_EQ(fs->WhyUnopened(path), Unopened::Unknown);
    const HANDLE held = CreateFileW(Wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_EQ(fs->OpenRead(path), nullptr);
    EXPECT_EQ(fs->WhyUnopened(path), Unopened::InUse);
    CloseHandle(held);
    EXPECT_EQ(fs->WhyUnopened(path), Unopened::Unknown) << "let go";
    ASSERT_TRUE(SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(fs->CreateReplacement(path), nullptr);
    EXPECT_EQ(fs->WhyUnopened(path), Unopened::ReadOnly);
    ASSERT_TRUE(SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(fs->WhyUnopened(path), Unopened::Unknown);
}

TEST_F(FileSystemWin32Test, JapaneseNamesReachTheDiskWhole)
{
    std::filesystem::create_directory(dir.path() / std::filesystem::u8path("過去ログ置き場"));
    const std::string path = dir.File("過去ログ置き場/ソ表.html");
    ASSERT_TRUE(Replace(*fs, path, "\x83\x5C\r\n"));

    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(Wide(path))));
    auto file = fs->OpenRead(path);
    ASSERT_TRUE(file);
    EXPECT_EQ(ReadAll(*file), "\x83\x5C\r\n");
}

TEST_F(FileSystemWin32Test, BytesThatAreNotUtf8AreNoPath)
{
    EXPECT_FALSE(fs->OpenRead(dir.File("x") + "\x83\x5C"));
    EXPECT_FALSE(fs->CreateReplacement(dir.File("x") + "\xFF"));
}

TEST_F(FileSystemWin32Test, AnotherLetterCaseNamesTheSameFile)
{
    WriteBytes(dir.File("Log.html"), "a");
    WriteBytes(dir.File("other.html"), "a");

    EXPECT_TRUE(fs->SameFile(dir.File("Log.html"), dir.File("LOG.HTML")));
    EXPECT_TRUE(fs->SameFile(dir.File("Log.html"), dir.File("./Log.html")));
    EXPECT_FALSE(fs->SameFile(dir.File("Log.html"), dir.File("other.html")));
    EXPECT_FALSE(fs->SameFile(dir.File("Log.html"), dir.File("missing.html")));
}

TEST_F(FileSystemWin32Test, ReplacementIsInvisibleUntilCommit)
{
    const std::string path = dir.File("log.html");
    WriteBytes(path, "old");
    {
        auto file = fs->CreateReplacement(path);
        ASSERT_TRUE(file);
        ASSERT_TRUE(file->Write("new", 3));
        EXPECT_EQ(ReadBytes(path), "old");
    }
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(dir.Listing(), "log.html\n");
}

// The system cannot rename over a file that is open. The commit then fails whole: the old
// file stays, for its reader too, and the new one is gone. Once it is closed, a commit works.
TEST_F(FileSystemWin32Test, AFileOpenForReadingIsReplacedOnlyOnceClosed)
{
    const std::string path = dir.File("log.html");
    WriteBytes(path, "old");
    auto reading = fs->OpenRead(path);
    ASSERT_TRUE(reading);

    EXPECT_FALSE(Replace(*fs, path, "new"));
    EXPECT_EQ(ReadBytes(path), "old");
    EXPECT_EQ(ReadAll(*reading), "old");
    EXPECT_EQ(dir.Listing(), "log.html\n");

    reading->Close();
    ASSERT_TRUE(Replace(*fs, path, "new"));
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(dir.Listing(), "log.html\n");
}

// A new file's name has a random part: a leftover of a gone process that had our id, named
// as that process would have named it, is neither taken again nor in the way.
TEST_F(FileSystemWin32Test, NewFilesNeverCollideWithLeftoversOfOurProcessId)
{
    const std::string path = dir.File("log.html");
    WriteBytes(path, "old");
    const std::string prefix = "log.html.tarvoli-" + std::to_string(GetCurrentProcessId()) + "-";
    for (int i = 0; i < 16; ++i) {
        WriteBytes(dir.File(prefix + std::string(8, "0123456789abcdef"[i]) + ".tmp"), "left");
    }
    auto file = fs->CreateReplacement(path);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->Write("new", 3));
    ASSERT_EQ(file->Commit(), ReplacementFile::Committed::Done);
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 17);

    fs->RemoveStaleReplacements(path);
    EXPECT_EQ(dir.Listing(), "log.html\n");
}

// Which files beside a log the cleanup takes for leftovers of killed runs.
TEST_F(FileSystemWin32Test, TheCleanupRemovesOnlyLeftoversThatNoOneHolds)
{
    const std::string path = dir.File("log.html");
    WriteBytes(path, "log");
    const std::string ours = std::to_string(GetCurrentProcessId());
    const struct {
        const char* name;
        std::string file;
        bool removed;
    } cases[] = {
        {"of this process id", "log.html.tarvoli-" + ours + "-89abcdef.tmp", true},
        {"in another letter case", "LOG.HTML.tarvoli-" + ours + "-89abcdef.tmp", true},
        // Older versions moved the old log aside under such a name: it may be its only copy.
        {"of the older naming", "log.html.tvl" + ours + "-123456.tmp", false},
        {"short random part", "log.html.tarvoli-" + ours + "-9abcdef.tmp", false},
        {"not hexadecimal", "log.html.tarvoli-" + ours + "-89abcdeg.tmp", false},
        {"no process id", "log.html.tarvoli--89abcdef.tmp", false},
        {"of another file", "other.html.tarvoli-" + ours + "-89abcdef.tmp", false},
        {"the user's own", "log.html.tarvoli-notes.tmp", false},
    };
    for (const auto& c : cases) {
        WriteBytes(dir.File(c.file), c.name);
    }
    // A run that is writing its new file holds it; the cleanup must leave it alone.
    auto writing = fs->CreateReplacement(path);
    ASSERT_TRUE(writing);
    ASSERT_TRUE(writing->Write("new", 3));

    fs->RemoveStaleReplacements(path);
    for (const auto& c : cases) {
        EXPECT_EQ(Exists(dir.File(c.file)), !c.removed) << c.name;
    }
    ASSERT_EQ(writing->Commit(), ReplacementFile::Committed::Done);
    EXPECT_EQ(ReadBytes(path), "new");
}

// The new file's name is cut short where it would pass the limit of 255 characters, and the
// cleanup finds leftovers under the name cut the same way.
TEST_F(FileSystemWin32Test, AFileWithALongNameCanBeReplaced)
{
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"longest", std::string(250, 'a') + ".html"},
        {"longest not cut", std::string(218, 'b') + ".html"},
        {"shortest cut", std::string(219, 'c') + ".html"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File(c.file);
        WriteBytes(path, "old");
        std::string leftover;
        {
            auto file = fs->CreateReplacement(path);
            ASSERT_TRUE(file) << c.name;
            for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
                const auto name = entry.path().filename().u8string();
                if (entry.path() != std::filesystem::u8path(path))
                    leftover = dir.File(std::string(name.begin(), name.end()));
            }
            ASSERT_TRUE(file->Write("new", 3));
            ASSERT_EQ(file->Commit(), ReplacementFile::Committed::Done) << c.name;
        }
        EXPECT_EQ(ReadBytes(path), "new") << c.name;
        ASSERT_FALSE(leftover.empty()) << c.name;
        WriteBytes(leftover, "left by a killed run");
        fs->RemoveStaleReplacements(path);
        EXPECT_FALSE(Exists(leftover)) << c.name;
        std::filesystem::remove(std::filesystem::u8path(path));
        EXPECT_EQ(dir.Listing(), "") << c.name;
    }
}

// A commit as a new file never replaces: where a file has the name, it stays, and so does
// nothing of the new one.
TEST_F(FileSystemWin32Test, ACommitAsNewNeverReplaces)
{
    using Committed = ReplacementFile::Committed;
    const struct {
        const char* name;
        const char* there;  // or null
        Committed committed;
        const char* after;
    } cases[] = {
        {"no file", nullptr, Committed::Done, "new"},
        {"a file", "there", Committed::NameTaken, "there"},
    };
    for (const auto& c : cases) {
        const std::string path = dir.File("log.html");
        std::filesystem::remove(std::filesystem::u8path(path));
        if (c.there != nullptr)
            WriteBytes(path, c.there);
        {
            auto file = fs->CreateReplacement(path);
            ASSERT_TRUE(file) << c.name;
            ASSERT_TRUE(file->Write("new", 3));
            EXPECT_EQ(file->CommitAsNew(), c.committed) << c.name;
        }
        EXPECT_EQ(ReadBytes(path), c.after) << c.name;
        EXPECT_EQ(dir.Listing(), "log.html\n") << c.name;
    }
}

TEST_F(FileSystemWin32Test, CommitMakesANewFile)
{
    ASSERT_TRUE(Replace(*fs, dir.File("new.html"), "x"));
    EXPECT_EQ(ReadBytes(dir.File("new.html")), "x");
    EXPECT_EQ(dir.Listing(), "new.html\n");
}

TEST_F(FileSystemWin32Test, CommitKeepsTheAttributesOfTheReplacedFile)
{
    const std::string path = dir.File("log.html");
    WriteBytes(path, "old");
    ASSERT_TRUE(SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_HIDDEN));

    ASSERT_TRUE(Replace(*fs, path, "new"));
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_TRUE(Attributes(path) & FILE_ATTRIBUTE_HIDDEN);
}

TEST_F(FileSystemWin32Test, NoReplacementWhereNothingCanBeWritten)
{
    const std::string readOnly = dir.File("read-only.html");
    WriteBytes(readOnly, "old");
    ASSERT_TRUE(SetFileAttributesW(Wide(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
    std::filesystem::create_directory(dir.path() / "folder");

    EXPECT_FALSE(fs->CreateReplacement(readOnly));
    EXPECT_FALSE(fs->CreateReplacement(dir.File("folder")));
    EXPECT_FALSE(fs->CreateReplacement(dir.File("missing/log.html")));
    EXPECT_EQ(ReadBytes(readOnly), "old");
    SetFileAttributesW(Wide(readOnly).c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(dir.Listing(), "folder\nread-only.html\n");
}

TEST_F(FileSystemWin32Test, OpenReadRefusesFoldersMissingFilesAndDevices)
{
    std::filesystem::create_directory(dir.path() / "folder");
    EXPECT_FALSE(fs->OpenRead(dir.File("folder")));
    EXPECT_FALSE(fs->OpenRead(dir.File("missing.html")));
    // A device opens, but reading it as a page would never end or would mean nothing.
    EXPECT_FALSE(fs->OpenRead("NUL"));
    EXPECT_FALSE(fs->OpenRead("CONIN$"));
}

// The update then copies the old log to the backup itself.
TEST_F(FileSystemWin32Test, KeepingTheOldFileIsLeftToTheCaller)
{
    const std::string log = dir.File("log.html");
    const std::string backup = dir.File("log.bak");
    WriteBytes(log, "old");
    WriteBytes(backup, "old backup");
    auto file = fs->CreateReplacement(log);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->Write("new", 3));

    EXPECT_EQ(file->CommitKeepingOld(backup), ReplacementFile::Kept::Unsupported);
    EXPECT_EQ(ReadBytes(log), "old");
    EXPECT_EQ(ReadBytes(backup), "old backup");
    ASSERT_EQ(file->Commit(), ReplacementFile::Committed::Done);
    EXPECT_EQ(ReadBytes(log), "new");
    EXPECT_EQ(dir.Listing(), "log.bak\nlog.html\n");
}

TEST_F(FileSystemWin32Test, TruncateKeepsThePosition)
{
    const std::string path = dir.File("log.html");
    auto file = fs->CreateReplacement(path);
    ASSERT_TRUE(file);
    ASSERT_TRUE(file->Write("abcdef", 6));
    ASSERT_TRUE(file->Truncate(2));
    ASSERT_TRUE(file->Write("X", 1));
    ASSERT_EQ(file->Commit(), ReplacementFile::Committed::Done);
    EXPECT_EQ(ReadBytes(path), std::string("ab\0\0\0\0X", 7));
}

// The commit given the state of the log that was read replaces only that file: a save over
// it by rename, as editors save, before the commit is left in place.
TEST_F(FileSystemWin32Test, TheCheckedCommitReplacesOnlyTheFileThatWasRead)
{
    const std::string log = dir.File("log.html");
    for (const bool savedOver : {false, true}) {
        WriteBytes(log, "old log\r\n");
        FileState read;
        {
            const auto file = fs->OpenRead(log);
            ASSERT_TRUE(file && file->Describe(read));
        }
        auto replacement = fs->CreateReplacement(log);
        ASSERT_TRUE(replacement);
        ASSERT_TRUE(replacement->Write("new log\r\n", 9));
        if (savedOver) {
            WriteBytes(dir.File("save.tmp"), "the editor's save\r\n");
            ASSERT_TRUE(MoveFileExW(Wide(dir.File("save.tmp")).c_str(), Wide(log).c_str(),
                                    MOVEFILE_REPLACE_EXISTING));
        }
        EXPECT_EQ(replacement->Commit(read), savedOver ? ReplacementFile::Committed::NameChanged
                                                       : ReplacementFile::Committed::Done);
        if (!savedOver) {
            FileState committed;
            FileState reopened;
            ASSERT_TRUE(replacement->Describe(committed));
            const auto file = fs->OpenRead(log);
            ASSERT_TRUE(file && file->Describe(reopened));
            EXPECT_EQ(committed, reopened);
        }
        replacement.reset();
        EXPECT_EQ(ReadBytes(log), savedOver ? "the editor's save\r\n" : "new log\r\n");
        EXPECT_EQ(dir.Listing(), "log.html\n") << savedOver;
    }
}

}  // namespace
}  // namespace tarvoli
