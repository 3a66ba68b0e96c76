/*
 * Runs the commands inside the test process, mostly through RunCommandLine, and compares the exit
 * status, both output streams and the files left behind with exact expectations. Status 0 stands
 * for success, 1 for a command that could not do its work and 2 for a usage error. The CliTest
 * fixture gives each test a folder holding one profile file and one saved page, and makes it the
 * process's current folder, so relative names in the arguments resolve there. CliEndingsTest
 * builds on it to make one chosen file operation fail. Many tests are a table of cases run in
 * order on the same files, so a case can depend on what earlier ones wrote or left alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "cli/check_command.h"
#include "cli/cli_commands.h"
#include "cli/suggest_command.h"
#include "formats/profile_file.h"
#include "system/system_file_system.h"
#include "tarvoli_version.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_system_doubles.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/run_cli.h"
#include "tests/support/temp_dir.h"

namespace tarvoli::cli {
namespace {

using namespace tarvoli::testing;

// Fixture with real files in a temporary folder. Tests name files relative to that folder, as a
// user in a shell would, and use dir_.File when they need the path whatever the current folder is.
class CliTest : public ::testing::Test {
protected:
    // Copies the worked example in under short names. The profile goes to bbs.tvl, the path that
    // Run hands to the context as the default profile file.
    void SetUp() override
    {
        const auto profile = ReadBytes(TARVOLI_TEST_DATA "/worked_example/profile.tvl");
        // A fatal failure here keeps the test body from running, so a wrong test data path shows
        // up as this one failure rather than as many confusing ones.
        ASSERT_TRUE(profile);
        WriteBytes(dir_.File("bbs.tvl"), *profile);
        WriteBytes(dir_.File("page.html"),
                   *ReadBytes(TARVOLI_TEST_DATA "/worked_example/page.html"));
        // The current folder belongs to the whole process, not to the fixture, which is why
        // TearDown has to move it away again.
        std::filesystem::current_path(dir_.path());
    }
    void TearDown() override
    {
        // Members are destroyed after TearDown, so the process leaves the folder before dir_ goes
        // away. Windows refuses to delete a folder that is some process's current one.
        std::filesystem::current_path(std::filesystem::temp_directory_path());
    }

    // Runs one command line and returns its exit status. Afterwards out_ and err_ hold the text of
    // this run alone, so a test must look at them before its next call.
    int Run(const std::vector<std::string>& args)
    {
        // Without emptying both streams, the exact comparisons after a second Run would also see
        // the first run's text.
        out_.str("");
        err_.str("");
        CliContext context{*fs_, dir_.File("bbs.tvl"), out_, err_};
        return RunCommandLine(context, args);
    }

    TempDir dir_;
    std::unique_ptr<FileSystem> fs_ = MakeSystemFileSystem();
    std::ostringstream out_;
    std::ostringstream err_;
};

// The first update adds the page's two posts and saves the old log as log.bak. The second finds
// the same posts already in the log, so it reports nothing new and still ends with status 0.
TEST_F(CliTest, CreatesAndUpdatesWithTheDefaultBackupBesideTheCurrentFolder)
{
    EXPECT_EQ(Run({"create", "page.html", "log.html"}), 0);
    EXPECT_EQ(out_.str(), "基本ログを作成しました。\n");
    EXPECT_EQ(Run({"update", "page.html", "log.html"}), 0);
    EXPECT_EQ(out_.str(), WrittenOutput(2, "log.html", "log.bak"));
    EXPECT_TRUE(Exists(dir_.File("log.bak")));
    EXPECT_EQ(Run({"update", "page.html", "log.html", "other.bak"}), 0);
    EXPECT_EQ(out_.str(), "更新分はありません\n");
    EXPECT_EQ(err_.str(), "");
}

// Where the backup goes, by the log's folder, the BACKUP argument and the current folder.
// "{}" stands for the test's folder, which holds "logs/" and "elsewhere/".
TEST_F(CliTest, TheDefaultBackupGoesBesideTheLogAndATypedOneFollowsTheShell)
{
    // The strings may hold "{}", which is filled in at run time because the folder's name is not
    // known when the table is written.
    struct Case {
        const char* label;
        std::string log;
        std::vector<std::string> backup;  // empty: the default
        std::string currentFolder;
        std::string backupPath;
    };
    const std::vector<Case> cases = {
        {"DefaultBesideARelativeLog", "logs/log.html", {}, "{}", "{}/logs/log.bak"},
        {"DefaultBesideAnAbsoluteLog", "{}/logs/log.html", {}, "{}/elsewhere", "{}/logs/log.bak"},
        {"DefaultBesideALogWithoutFolder", "log.html", {}, "{}/logs", "{}/logs/log.bak"},
        {"TypedRelativeFromTheCurrentFolder",
         "{}/logs/log.html",
         {"my.bak"},
         "{}/elsewhere",
         "{}/elsewhere/my.bak"},
        {"TypedAbsolute", "logs/log.html", {"{}/elsewhere/abs.bak"}, "{}", "{}/elsewhere/abs.bak"},
    };
    // Replaces the first "{}" only, which is enough as no entry has two. Text without it comes
    // back unchanged, so a relative path such as logs/log.html stays relative and is tested as
    // such.
    const auto expand = [&](std::string text) {
        if (const auto at = text.find("{}"); at != std::string::npos) {
            text.replace(at, 2, dir_.path().string());
        }
        return text;
    };
    const std::string baseLog = *ReadBytes(TARVOLI_TEST_DATA "/worked_example/base_log.html");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Both folders start empty in every case; a .bak file left by the case before would
        // otherwise be counted below.
        std::filesystem::remove_all(dir_.path() / "logs");
        std::filesystem::remove_all(dir_.path() / "elsewhere");
        std::filesystem::create_directory(dir_.path() / "logs");
        std::filesystem::create_directory(dir_.path() / "elsewhere");
        WriteBytes(dir_.File("logs/log.html"), baseLog);
        std::filesystem::current_path(expand(c.currentFolder));
        // The page is named through dir_, because the current folder changes from case to case and
        // a bare page.html would not be found from logs or elsewhere.
        std::vector<std::string> args = {"update", dir_.File("page.html"), expand(c.log)};
        for (const std::string& b : c.backup) {
            args.push_back(expand(b));
        }
        EXPECT_EQ(Run(args), 0) << err_.str();
        // The backup must hold the log as it was before the update, byte for byte.
        EXPECT_FILE_BYTES(expand(c.backupPath), baseLog);
        // Nowhere else: the log's folder holds the log and at most the backup.
        std::size_t files = 0;
        // The empty name gives the test's folder itself. The iterator does not go down into
        // subfolders, so a backup in logs is counted once, under logs, and not again from above.
        for (const char* folder : {"", "logs", "elsewhere"}) {
            for (const auto& e : std::filesystem::directory_iterator(dir_.path() / folder)) {
                files += e.is_regular_file() && e.path().extension() == ".bak" ? 1u : 0u;
            }
        }
        EXPECT_EQ(files, 1u);
    }
}

// Where the system ends folders with "\\" too, the default backup goes beside such a log.
TEST(CliBackupTest, TheDefaultBackupFollowsTheSystemsFolderSeparators)
{
    // The separators are passed in as data and the files live in memory, so the rule for
    // backslashes is tested on whatever system runs the test.
    const struct {
        const char* separators;
        const char* log;
        const char* backup;
    } cases[] = {
        {"\\/", "C:\\logs\\log.html", "C:\\logs\\log.bak"},
        {"\\/", "C:\\logs/sub\\log.html", "C:\\logs/sub\\log.bak"},
        {"/", "logs/log.html", "logs/log.bak"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.log);
        MemoryFileSystem fs;
        fs.Put("page.html", *ReadBytes(TARVOLI_TEST_DATA "/worked_example/page.html"));
        fs.Put(c.log, *ReadBytes(TARVOLI_TEST_DATA "/worked_example/base_log.html"));
        std::ostringstream out;
        std::ostringstream err;
        // The last value sets the characters that end a folder name; the other contexts here leave
        // it out and take the default.
        CliContext context{fs, "bbs.tvl", out, err, c.separators};
        EXPECT_EQ(RunCommandLine(context, {"update", "page.html", c.log}), 0) << err.str();
        EXPECT_EQ(fs.Get(c.backup), *ReadBytes(TARVOLI_TEST_DATA "/worked_example/base_log.html"));
        // A backup under the bare name would mean that the folder part of the log's path was
        // dropped.
        EXPECT_FALSE(fs.Get("log.bak"));
    }
}

// A folder already bearing the backup's name makes opening it for writing fail. The update must
// then stop before it touches the log, and the message gives the name that was derived, as no
// BACKUP argument was typed.
TEST_F(CliTest, ABackupThatCannotBeOpenedIsNamedInTheMessage)
{
    std::filesystem::create_directories(dir_.path() / "logs" / "log.bak");
    WriteBytes(dir_.File("logs/log.html"),
               *ReadBytes(TARVOLI_TEST_DATA "/worked_example/base_log.html"));
    EXPECT_EQ(Run({"update", "page.html", "logs/log.html"}), 1);
    EXPECT_EQ(err_.str(), "バックアップファイルが開けません。\nlogs/log.bak\n");
    EXPECT_FILE_BYTES(dir_.File("logs/log.html"),
                      *ReadBytes(TARVOLI_TEST_DATA "/worked_example/base_log.html"));
}

// Three failures with well-formed arguments: a page that does not exist, one file given as both
// page and log, and a profile number the file does not have. Each gives 1, not the 2 of a usage
// error.
TEST_F(CliTest, FailuresGoToStandardErrorWithStatusOne)
{
    EXPECT_EQ(Run({"update", "missing.html", "log.html"}), 1);
    EXPECT_EQ(err_.str(),
              "更新分のファイルが開けません。\nmissing."
              "html\nこのファイルはありません。ファイル名を確かめてください。\n");
    EXPECT_EQ(out_.str(), "");
    EXPECT_EQ(Run({"update", "page.html", "page.html"}), 1);
    EXPECT_EQ(err_.str(), "ログファイルと追加分のファイルが同じファイルです。\n");
    // The number 2 is valid in form but bbs.tvl holds a single profile, so this is an ordinary
    // failure. The number 0 is refused earlier, as a usage error.
    EXPECT_EQ(Run({"create", "page.html", "log.html", "--profile", "2"}), 1);
    EXPECT_EQ(err_.str(), "掲示板情報を選んでください。\n") << "no such profile";
}

// The refusal has to leave the existing bytes alone and name the option that overrides it. With
// --force the old content is replaced whole by the base log.
TEST_F(CliTest, CreateRefusesAnExistingLogUnlessForced)
{
    WriteBytes(dir_.File("log.html"), "keep me");
    EXPECT_EQ(Run({"create", "page.html", "log.html"}), 1);
    EXPECT_FILE_BYTES(dir_.File("log.html"), "keep me");
    EXPECT_NE(err_.str().find("--force"), std::string::npos);
    EXPECT_EQ(Run({"create", "page.html", "log.html", "--force"}), 0);
    EXPECT_FILE_BYTES(dir_.File("log.html"),
                      *ReadBytes(TARVOLI_TEST_DATA "/worked_example/base_log.html"));
}

// Looking for an existing log at the start is not enough, since the file can turn up while the
// command runs. Create must still keep the newcomer and give the same advice about --force.
TEST_F(CliTest, CreateKeepsALogThatAppearedWhileItRan)
{
    LogAppearsMeanwhile fs(*fs_, dir_.File("log.html"), "copied here meanwhile");
    CliContext context{fs, dir_.File("bbs.tvl"), out_, err_};
    EXPECT_EQ(RunCommandLine(context, {"create", "page.html", "log.html"}), 1);
    EXPECT_FILE_BYTES(dir_.File("log.html"), "copied here meanwhile");
    EXPECT_EQ(
        err_.str(),
        "ログファイルが既にあります。\nlog.html\n作り直すときは --force を付けてください。\n");
    EXPECT_EQ(out_.str(), "");
    // The full listing also shows that the abandoned run left no temporary file in the folder.
    EXPECT_EQ(dir_.Listing(), "bbs.tvl\nlog.html\npage.html\n");
}

// Covers the ways to a profile file: the context's default, one given to the profiles command, and
// one given with --profiles. A bad file that was given is reported under the name as typed.
TEST_F(CliTest, ProfileFilesLoadAsTheDialogLoadsThem)
{
    WriteBytes(dir_.File("plain.txt"), "not a profile file\r\n1\r\n");
    EXPECT_EQ(Run({"profiles"}), 0);
    EXPECT_EQ(out_.str(), "1\tSample board\n");
    EXPECT_EQ(Run({"profiles", "plain.txt"}), 1);
    EXPECT_EQ(err_.str(), "掲示板情報ファイルではありません。\nplain.txt\n");
    EXPECT_EQ(Run({"create", "page.html", "log.html", "--profiles", "missing.tvl"}), 1);
    EXPECT_EQ(err_.str(), "ファイルが開けません。\nmissing.tvl\n");
    // The default file is removed last because the profiles run above reads it. Its absence has a
    // message of its own, which ends with the full path since the user never typed one.
    std::filesystem::remove(dir_.File("bbs.tvl"));
    EXPECT_EQ(Run({"create", "page.html", "log.html"}), 1);
    EXPECT_EQ(err_.str(), "bbs.tvlが開けません。\n" + dir_.File("bbs.tvl") + "\n");
}

// An empty file, a count of zero and a signature with no count after it all end alike: status 1,
// nothing on standard output and the same message.
TEST_F(CliTest, AFileWithoutProfilesSaysSo)
{
    const std::string signature(kProfileFileSignature);
    struct Case {
        const char* label;
        std::vector<std::string> args;
        const char* file;  // written as "bbs.tvl", or as "empty.tvl" when the args name it
        std::string bytes;
    };
    const Case cases[] = {
        {"EmptyUsersFile", {"profiles"}, "bbs.tvl", ""},
        {"DefaultCountingNone", {"profiles"}, "bbs.tvl", signature + "\r\n0\r\n"},
        {"GivenFileCountingNone", {"profiles", "empty.tvl"}, "empty.tvl", signature + "\r\n0\r\n"},
        {"GivenFileWithTheSignatureAlone",
         {"profiles", "empty.tvl"},
         "empty.tvl",
         signature + "\r\n"},
    };
    // The cases that write bbs.tvl overwrite the fixture's profile, which does no harm because no
    // case here needs a working one.
    for (const Case& c : cases) {
        WriteBytes(dir_.File(c.file), c.bytes);
        EXPECT_EQ(Run(c.args), 1) << c.label;
        EXPECT_EQ(out_.str(), "") << c.label;
        EXPECT_EQ(err_.str(), "掲示板情報がありません。\n") << c.label;
    }
}

// Profile names are stored in Shift_JIS but printed in UTF-8, so the bytes written here must come
// out converted.
TEST_F(CliTest, ProfileNamesAreShownInUtf8)
{
    const std::string sjisName = "\x83\x54\x83\x93\x83\x76\x83\x8B";  // サンプル
    std::string profile = *ReadBytes(dir_.File("bbs.tvl"));
    // Puts the 8 bytes of the new name in place of the 12 of "Sample board". If the example
    // profile lost that text, find would return npos and replace would throw.
    profile.replace(profile.find("Sample board"), 12, sjisName);
    WriteBytes(dir_.File("bbs.tvl"), profile);
    EXPECT_EQ(Run({"profiles"}), 0);
    EXPECT_EQ(out_.str(), "1\tサンプル\n");
}

// The arguments are judged before any file is opened: most names here do not exist, yet the status
// is 2 and not 1. Update takes two or three file names, so one and four are both refused, and
// profile numbers start at 1.
TEST_F(CliTest, UsageErrorsGiveStatusTwo)
{
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"frobnicate"},
        {"update", "only-one"},
        {"update", "a", "b", "c", "d"},
        {"create", "page.html"},
        {"create", "page.html", "log.html", "--profile", "0"},
        {"create", "page.html", "log.html", "--profile", "x"},
        {"create", "page.html", "log.html", "--colour"},
        {"profiles", "a", "b"},
    };
    for (const auto& args : bad) {
        EXPECT_EQ(Run(args), 2) << (args.empty() ? "(none)" : args[0]);
        EXPECT_NE(err_.str().find("tarvoli-cli"), std::string::npos);
    }
    // Help that was asked for is a success and goes to standard output, while the same usage after
    // a mistake goes to standard error.
    EXPECT_EQ(Run({"--help"}), 0);
    EXPECT_NE(out_.str().find("tarvoli-cli update"), std::string::npos);
    // Where the files are looked for, for both kinds of copy.
    for (const char* place : {"$XDG_CONFIG_HOME/tarvoli/", "~/.config/tarvoli/",
                              "%APPDATA%\\Tarvoli\\", "../share/tarvoli/", "tarvoli.ini"}) {
        EXPECT_NE(out_.str().find(place), std::string::npos) << place;
    }
    EXPECT_EQ(Run({"--version"}), 0);
    EXPECT_EQ(out_.str(), "tarvoli-cli " TARVOLI_VERSION_TEXT "\n");
}

// check and suggest give the status of a usage error themselves, as their headers promise,
// and say why: the usage, as the command line gives it.
TEST_F(CliTest, CheckAndSuggestGiveStatusTwoForAUsageError)
{
    // An unknown command prints a line naming it and then the usage. Cutting after the first line
    // break leaves the bare usage to compare with.
    ASSERT_EQ(Run({"frobnicate"}), 2);
    const std::string usage = err_.str().substr(err_.str().find('\n') + 1);
    using Command = int (*)(CliContext&, const std::vector<std::string>&);
    struct Case {
        const char* label;
        // The functions are called directly, past RunCommandLine, so the status and the usage text
        // must come from them. The arguments still begin with the command's own name.
        Command command;
        std::vector<std::string> args;
    };
    const std::vector<Case> cases = {
        {"CheckWithoutPage", Check, {"check"}},
        {"CheckWithTwoPagesOfALog", Check, {"check", "page.html", "other.html", "--log", "log"}},
        {"CheckWithProfileZero", Check, {"check", "page.html", "--profile", "0"}},
        {"CheckWithUnknownOption", Check, {"check", "page.html", "--colour"}},
        {"SuggestWithoutPage", Suggest, {"suggest"}},
        {"SuggestWithOutputMissing", Suggest, {"suggest", "page.html", "--output"}},
        {"SuggestWithUnknownOption", Suggest, {"suggest", "page.html", "--colour"}},
    };
    for (const Case& c : cases) {
        // Run is not used here, so the streams have to be emptied by hand before each call.
        out_.str("");
        err_.str("");
        CliContext context{*fs_, dir_.File("bbs.tvl"), out_, err_};
        EXPECT_EQ(c.command(context, c.args), 2) << c.label;
        EXPECT_EQ(err_.str(), usage) << c.label;
        EXPECT_EQ(out_.str(), "") << c.label;
    }
    // Well formed, the same command is no usage error.
    CliContext context{*fs_, dir_.File("bbs.tvl"), out_, err_};
    // Whether the page passes the check does not matter: 0 and 1 are both accepted, and only the
    // usage status is ruled out.
    EXPECT_NE(Check(context, {"check", "page.html"}), 2);
}

// The usage printed by --help serves as the reference, so the wording may change without touching
// this test. The line naming the command is compared exactly.
TEST_F(CliTest, AnUnknownCommandIsNamedBeforeTheUsage)
{
    ASSERT_EQ(Run({"--help"}), 0);
    const std::string usage = out_.str();
    // As given: the letter case, a dash, a wide name, and the words after it untouched.
    const std::vector<std::vector<std::string>> unknown = {
        {"bogus"}, {"Update", "a", "b"}, {"-x"}, {"\xE6\x9B\xB4\xE6\x96\xB0"}, {"--next", "p"},
    };
    // The command must be the first word and match exactly: "Update" is unknown although "update"
    // exists, and so is "--next", which is an option of update.
    for (const auto& args : unknown) {
        EXPECT_EQ(Run(args), 2) << args[0];
        EXPECT_EQ(out_.str(), "") << args[0];
        EXPECT_EQ(err_.str(), "不明なコマンド: " + args[0] + "\n" + usage) << args[0];
    }
    // A known command used wrongly, and no command at all, show the usage alone.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, std::vector<std::string>{"update", "only-one"}}) {
        // Here the usage must stand alone, with no line about an unknown command before it.
        EXPECT_EQ(Run(args), 2);
        EXPECT_EQ(err_.str(), usage);
    }
}

}  // namespace
}  // namespace tarvoli::cli

namespace tarvoli::cli {
namespace {

// Every ending of the two commands, with its exact message and exit status. Endings that
// need a failing disk come from a file system that fails on demand.
class CliEndingsTest : public CliTest {
protected:
    // Runs the command twice. The first run, without a fault, records its file operations and the
    // files are then put back; the second repeats it with the operation at the recorded position
    // failing. This relies on the same arguments and files giving the same sequence of operations.
    // Returns the status of the second run.
    int RunFailing(const std::vector<std::string>& args, const char* kind, const std::string& path)
    {
        // Find the first call of that kind on that path, then fail it.
        testing::FaultyFileSystem recorder(*fs_);
        Snapshot();
        {
            CliContext context{recorder, dir_.File("bbs.tvl"), out_, err_};
            RunCommandLine(context, args);
        }
        // The recording run really did its work. Without this the second run would meet an updated
        // log or an existing file, and could end before it reached the chosen operation.
        Restore();
        std::int64_t point = -1;
        for (std::size_t i = 0; i < recorder.Operations().size(); ++i) {
            const auto& op = recorder.Operations()[i];
            // The path is compared as the command passed it on, so tests give the same relative
            // name as in their arguments.
            if (op.kind == kind && op.path == path) {
                point = static_cast<std::int64_t>(i);
                break;
            }
        }
        // A position of -1 means the command never did such an operation. That is reported here,
        // naming the operation looked for, but does not stop the run below.
        EXPECT_GE(point, 0) << kind << " " << path;
        testing::FaultyFileSystem faulty(*fs_);
        faulty.FailAt(point, testing::Fault::IoError, false);
        // The recording run wrote its success message to the same streams.
        out_.str("");
        err_.str("");
        CliContext context{faulty, dir_.File("bbs.tvl"), out_, err_};
        return RunCommandLine(context, args);
    }
    // Keeps the regular files directly in the test's folder and drops any earlier snapshot.
    // Subfolders and their contents are not kept.
    void Snapshot()
    {
        saved_.clear();
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            if (entry.is_regular_file()) {
                saved_.emplace_back(entry.path().string(), *ReadBytes(entry.path().string()));
            }
        }
    }
    // Deletes before writing back, so that files the recording run created, such as a new log or
    // backup, are gone too and not merely the changed ones reset.
    void Restore()
    {
        for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
            if (entry.is_regular_file()) {
                std::filesystem::remove(entry.path());
            }
        }
        for (const auto& [path, bytes] : saved_) {
            WriteBytes(path, bytes);
        }
    }

    // Path and full content of each file, filled by Snapshot and read by Restore.
    std::vector<std::pair<std::string, std::string>> saved_;
};

// Goes through the table first, then through injected failures on a second log that the table
// leaves alone.
TEST_F(CliEndingsTest, UpdateEndings)
{
    ASSERT_EQ(Run({"create", "page.html", "log.html"}), 0);
    const std::string log = *ReadBytes(dir_.File("log.html"));
    WriteBytes(dir_.File("other.html"), "<p>\r\n");
    // One more line break after the end means that the log no longer ends with its footer text,
    // though it is still recognised as a log.
    WriteBytes(dir_.File("nofooter.html"), log + "\r\n");
    // Puts a single LF in place of the two bytes at offsets 21 and 22. The copy is taken before
    // any update, so lf.html still lacks the page's posts when the failures are tried on it.
    WriteBytes(dir_.File("lf.html"), log.substr(0, 21) + "\n" + log.substr(23));
    std::string cut = *ReadBytes(dir_.File("page.html"));
    // Ends the page just before its list closes, as a broken-off save would.
    WriteBytes(dir_.File("cut.html"), cut.substr(0, cut.find("</dl>\r\n<hr>")));
    std::filesystem::create_directory(dir_.path() / "folder");

    struct Case {
        std::vector<std::string> args;
        const char* message;
        int status;
    };
    // The order matters. Every refusal must leave log.html as created, because the second-last
    // case expects both posts to be new, and the last expects to find them already there.
    const std::vector<Case> cases = {
        {{"update", "", "log.html"}, "追加分のファイルを入力してください。", 1},
        {{"update", "page.html", "log.html", "log.html"},
         "バックアップファイルとログファイルが同じファイルです。",
         1},
        {{"update", "page.html", "log.html", "page.html"},
         "バックアップファイルと追加分のファイルが同じファイルです。",
         1},
        {{"update", "page.html", "log.html", "--next", "log.html"},
         "次のページがほかのファイルと同じファイルです。",
         1},
        {{"update", "page.html", "log.html", "--next", ""},
         "次のページのファイルを入力してください。",
         1},
        {{"update", "page.html", "log.html", ""}, "バックアップファイル名を入力してください。", 1},
        {{"update", "page.html", ""}, "ログファイルを入力してください。", 1},
        {{"update", "none.html", "log.html"},
         "更新分のファイルが開けません。\nnone."
         "html\nこのファイルはありません。ファイル名を確かめてください。",
         1},
        {{"update", "page.html", "none.html"},
         "ログファイルが開けません。\nnone."
         "html\nこのファイルはありません。ファイル名を確かめてください。",
         1},
        {{"update", "page.html", "page.html", "x.bak"},
         "ログファイルと追加分のファイルが同じファイルです。",
         1},
        {{"update", "page.html", "other.html", "x.bak"}, "ログファイルが違います。\nother.html", 1},
        {{"update", "log.html", "page.html", "x.bak"},
         "更新分のファイルはログファイルです。保存したページを選んでください。\nlog.html",
         1},
        {{"update", "page.html", "log.html", "--next", "nofooter.html"},
         "更新分のファイルはログファイルです。保存したページを選んでください。\nnofooter.html",
         1},
        {{"update", "other.html", "log.html"},
         "このファイルには対応してません。\nother."
         "html\nページに、ログの掲示板情報の「記事の始まり」で始まる行がありません。tarvoli-cli "
         "check "
         "でページを確かめるか、基本ログ作成の「掲示板情報を作る」で掲示板情報を作り直してください"
         "。",
         1},
        {{"update", "page.html", "log.html", "folder"},
         "バックアップファイルが開けません。\nfolder",
         1},
        {{"update", "page.html", "nofooter.html"},
         "ログファイルにフッター文字列がないです。\nnofooter.html\n処理を中断しました。",
         1},
        {{"update", "cut.html", "log.html"},
         "更新ファイルが壊れてます。\ncut.html\n処理を中断しました。",
         1},
        {{"update", "page.html", "log.html"},
         "書きこみ終了\n2 件の記事を追加しました。\nログファイル: log.html\nバックアップファイル: "
         "log.bak",
         0},
        {{"update", "page.html", "log.html"}, "更新分はありません", 0},
    };
    for (const Case& c : cases) {
        const int status = Run(c.args);
        EXPECT_EQ(status, c.status) << c.message;
        // A success speaks on standard output and a failure on standard error, and the other
        // stream must stay empty.
        EXPECT_EQ((status == 0 ? out_ : err_).str(), std::string(c.message) + "\n");
        EXPECT_EQ((status == 0 ? err_ : out_).str(), "");
    }

    // Uses lf.html because log.html already holds the page's posts by now, so updating it would
    // end without anything to write.
    const std::vector<std::string> update = {"update", "page.html", "lf.html", "lf.bak"};
    struct Failing {
        const char* kind;
        std::string path;
        const char* message;
    };
    const std::vector<Failing> failing = {
        {"create", "lf.bak", "バックアップファイルが開けません。\nlf.bak"},
        {"create", "lf.html", "書き込み用にログファイルが開けません。\nlf.html"},
        {"read", "page.html",
         "更新分のファイルが読み込めません。\npage.html\n処理を中断しました。"},
        {"read", "lf.html", "ログファイルが読み込めません。\nlf.html\n処理を中断しました。"},
        {"write", "lf.bak", "バックアップファイルに書き込めません。\nlf.bak\n処理を中断しました。"},
        // The backup's copy, written alongside, has not replaced the backup yet.
        {"write", "lf.html", "ログファイルに書き込めません。\nlf.html\n処理を中断しました。"},
    };
    for (const Failing& f : failing) {
        // Whichever step fails, the log must keep the bytes it had, even when the failing step is
        // the writing of the log itself.
        const std::string before = *ReadBytes(dir_.File("lf.html"));
        EXPECT_EQ(RunFailing(update, f.kind, f.path), 1) << f.message;
        EXPECT_EQ(err_.str(), std::string(f.message) + "\n");
        EXPECT_FILE_BYTES(dir_.File("lf.html"), before);
    }
}

// An update that fails keeps the backup it found: the log is as it was, and so is the backup
// of the update before.
TEST_F(CliEndingsTest, AFailedUpdateKeepsThePreviousBackup)
{
    ASSERT_EQ(Run({"create", "page.html", "log.html"}), 0);
    const std::string log = *ReadBytes(dir_.File("log.html"));
    // No backup is named, so the default log.bak is at stake, the very file that the previous
    // update would have left.
    const std::vector<std::string> update = {"update", "page.html", "log.html"};
    struct Failing {
        const char* kind;
        const char* file;
    };
    const std::vector<Failing> failing = {
        {"create", "log.html"}, {"write", "log.html"}, {"read", "page.html"}, {"read", "log.html"}};
    for (const Failing& f : failing) {
        // A backup of this log, told from it by its line ends.
        WriteBytes(dir_.File("log.bak"), ToLf(log));
        // The recording run inside does replace log.bak, but its snapshot was taken after the LF
        // copy was written. The failing run therefore starts with that copy in place.
        EXPECT_EQ(RunFailing(update, f.kind, f.file), 1) << f.kind << " " << f.file;
        EXPECT_FILE_BYTES(dir_.File("log.html"), log);
        EXPECT_FILE_BYTES(dir_.File("log.bak"), ToLf(log));
    }
}

// Every refusal must leave no log behind, which also lets the next case start without one.
TEST_F(CliEndingsTest, CreateEndings)
{
    WriteBytes(dir_.File("short.html"), "<html>\r\n");
    WriteBytes(dir_.File("old.html"),
               *ReadBytes(TARVOLI_TEST_DATA "/worked_example/base_log.html"));
    struct Case {
        std::vector<std::string> args;
        const char* message;
        int status;
    };
    // The success comes last, since log.html exists from then on. The case naming page.html twice
    // passes --force, so that the existing file is no reason to refuse and the message has to come
    // from comparing the two names.
    const std::vector<Case> cases = {
        {{"create", "", "log.html"}, "作成元のページを入力してください。", 1},
        {{"create", "page.html", ""}, "基本ログファイル名を入力してください。", 1},
        {{"create", "page.html", "page.html", "--force"},
         "基本ログファイルと作成元のファイルが同じファイルです。",
         1},
        {{"create", "none.html", "log.html"}, "ファイルが開けません。\nnone.html", 1},
        {{"create", "page.html", "no/log.html"}, "ファイルが開けません。\nno/log.html", 1},
        {{"create", "short.html", "log.html"},
         "作成元のファイルが正しくありません。\nshort.html",
         1},
        {{"create", "old.html", "log.html"},
         "作成元のファイルはログファイルです。保存したページを選んでください。\nold.html",
         1},
        {{"create", "page.html", "log.html"}, "基本ログを作成しました。", 0},
    };
    for (const Case& c : cases) {
        const int status = Run(c.args);
        EXPECT_EQ(status, c.status) << c.message;
        EXPECT_EQ((status == 0 ? out_ : err_).str(), std::string(c.message) + "\n");
        EXPECT_EQ(Exists(dir_.File("log.html")), status == 0) << c.message;
    }
    // Takes a new name because log.html now exists and create would refuse it without --force.
    const std::vector<std::string> create = {"create", "page.html", "new.html"};
    EXPECT_EQ(RunFailing(create, "write", "new.html"), 1);
    EXPECT_EQ(err_.str(), "ログファイルに書き込めません。\nnew.html\n処理を中断しました。\n");
    EXPECT_EQ(RunFailing(create, "read", "page.html"), 1);
    EXPECT_EQ(err_.str(), "作成元のファイルが読み込めません。\npage.html\n処理を中断しました。\n");
    // Restore removed the log made by each recording run, so a file found here would be a leftover
    // of a failing run.
    EXPECT_FALSE(Exists(dir_.File("new.html")));
}

// A page on which the profile finds no post still makes its log, with a warning that names
// the page; a page with posts warns of nothing.
TEST_F(CliEndingsTest, CreateWarnsOfAPageWithoutPosts)
{
    // A complete page whose list is empty, as a board looks before its first post.
    WriteBytes(dir_.File("noposts.html"),
               "<html><head><title>Sample board</title></head>\r\n<body>\r\n"
               "<h1>Sample board</h1>\r\n<dl>\r\n</dl>\r\n<hr>\r\n</body></html>\r\n");
    struct Case {
        const char* source;
        std::string err;
    };
    const std::vector<Case> cases = {
        {"noposts.html",
         "このページには、選んだ掲示板情報で記事が見つかりません。\nnoposts.html\n"
         "掲示板情報が違うか、まだ記事のない掲示板です。tarvoli-cli check で確かめてください。\n"},
        {"page.html", ""},
    };
    for (const Case& c : cases) {
        // A success that may still write to standard error: the warning does not change the
        // status. The second case needs --force because the first has left new.html behind.
        EXPECT_EQ(Run({"create", c.source, "new.html", "--force"}), 0) << c.source;
        EXPECT_EQ(out_.str(), "基本ログを作成しました。\n");
        EXPECT_EQ(err_.str(), c.err);
        EXPECT_TRUE(Exists(dir_.File("new.html")));
    }
}

// --add-posts runs the update with the same page at once, with its own ending, naming the log
// and the backup named after it as an update does; without it the base log stays empty.
TEST_F(CliEndingsTest, CreateCanAddThePagesPosts)
{
    // The log field names the worked example file that the result must equal: the updated log when
    // the posts are added, the base log when they are not.
    struct Case {
        std::vector<std::string> args;
        std::string out;
        const char* log;
        bool backup;
    };
    const std::vector<Case> cases = {
        {{"create", "page.html", "board.html", "--add-posts"},
         "基本ログを作成しました。\n書きこみ終了\n2 件の記事を追加しました。\nログファイル: "
         "board.html\nバックアップファイル: board.bak\n",
         "updated_log.html",
         true},
        {{"create", "page.html", "board.html"},
         "基本ログを作成しました。\n",
         "base_log.html",
         false},
    };
    for (const Case& c : cases) {
        // Create runs without --force, so the log of the case before must go, and a leftover
        // backup would spoil the last check of the second case. Removing a file that is not there
        // is no error.
        std::filesystem::remove(dir_.File("board.html"));
        std::filesystem::remove(dir_.File("board.bak"));
        EXPECT_EQ(Run(c.args), 0) << c.out;
        EXPECT_EQ(out_.str(), c.out);
        EXPECT_EQ(err_.str(), "");
        EXPECT_FILE_BYTES(dir_.File("board.html"),
                          *ReadBytes(std::string(TARVOLI_TEST_DATA "/worked_example/") + c.log));
        EXPECT_EQ(Exists(dir_.File("board.bak")), c.backup);
    }
    // The update's own ending: here the page has no marker of the log.
    WriteBytes(dir_.File("other.html"), "<p>\r\n<p>\r\n<p>\r\n");
    // Create has finished by the time the update refuses the page, so its message stays on
    // standard output while the status and the error are the update's.
    EXPECT_EQ(Run({"create", "other.html", "board.html", "--force", "--add-posts"}), 1);
    EXPECT_EQ(out_.str(), "基本ログを作成しました。\n");
    EXPECT_NE(err_.str().find("このファイルには対応してません。\nother.html\n"), std::string::npos)
        << err_.str();
}

}  // namespace
}  // namespace tarvoli::cli
