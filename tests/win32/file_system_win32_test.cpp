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

TEST_F(FileSystemWin32Test, CommitReplacesAFileThatIsOpenForReading)
{
    const std::string path = dir.File("log.html");
    WriteBytes(path, "old");
    auto reading = fs->OpenRead(path);
    ASSERT_TRUE(reading);

    ASSERT_TRUE(Replace(*fs, path, "new"));
    EXPECT_EQ(ReadBytes(path), "new");
    EXPECT_EQ(ReadAll(*reading), "old");
    reading->Close();
    EXPECT_EQ(dir.Listing(), "log.html\n");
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

}  // namespace
}  // namespace tarvoli
