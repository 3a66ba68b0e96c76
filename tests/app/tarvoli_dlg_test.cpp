/*
 * Drives the main window, CTarvoliDlg, through a scripted platform and checks the message boxes,
 * picker requests and file bytes that come out. A test queues what the user and the system will
 * answer, then Run builds a new dialog and opens it modally; the queued session sets fields,
 * clicks and presses keys while the window is open. Each test has its own program folder, so a
 * second Run in one test acts as a restart that reads the tarvoli.ini the first one left. Messages
 * and picker requests pile up on the platform across runs, so tests that run more than once clear
 * them in between. Answers must be queued before the click that uses them.
 */
#include "app/tarvoli_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>

#include "app/dialog_templates.h"
#include "app/portable_path.h"
#include "logbuild/create_base_log.h"
#include "logbuild/undo_update.h"
#include "logbuild/update_log.h"
#include "platform/scripted/scripted_platform.h"
#include "system/system_file_system.h"
#include "tests/support/app_files.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/sample_board.h"
#include "words/dialog_words.h"
#include "words/ending_words.h"

namespace tarvoli {
namespace {

using ::tarvoli::testing::PrintTo;

using testing::Bytes;
using testing::Exists;
using testing::TempDir;
using testing::ToLf;
using testing::WithSeparator;
using testing::WorkedExample;
using testing::WriteBytes;

// The worked example's page holds two posts that its base log lacks, so an update of these two
// files ends with this text wherever it succeeds.
constexpr std::string_view kWritingFinished = "書きこみ終了\n2 件の記事を追加しました。";

// The gap box's question: what it says, then the page and the log by their paths.
std::string GapQuestionFor(const std::string& page, const std::string& log)
{
    return std::string(kAskBeforeGap) + "\n\nページ: " + page + "\nログファイル: " + log;
}

class MainWindowTest : public ::testing::Test {
protected:
    // A portable copy, as the release zip unpacks: "bbs.tvl" beside the program.
    MainWindowTest()
    {
        // This is the path of the program itself, not of its folder; the window takes its folder
        // from it, and the settings file of a portable copy goes there. Tests that need an
        // installed copy remove bbs.tvl again before their Run.
        platform.folders.programPath = program.File("tarvoli");
        WriteBytes(program.File("bbs.tvl"), WorkedExample("profile.tvl"));
    }

    // Runs the main window; `session` is what the user does while it is open.
    void Run(ScriptedPlatform::Session session, FileSystem* through = nullptr)
    {
        // Sessions are used in the order they were queued: the first belongs to the main window,
        // the next to a dialog opened from it. A session that returns without leaving the window
        // ends as if by the close box, with DialogResult::Cancel, and the settings are still
        // saved. The dialog object outlives the run, so a test can ask it for its folders
        // afterwards. `through` puts a file system of the test's own under the window; null takes
        // the system's.
        platform.sessions.push_back(std::move(session));
        dialog = std::make_unique<CTarvoliDlg>(platform, through ? *through : *fs);
        platform.RunModal(*dialog, nullptr);
    }
    std::string SettingsPath() const { return program.File("tarvoli.ini"); }
    // A path after line 2 as this portable copy keeps it: on Windows the files' folder lies
    // beside the program's, on its drive.
    std::string Kept(const std::string& path)
    {
        return PortablePath(path, WithSeparator(program), platform.Folders().PathSeparators());
    }
    // log.html made from page.html holding `board`'s first three posts, then updated with it;
    // the backup of an earlier case's log is removed first, as it is another log's.
    void MakeLogOfThreePosts(testing::SampleBoard& board)
    {
        // The base log is made first and the same page is then added to it, which leaves posts 1
        // to 3 in log.html, post 3 as the newest, and the base log as log.bak. The ASSERT macros
        // only leave this helper, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop the
        // test as well.
        for (int i = 0; i < 3; ++i) {
            board.Post();
        }
        WriteBytes(files.File("page.html"), testing::CrLf(board.Page(0)));
        const BoardProfile profile = testing::SampleProfile();
        std::filesystem::remove(files.File("log.bak"));
        ASSERT_EQ(CreateBaseLog(*fs, files.File("page.html"), files.File("log.html"), &profile,
                                ExistingLog::Replace)
                      .ending,
                  Ending::BaseLogCreated);
        ASSERT_EQ(
            UpdateLog(*fs, files.File("page.html"), files.File("log.html"), files.File("log.bak"))
                .ending,
            Ending::WritingFinished);
    }
    std::vector<std::string> MessageTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& m : platform.messages) {
            texts.push_back(m.text);
        }
        return texts;
    }

    TempDir program;
    TempDir files;
    ScriptedPlatform platform;
    std::unique_ptr<FileSystem> fs = MakeSystemFileSystem();
    // Declared last, so it is destroyed before the platform and the file system that it was built
    // on.
    std::unique_ptr<CTarvoliDlg> dialog;
};

TEST_F(MainWindowTest, StartsWithTheBackupNameAndTheProgramFolder)
{
    Run([](Dialog&, ScriptedWindow& w) {
        EXPECT_EQ(w.FieldText(kIdAdditionsPath), "");
        EXPECT_EQ(w.FieldText(kIdLogPath), "");
        EXPECT_EQ(w.FieldText(kIdBackupPath), "log.bak");
    });
    // The folder is asked for after the window has closed, which works because the fixture keeps
    // the dialog. It ends with a separator, though the platform gave the path of the program file.
    EXPECT_EQ(dialog->programFolder(), WithSeparator(program));
    ASSERT_EQ(platform.runs.size(), 1u);
    EXPECT_EQ(platform.runs[0].templateId, 102);
    EXPECT_TRUE(platform.runs[0].shown);
    EXPECT_TRUE(platform.messages.empty());
}

// The two flags are independent. End starts the update and is passed on, Enter and Escape do
// neither, and the other keys are merely passed on.
struct KeyCase {
    const char* label;
    int key;
    bool runsUpdate;
    bool passedOn;
};

class MainWindowKeyTest : public MainWindowTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(MainWindowKeyTest, KeyRule)
{
    const KeyCase& c = GetParam();
    bool openAfterKey = false;
    // Whether the window is open must be noted inside the session: by the time Run returns it has
    // ended in every case, whatever the key did.
    Run([&](Dialog&, ScriptedWindow& w) {
        w.PressKey(c.key);
        openAfterKey = w.open();
    });
    EXPECT_TRUE(openAfterKey) << "no key closes the main window";
    if (c.runsUpdate) {
        // The fields are empty, so an update that starts stops at its first check and says that
        // the additions file is wanted. That one box is the sign that the key ran it, without a
        // file being needed.
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{"追加分のファイルを入力してください。"});
    } else {
        EXPECT_TRUE(platform.messages.empty());
    }
    EXPECT_EQ(platform.keysPassedOn.size(), c.passedOn ? 1u : 0u);
    // Enter does not reach "終了": the session's close box ends the run.
    EXPECT_EQ(platform.runs.at(0).result, DialogResult::Cancel);
}

INSTANTIATE_TEST_SUITE_P(Keys, MainWindowKeyTest,
                         ::testing::Values(KeyCase{"Enter", kKeyEnter, false, false},
                                           KeyCase{"Escape", kKeyEscape, false, false},
                                           KeyCase{"End", kKeyEnd, true, true},
                                           KeyCase{"Home", 36, false, true},
                                           KeyCase{"LetterA", 'A', false, true}),
                         ::tarvoli::testing::CaseLabel());

// The same field texts through the button and through End; each run gets fresh files.
struct UpdateCase {
    const char* label;
    // When false, the folder stays empty: the case is meant to be refused before a file would
    // matter.
    bool writeFiles;
    std::string additions;  // "{}" stands for the folder of the test's files
    std::string log;
    std::string backup;
    std::string message;  // "{}" as above
    MessageStyle style;
};

class UpdateTriggerTest : public MainWindowTest, public ::testing::WithParamInterface<UpdateCase> {
protected:
    // Replaces the first "{}" and keeps the text around it, so " {}/page.html" becomes a path with
    // a leading space.
    std::string Expand(const std::string& text, const TempDir& folder)
    {
        std::string out = text;
        if (auto at = out.find("{}"); at != std::string::npos) {
            out.replace(at, 2, folder.path().string());
        }
        return out;
    }
    // The message and the log's bytes after one update started by `trigger`.
    std::pair<std::string, std::string> UpdateBy(
        const std::function<void(ScriptedWindow&)>& trigger)
    {
        // Each call works in a fresh folder with fresh files. In a shared one the second update
        // would find the posts already in the log and end differently, and the two ways of
        // starting it could not be compared. All three fields are set on each run, so what the
        // first run left in tarvoli.ini does not count.
        const UpdateCase& c = GetParam();
        TempDir folder;
        if (c.writeFiles) {
            WriteBytes(folder.File("page.html"), WorkedExample("page.html"));
            WriteBytes(folder.File("log.html"), WorkedExample("base_log.html"));
        }
        platform.messages.clear();
        Run([&](Dialog&, ScriptedWindow& w) {
            w.SetFieldText(kIdAdditionsPath, Expand(c.additions, folder));
            w.SetFieldText(kIdLogPath, Expand(c.log, folder));
            w.SetFieldText(kIdBackupPath, Expand(c.backup, folder));
            trigger(w);
        });
        EXPECT_EQ(platform.messages.size(), 1u);
        // EXPECT_EQ does not stop the function, so the empty case has to be handled before the
        // first message is read.
        std::string message = platform.messages.empty() ? "" : platform.messages[0].text;
        // Each run has a folder of its own: the message names it as the case does.
        if (auto at = message.find(folder.path().string()); at != std::string::npos) {
            message.replace(at, folder.path().string().size(), "{}");
        }
        // The log is read while `folder` still exists; its destructor runs after the return value
        // has been built.
        return {message, Bytes(folder.File("log.html"))};
    }
};

TEST_P(UpdateTriggerTest, ClickAndEndKeyGiveTheSameOutcome)
{
    const auto byClick = UpdateBy([](ScriptedWindow& w) { w.Click(kIdUpdateLog); });
    const auto byEnd = UpdateBy([](ScriptedWindow& w) { w.PressKey(kKeyEnd); });
    EXPECT_EQ(byClick.first, GetParam().message);
    // Compares the pairs, so the message and the log's bytes have to agree. With the folder
    // replaced by "{}" in the message, two runs in different folders give the same text. The style
    // below is that of the End run, as UpdateBy clears the messages first.
    EXPECT_EQ(byClick, byEnd);
    EXPECT_EQ(platform.messages[0].style, GetParam().style);
}

// The cases also fix which complaint comes first: with all fields empty, the additions file is
// asked for. A backup field emptied by hand is complained about and not filled with a default
// name. In SpaceKept the leading space is still there in the path that the message shows, right
// after the line break.
INSTANTIATE_TEST_SUITE_P(
    Fields, UpdateTriggerTest,
    ::testing::Values(
        UpdateCase{"AllEmpty", false, "", "", "", "追加分のファイルを入力してください。",
                   MessageStyle::OkError},
        UpdateCase{"BackupEmpty", true, "{}/page.html", "{}/log.html", "",
                   "バックアップファイル名を入力してください。", MessageStyle::OkError},
        UpdateCase{"SamePaths", true, "{}/page.html", "{}/page.html", "{}/log.bak",
                   "ログファイルと追加分のファイルが同じファイルです。", MessageStyle::OkError},
        UpdateCase{"MissingAdditions", true, "{}/none.html", "{}/log.html", "{}/log.bak",
                   "更新分のファイルが開けません。\n{}/"
                   "none.html\nこのファイルはありません。ファイル名を確かめてください。",
                   MessageStyle::OkError},
        // Texts go as typed: a leading space is part of the path.
        UpdateCase{"SpaceKept", true, " {}/page.html", "{}/log.html", "{}/log.bak",
                   "更新分のファイルが開けません。\n "
                   "{}/page.html\nこのファイルはありません。ファイル名を確かめてください。",
                   MessageStyle::OkError},
        UpdateCase{"MissingLog", true, "{}/page.html", "{}/none.log", "{}/log.bak",
                   "ログファイルが開けません。\n{}/"
                   "none.log\nこのファイルはありません。ファイル名を確かめてください。",
                   MessageStyle::OkError},
        UpdateCase{"NewPosts", true, "{}/page.html", "{}/log.html", "{}/log.bak",
                   std::string(kWritingFinished), MessageStyle::OkInformation}),
    ::tarvoli::testing::CaseLabel());

TEST_F(MainWindowTest, EndRunsTheUpdateBeforeTheKeyGoesOn)
{
    WriteBytes(files.File("page.html"), WorkedExample("page.html"));
    WriteBytes(files.File("log.html"), WorkedExample("base_log.html"));
    // Starts at a count that cannot come about here, so a session that never got this far would
    // fail the check below.
    size_t messagesWhenKeyPassed = 99;
    Run([&](Dialog& d, ScriptedWindow& w) {
        w.SetFieldText(kIdAdditionsPath, files.File("page.html"));
        w.SetFieldText(kIdLogPath, files.File("log.html"));
        w.SetFieldText(kIdBackupPath, files.File("log.bak"));
        // Calls the key handler directly rather than through PressKey, to see the moment it
        // returns. The ending's box is already there by then, so the whole update has run before
        // the key is handed on.
        EXPECT_EQ(d.PreTranslateMessage(kKeyEnd), KeyRoute::PassOn);
        messagesWhenKeyPassed = platform.messages.size();
    });
    EXPECT_EQ(messagesWhenKeyPassed, 1u);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{std::string(kWritingFinished)});
    // The backup is the log as it was before the update, byte for byte, while the log itself has
    // changed.
    EXPECT_EQ(Bytes(files.File("log.bak")), WorkedExample("base_log.html"));
    EXPECT_NE(Bytes(files.File("log.html")), WorkedExample("base_log.html"));
}

// A page in the additions field that the kernel makes as it is read (which a read may wait on
// for ever): remembered, it does not come back; typed, End ends the update at once, naming it;
// and 終了 still leaves.
TEST_F(MainWindowTest, APseudoFileAsThePageNeverHoldsTheWindow)
{
    const std::string pseudo = "/proc/self/status";
    // The test needs a path that the file system itself takes for a pseudo file; where /proc is
    // not there it is skipped, not failed.
    if (!MakeSystemFileSystem()->IsPseudoFile(pseudo)) {
        GTEST_SKIP() << "no pseudo file system at " << pseudo << " here";
    }
    WriteBytes(files.File("log.html"), WorkedExample("base_log.html"));
    WriteBytes(SettingsPath(), "\r\n\r\n" + pseudo + "\r\n" + files.File("log.html") + "\r\n" +
                                   files.File("log.bak") + "\r\n");
    Run([&](Dialog& d, ScriptedWindow& w) {
        EXPECT_EQ(w.FieldText(kIdAdditionsPath), "");
        EXPECT_EQ(w.FieldText(kIdLogPath), files.File("log.html"));
        // Typed by hand, the path is accepted into the field and is refused only when End starts
        // the update. The click on 終了 then has to get through, which the Ok result shows.
        w.SetFieldText(kIdAdditionsPath, pseudo);
        d.PreTranslateMessage(kKeyEnd);
        w.Click(kIdOk);
    });
    EXPECT_EQ(platform.runs.at(0).result, DialogResult::Ok);
    ASSERT_EQ(platform.messages.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a test for a prefix: the
    // reason and the path come first, and what follows them is left open.
    EXPECT_EQ(platform.messages[0].text.rfind(std::string(kPseudoFile) + "\n" + pseudo, 0), 0u)
        << platform.messages[0].text;
    EXPECT_EQ(Bytes(files.File("log.html")), WorkedExample("base_log.html"));
    EXPECT_FALSE(Exists(files.File("log.bak")));
}

// The close box leaves as "終了" does; only the dialog's result tells them apart.
struct LeaveCase {
    const char* label;
    std::function<void(ScriptedWindow&)> leave;
    DialogResult result;
};

class LeaveTest : public MainWindowTest, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeaveTest, WritesTheSettingsFile)
{
    const LeaveCase& c = GetParam();
    Run([&](Dialog&, ScriptedWindow& w) { c.leave(w); });
    EXPECT_EQ(platform.runs.at(0).result, c.result);
    // At a first start nothing is remembered and the fields stand as the window filled them, so
    // two blank lines are written and no field lines, not even for the default "log.bak".
    EXPECT_EQ(Bytes(SettingsPath()), "\r\n\r\n");

    std::filesystem::create_directories(files.File("pages"));
    // The second line has no line end, as if typed by hand. It must be kept all the same and is
    // written back with one. "/old/logs" does not exist, which does not remove it from the file.
    WriteBytes(SettingsPath(), "/old/pages\r\n/old/logs");
    platform.picks.push_back(files.File("pages/page.html"));
    Run([&](Dialog&, ScriptedWindow& w) {
        w.Click(kIdBrowseAdditions);
        c.leave(w);
    });
    EXPECT_EQ(Bytes(SettingsPath()), files.File("pages") + "\r\n/old/logs\r\n" +
                                         Kept(files.File("pages/page.html")) +
                                         "\r\n\r\nlog.bak\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Ways, LeaveTest,
    ::testing::Values(
        LeaveCase{"Exit", [](ScriptedWindow& w) { w.Click(kIdOk); }, DialogResult::Ok},
        LeaveCase{"CloseBox", [](ScriptedWindow& w) { w.CloseBox(); }, DialogResult::Cancel}),
    ::tarvoli::testing::CaseLabel());

// An installed copy keeps its settings in the user's folder, which is made at the exit.
TEST_F(MainWindowTest, InstalledCopyKeepsTheSettingsInTheUsersFolder)
{
    // Without bbs.tvl beside the program the copy no longer counts as portable, and the platform's
    // user folder takes over. Nothing may then be written beside the program.
    std::filesystem::remove(program.File("bbs.tvl"));
    const std::string user = files.File("config/tarvoli/");
    platform.folders.userFolder = user;
    Run([](Dialog&, ScriptedWindow& w) { w.Click(kIdOk); });
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(platform.folders.madeFolders, std::vector<std::string>{user});
    EXPECT_EQ(Bytes(user + "tarvoli.ini"), "\r\n\r\n");
    EXPECT_FALSE(Exists(SettingsPath()));

    // The next start reads them back from there.
    std::filesystem::create_directories(files.File("logs"));
    WriteBytes(user + "tarvoli.ini", "/saved/pages\r\n" + files.File("logs") + "\r\n");
    Run([](Dialog&, ScriptedWindow& w) { w.Click(kIdBrowseLog); });
    // The folder had to be made first: a remembered folder that does not exist would start the
    // picker in the documents folder.
    EXPECT_EQ(platform.pickRequests.at(0).request.initialFolder, files.File("logs"));
}

struct UnsavedCase {
    const char* label;
    bool portable;
    const char* userFolder;  // under the files folder; null: the system names none
    // Matched against the kind of the recorded file operations. A case with null has no failing
    // call: there the folder itself is the obstacle, because it cannot be made or is not known.
    const char* failing;     // the call on the settings file that fails; null: none
};

class UnsavedSettingsTest : public MainWindowTest,
                            public ::testing::WithParamInterface<UnsavedCase> {};

// Said once, at the exit, with the warning icon; the old file stays as it was.
TEST_P(UnsavedSettingsTest, ExitSaysSoOnceAndLeavesTheOldFile)
{
    const UnsavedCase& c = GetParam();
    // `folder` is where the settings file belongs in this case: beside the program for a portable
    // copy, the user's folder for an installed one, and empty when the system names none.
    std::string folder = WithSeparator(program);
    if (!c.portable) {
        std::filesystem::remove(program.File("bbs.tvl"));
        folder = c.userFolder ? files.File(c.userFolder) : "";
        platform.folders.userFolder = folder;
        if (!c.failing) {
            // The user's folder cannot be made.
            platform.folders.readOnlyFolders.insert(files.File(""));
        }
    }
    if (!folder.empty() && c.failing) {
        std::filesystem::create_directories(folder);
        // An old file is put there so that the checks at the end can tell a kept file from one
        // that was emptied or half written.
        WriteBytes(folder + "tarvoli.ini", "/old/pages\r\n/old/logs\r\n");
    }
    testing::FaultyFileSystem faulty(*fs);
    if (c.failing) {
        // The first run goes through a recorder with no fault, to find at which position the
        // wanted call on tarvoli.ini comes. The second run is told to fail at that same position.
        // This holds only if both runs make the same calls in the same order, so the old file is
        // written again in between, as the first run has replaced it.
        testing::FaultyFileSystem recorder(*fs);
        Run([](Dialog&, ScriptedWindow& w) { w.Click(kIdOk); }, &recorder);
        WriteBytes(folder + "tarvoli.ini", "/old/pages\r\n/old/logs\r\n");
        const auto& ops = recorder.Operations();
        const auto at = std::find_if(ops.begin(), ops.end(), [&](const auto& op) {
            return op.kind == c.failing && op.path == folder + "tarvoli.ini";
        });
        // If the call is not found, the position would lie past the last operation and the fault
        // might never strike, so the test stops here.
        ASSERT_NE(at, ops.end());
        faulty.FailAt(at - ops.begin(), testing::Fault::IoError, false);
        platform.messages.clear();
    }
    Run([](Dialog&, ScriptedWindow& w) { w.Click(kIdOk); }, &faulty);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, kSettingsNotSaved);
    EXPECT_EQ(platform.messages[0].style, MessageStyle::OkWarning);
    // The warning comes when the window is already gone. The result below is still Ok: a failed
    // save does not keep the user from leaving.
    EXPECT_FALSE(platform.messages[0].ownerOpen);
    EXPECT_EQ(platform.runs.back().result, DialogResult::Ok);
    if (c.failing) {
        EXPECT_EQ(Bytes(folder + "tarvoli.ini"), "/old/pages\r\n/old/logs\r\n");
    } else if (!folder.empty()) {
        // Neither the folder nor a part of it may be left behind when it could not be made. An
        // empty `folder` has no path to look at, so it is passed over.
        EXPECT_FALSE(Exists(folder));
    }
    if (!c.portable) {
        // An installed copy that cannot save does not fall back to the program's folder.
        EXPECT_FALSE(Exists(SettingsPath()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Exits, UnsavedSettingsTest,
    ::testing::Values(UnsavedCase{"PortableCannotCreate", true, nullptr, "create"},
                      UnsavedCase{"PortableCannotWrite", true, nullptr, "write"},
                      UnsavedCase{"PortableCannotCommit", true, nullptr, "commit"},
                      UnsavedCase{"InstalledCannotCreate", false, "config/tarvoli/", "create"},
                      UnsavedCase{"UsersFolderCannotBeMade", false, "config/tarvoli/", nullptr},
                      UnsavedCase{"NoUsersFolder", false, nullptr, nullptr}),
    ::tarvoli::testing::CaseLabel());

TEST_F(MainWindowTest, EmptySettingsFileStartsPickersInDocumentsAndSavesEmptyLines)
{
    // An empty file gives two empty slots, and with an empty slot the picker starts in the
    // platform's documents folder. No pick is queued, so both pickers are cancelled, the fields
    // stay as they were and the exit writes two blank lines.
    WriteBytes(SettingsPath(), "");
    Run([](Dialog&, ScriptedWindow& w) {
        w.Click(kIdBrowseAdditions);
        w.Click(kIdBrowseLog);
        w.Click(kIdOk);
    });
    ASSERT_EQ(platform.pickRequests.size(), 2u);
    EXPECT_EQ(platform.pickRequests[0].request.initialFolder, "/home/user/Documents/");
    EXPECT_EQ(platform.pickRequests[1].request.initialFolder, "/home/user/Documents/");
    EXPECT_EQ(Bytes(SettingsPath()), "\r\n\r\n");
}

struct PickerCase {
    const char* label;
    int button;
    int field;
    int otherField;
    std::size_t slot;
};

class PickerTest : public MainWindowTest, public ::testing::WithParamInterface<PickerCase> {};

TEST_P(PickerTest, APickFillsTheFieldAndTheSlotAndStartsInTheSlot)
{
    const PickerCase& c = GetParam();
    const std::string pages = files.File("pages");
    const std::string logs = files.File("logs");
    // Both folders have to exist, or the picker would not start in them. The picked path below
    // need not: the window takes the picker's answer as it comes.
    std::filesystem::create_directories(pages);
    std::filesystem::create_directories(logs);
    WriteBytes(SettingsPath(), pages + "\r\n" + logs + "\r\n");
    platform.picks.push_back("/home/u/\xE8\xA1\xA8/board.html");
    Run([&](Dialog&, ScriptedWindow& w) {
        // The other field gets a text of its own, to show that a pick touches the field of its
        // button alone.
        w.SetFieldText(c.otherField, "typed");
        w.Click(c.button);
        EXPECT_EQ(w.FieldText(c.field), "/home/u/\xE8\xA1\xA8/board.html");
        EXPECT_EQ(w.FieldText(c.otherField), "typed");
        w.Click(kIdOk);
    });
    ASSERT_EQ(platform.pickRequests.size(), 1u);
    const PickRequest& request = platform.pickRequests[0].request;
    EXPECT_EQ(platform.pickRequests[0].ownerTemplate, 102);
    EXPECT_EQ(request.mode, PickMode::MustExist);
    EXPECT_EQ(request.content, PickContent::HtmlPages);
    EXPECT_EQ(request.initialFolder, c.slot == 0 ? pages : logs);
    EXPECT_EQ(request.filter, "");
    EXPECT_EQ(request.defaultExtension, "");
    EXPECT_EQ(request.initialName, "");
    // The slot takes the folder of the picked file without a separator at its end, while the other
    // slot keeps what was loaded.
    EXPECT_EQ(dialog->rememberedFolders().slots[c.slot], "/home/u/\xE8\xA1\xA8");
    EXPECT_EQ(dialog->rememberedFolders().slots[1 - c.slot], c.slot == 0 ? logs : pages);
    const std::string picked = "/home/u/\xE8\xA1\xA8/board.html";
    // A log that is picked names the backup at once: board.html gives "board.bak". In the other
    // case the log was typed, and no update ran, so the backup is still "log.bak" at the exit.
    EXPECT_EQ(Bytes(SettingsPath()),
              c.slot == 0
                  ? "/home/u/\xE8\xA1\xA8\r\n" + logs + "\r\n" + picked + "\r\ntyped\r\nlog.bak\r\n"
                  : pages + "\r\n/home/u/\xE8\xA1\xA8\r\ntyped\r\n" + picked + "\r\nboard.bak\r\n");
}

TEST_P(PickerTest, ACancelledPickChangesNothing)
{
    const PickerCase& c = GetParam();
    Run([&](Dialog&, ScriptedWindow& w) {
        w.SetFieldText(c.field, "  typed by hand ");
        w.Click(c.button);
        EXPECT_EQ(w.FieldText(c.field), "  typed by hand ");
        w.Click(kIdOk);
    });
    ASSERT_EQ(platform.pickRequests.size(), 1u);
    EXPECT_EQ(platform.pickRequests[0].request.initialFolder, "/home/user/Documents/");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(Bytes(SettingsPath()), c.slot == 0 ? "\r\n\r\n  typed by hand \r\n\r\nlog.bak\r\n"
                                                 : "\r\n\r\n\r\n  typed by hand \r\nlog.bak\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Pickers, PickerTest,
    ::testing::Values(PickerCase{"Additions", kIdBrowseAdditions, kIdAdditionsPath, kIdLogPath, 0},
                      PickerCase{"Log", kIdBrowseLog, kIdLogPath, kIdAdditionsPath, 1}),
    ::tarvoli::testing::CaseLabel());

// The platform reads and writes the folder lines in the form the settings file keeps them.
TEST_F(MainWindowTest, FolderLinesGoThroughThePlatformBothWays)
{
    WriteBytes(SettingsPath(), "stored-a\r\nstored-b\r\n");
    std::filesystem::create_directories(files.File("read-stored-a"));
    std::filesystem::create_directories(files.File("read-stored-b"));
    // Each direction gets a mark of its own: reading puts "read-" before the name and a folder
    // around it, writing wraps the text in "kept(...)". A line that skipped the platform, or went
    // through it twice, would show in the bytes. The read names are made as folders above, because
    // a picker starts only in a folder that exists.
    platform.fromSettings = [&](std::string_view s) {
        return files.File("read-" + std::string(s));
    };
    platform.forSettings = [](std::string_view s) { return "kept(" + std::string(s) + ")"; };
    platform.picks.push_back("/home/u/board.html");
    Run([](Dialog&, ScriptedWindow& w) {
        // One pick is queued and the log button is clicked first, so the log takes it and the
        // additions picker is cancelled. Slot 1 therefore becomes "/home/u", while slot 0 keeps
        // its loaded folder; the empty page line is written as "kept()", so even an empty text
        // goes through the platform.
        w.Click(kIdBrowseLog);
        w.Click(kIdBrowseAdditions);
        w.Click(kIdOk);
    });
    ASSERT_EQ(platform.pickRequests.size(), 2u);
    EXPECT_EQ(platform.pickRequests[0].request.initialFolder, files.File("read-stored-b"));
    EXPECT_EQ(platform.pickRequests[1].request.initialFolder, files.File("read-stored-a"));
    // The fields' lines go the same way.
    EXPECT_EQ(Bytes(SettingsPath()), "kept(" + files.File("read-stored-a") +
                                         ")\r\nkept(/home/u)\r\nkept()\r\nkept(/home/u/board.html)"
                                         "\r\nkept(board.bak)\r\n");
}

TEST_F(MainWindowTest, PickingAFileInTheRootRemembersAnEmptyFolder)
{
    // What stands before the last separator of "/board.html" is nothing, and the slot takes that
    // as it is: "" and not "/". An empty slot is also what an unused one looks like.
    platform.picks.push_back("/board.html");
    Run([](Dialog&, ScriptedWindow& w) { w.Click(kIdBrowseAdditions); });
    EXPECT_EQ(dialog->rememberedFolders().slots[0], "");
}

struct ViewCase {
    const char* label;
    int button;
    int field;
    std::string text;
    OpenOutcome outcome;  // what the backend answers
    // False for an empty field: the window asks for a name by itself, and the outcome queued for
    // the case is not used.
    bool reachesOpener;
    std::string message;  // empty: none
    MessageStyle style = MessageStyle::OkError;
};

class ViewTest : public MainWindowTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewTest, OpensTheFieldTextAsItStandsOrSaysWhyNot)
{
    const ViewCase& c = GetParam();
    platform.openResults.push_back(c.outcome);
    platform.openerFailure = "the opener failed";
    Run([&](Dialog&, ScriptedWindow& w) {
        // Both fields get a text of their own before the case's text goes over one of them, so a
        // button that read the wrong field would open a wrong name and be caught.
        w.SetFieldText(kIdAdditionsPath, "additions-field");
        w.SetFieldText(kIdLogPath, "log-field");
        w.SetFieldText(c.field, c.text);
        w.Click(c.button);
    });
    // The text has to arrive unchanged: " log.html " keeps its spaces on both sides. A file that
    // cannot be found is still passed on, as it is the opener that reports it.
    EXPECT_EQ(platform.opened,
              c.reachesOpener ? std::vector<std::string>{c.text} : std::vector<std::string>{});
    if (c.message.empty()) {
        EXPECT_TRUE(platform.messages.empty());
    } else {
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, c.message);
        EXPECT_EQ(platform.messages[0].style, c.style);
        EXPECT_EQ(platform.messages[0].ownerTemplate, 102);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ViewTest,
    ::testing::Values(
        ViewCase{"AdditionsOpens", kIdViewAdditions, kIdAdditionsPath, "/a b.html",
                 OpenOutcome::Started, true, ""},
        ViewCase{"AdditionsMissing", kIdViewAdditions, kIdAdditionsPath, "/a.html",
                 OpenOutcome::NoSuchFile, true, "ファイルが見つかりません。\n/a.html"},
        ViewCase{"EmptyAsksForAName", kIdViewAdditions, kIdAdditionsPath, "", OpenOutcome::Started,
                 false, "ファイル名を入力してください。", MessageStyle::OkWarning},
        ViewCase{"OpenerFails", kIdViewAdditions, kIdAdditionsPath, "/a.html",
                 OpenOutcome::OpenerDidNotStart, true, "the opener failed"},
        ViewCase{"LogSpacesKept", kIdViewLog, kIdLogPath, " log.html ", OpenOutcome::Started, true,
                 ""},
        ViewCase{"LogMissing", kIdViewLog, kIdLogPath, "\xE8\xA1\xA8.html", OpenOutcome::NoSuchFile,
                 true, "ファイルが見つかりません。\n\xE8\xA1\xA8.html"},
        ViewCase{"LogEmpty", kIdViewLog, kIdLogPath, "", OpenOutcome::Started, false,
                 "ファイル名を入力してください。", MessageStyle::OkWarning}),
    ::tarvoli::testing::CaseLabel());

// Where the backup goes, by the log's folder, the backup field and the current folder. "{}"
// stands for the test's folder, which holds "logs/" (with "old/" in it) and "elsewhere/".
struct BackupCase {
    const char* label;
    std::string log;
    std::string backup;
    std::string currentFolder;
    std::string backupPath;
};

class BackupPlaceTest : public MainWindowTest, public ::testing::WithParamInterface<BackupCase> {
protected:
    // Takes the text by value, so the replacement works on a copy and the case itself stays as it
    // is.
    std::string Expand(std::string text) const
    {
        if (const auto at = text.find("{}"); at != std::string::npos) {
            text.replace(at, 2, root.path().string());
        }
        return text;
    }
    void SetUp() override
    {
        std::filesystem::create_directories(root.path() / "logs" / "old");
        std::filesystem::create_directories(root.path() / "elsewhere");
        WriteBytes(root.File("page.html"), WorkedExample("page.html"));
        WriteBytes(root.File("logs/log.html"), WorkedExample("base_log.html"));
        // The current folder belongs to the whole process, so the one from before is kept here and
        // set again in TearDown. Without that, later tests would start in this test's folder,
        // which is deleted with `root`.
        previous = std::filesystem::current_path();
    }
    void TearDown() override { std::filesystem::current_path(previous); }

    void UpdateWith(const std::string& log, const std::string& backup)
    {
        Run([&](Dialog&, ScriptedWindow& w) {
            w.SetFieldText(kIdAdditionsPath, root.File("page.html"));
            w.SetFieldText(kIdLogPath, log);
            w.SetFieldText(kIdBackupPath, backup);
            w.Click(kIdUpdateLog);
        });
    }

    TempDir root;
    std::filesystem::path previous;
};

TEST_P(BackupPlaceTest, TheBackupGoesWhereTheFieldSaysFromTheLogsFolder)
{
    const BackupCase& c = GetParam();
    std::filesystem::current_path(Expand(c.currentFolder));
    UpdateWith(Expand(c.log), Expand(c.backup));
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{std::string(kWritingFinished)});
    EXPECT_EQ(Bytes(Expand(c.backupPath)), WorkedExample("base_log.html"));
    // Counts the .bak files in the whole tree. Checking the right place alone would not notice a
    // second backup written to the current folder.
    std::size_t backups = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root.path())) {
        backups += e.path().extension() == ".bak" ? 1u : 0u;
    }
    EXPECT_EQ(backups, 1u) << "one backup, and only where it belongs";
}

// The backup field is read from the log's folder, not from the current one. In DefaultBesideTheLog
// the current folder is elsewhere/, yet "log.bak" goes to logs/log.bak. In RelativeLog the log
// "logs/log.html" is found from the current folder, and the backup then goes beside it. An
// absolute backup path is used as typed.
INSTANTIATE_TEST_SUITE_P(
    Places, BackupPlaceTest,
    ::testing::Values(
        BackupCase{"DefaultBesideTheLog", "{}/logs/log.html", "log.bak", "{}/elsewhere",
                   "{}/logs/log.bak"},
        BackupCase{"RelativeWithAFolder", "{}/logs/log.html", "old/log.bak", "{}/elsewhere",
                   "{}/logs/old/log.bak"},
        BackupCase{"AbsoluteAsTyped", "{}/logs/log.html", "{}/elsewhere/x.bak", "{}/logs",
                   "{}/elsewhere/x.bak"},
        BackupCase{"LogWithoutAFolder", "log.html", "log.bak", "{}/logs", "{}/logs/log.bak"},
        BackupCase{"RelativeLog", "logs/log.html", "log.bak", "{}", "{}/logs/log.bak"}),
    ::tarvoli::testing::CaseLabel());

// Takes over the folders and UpdateWith from BackupPlaceTest. Its tests are plain TEST_F ones
// without a parameter, so nothing in them may call GetParam.
class BackupFailureTest : public BackupPlaceTest {};

TEST_F(BackupFailureTest, ABackupThatCannotBeOpenedIsNamedAndTheLogStays)
{
    // A folder that bears the backup's name is a simple way to make opening it for writing fail,
    // and it works on any system.
    std::filesystem::create_directories(root.path() / "logs" / "log.bak");
    std::filesystem::current_path(root.path() / "elsewhere");
    const std::string log = root.File("logs/log.html");
    UpdateWith(log, "log.bak");
    // Cuts "log.html" off the end of the log's path and puts "log.bak" in its place. The message
    // has to name this full path, where the backup was tried, and not the bare name from the
    // field.
    const std::string tried =
        log.substr(0, log.size() - std::string("log.html").size()) + "log.bak";
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, "バックアップファイルが開けません。\n" + tried);
    EXPECT_EQ(Bytes(root.File("logs/log.html")), WorkedExample("base_log.html"));
}

// A warning comes in a box of its own, with the warning icon, after the ending's box.
TEST_F(MainWindowTest, UpdateWarningsFollowTheEndingInBoxesOfTheirOwn)
{
    using Message = std::pair<std::string, MessageStyle>;
    const std::string one = "書きこみ終了\n1 件の記事を追加しました。";
    // The board shows three posts on a page and starts with 1 to 3, all in the log. After four
    // more posts the page holds 7, 6 and 5: the log's newest, 3, is not on it, so the gap is asked
    // about and three posts are added. No answer is queued for that box, and the expected messages
    // show that the gap is then taken. After deleting 3 and posting 4, the older logged posts
    // still show where the log ends, so one post is added.
    const struct {
        const char* name;
        void (*change)(testing::SampleBoard& board);
        std::vector<Message> messages;
        // Post 2 shows a reply under it, as a thread of a thread board read by a flat profile.
        bool replyTo2 = false;
    } cases[] = {
        {"newest on the page",
         [](testing::SampleBoard& b) { b.Post(); },
         {{one, MessageStyle::OkInformation}}},
        {"more posts than a page",
         [](testing::SampleBoard& b) {
             for (int i = 0; i < 4; ++i) {
                 b.Post();
             }
         },
         {{GapQuestionFor(files.File("page.html"), files.File("log.html")),
           MessageStyle::PickUpdateCancelWarning},
          {"書きこみ終了\n3 件の記事を追加しました。", MessageStyle::OkInformation},
          {std::string(MessageOf(Warning::PostsMayBeMissing)), MessageStyle::OkWarning}}},
        {"newest deleted",
         [](testing::SampleBoard& b) {
             b.Delete(3);
             b.Post();
         },
         {{one, MessageStyle::OkInformation},
          {std::string(MessageOf(Warning::NewestPostGone)), MessageStyle::OkWarning}}},
        {"a notice pinned on top",
         [](testing::SampleBoard& b) {
             b.Pin(1);
             b.Post();
         },
         {{one, MessageStyle::OkInformation},
          {"このページの 1 件の記事はログにすでにあるので、追加していません。\n"
           "最初の記事の識別行: <!-- id=1 -->\n" +
               std::string(MessageOf(Warning::PostsAlreadyInLog)),
           MessageStyle::OkWarning}}},
        {"a thread moved up by a reply",
         [](testing::SampleBoard& b) {
             b.MoveToTop(2);
             b.Post();
         },
         {{one, MessageStyle::OkInformation},
          {"このページの 1 件の記事はログにすでにあるので、追加していません。\n"
           "最初の記事の識別行: <!-- id=2 -->\n" +
               std::string(MessageOf(Warning::PostsAlreadyInLog)),
           MessageStyle::OkWarning},
          {Filled(MessageOf(Warning::PostGrewOnPage), {"<!-- id=2 -->"}), MessageStyle::OkWarning}},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The messages pile up on the platform, and the cases share it, so each one starts from an
        // empty list.
        platform.messages.clear();
        testing::SampleBoard board(3);
        ASSERT_NO_FATAL_FAILURE(MakeLogOfThreePosts(board));
        c.change(board);
        // The reply goes in right behind the end of post 2's form, so that the post is longer on
        // the page than in the log. The page still has bare line feeds at this point, which the
        // search for "</form>\n" needs; the CR LF ends are put in only when the file is written.
        std::string page = board.Page(0);
        if (c.replyTo2) {
            const std::size_t post = page.find("<dt>No.2 ");
            const std::string end = "</form>\n";
            page.insert(page.find(end, post) + end.size(), "<dd>Re: a reply.\n<dd>And more.\n");
        }
        WriteBytes(files.File("page.html"), testing::CrLf(page));
        Run([&](Dialog&, ScriptedWindow& w) {
            w.SetFieldText(kIdAdditionsPath, files.File("page.html"));
            w.SetFieldText(kIdLogPath, files.File("log.html"));
            w.SetFieldText(kIdBackupPath, files.File("log.bak"));
            w.Click(kIdUpdateLog);
        });
        // Text and icon are compared together and in order, so a warning that came before the
        // ending, or inside its box, would fail.
        std::vector<Message> shown;
        for (const auto& m : platform.messages) {
            shown.emplace_back(m.text, m.style);
        }
        EXPECT_EQ(shown, c.messages);
    }
}

// The preview tells what the update would add, by count and by its oldest and newest posts,
// and writes nothing: neither the log nor the backup; an ending that the update would meet
// stands first.
TEST_F(MainWindowTest, ThePreviewTellsWhatTheUpdateWouldAddAndWritesNothing)
{
    const std::string nothing = "(まだ何も書き込んでいません。)";
    // With two new posts the preview names 4 as the oldest and 5 as the newest. With four, the
    // page holds only 7, 6 and 5: it says three posts, from 5 to 7, and puts the gap's text first,
    // as post 4 would be left out.
    const struct {
        const char* name;
        int newPosts;
        std::string message;
        MessageStyle style;
    } cases[] = {
        {"two new posts", 2,
         "このページで更新すると、2 件の記事が追加されます。\n最も古い記事: <!-- id=4 -->\n"
         "最も新しい記事: <!-- id=5 -->\n" +
             nothing,
         MessageStyle::OkInformation},
        {"nothing new", 0, "更新分はありません\n" + nothing, MessageStyle::OkWarning},
        {"a gap", 4,
         std::string(MessageOf(Ending::GapNotAccepted)) +
             "\nこのページで更新すると、3 件の記事が追加されます。\n最も古い記事: <!-- id=5 -->\n"
             "最も新しい記事: <!-- id=7 -->\n" +
             nothing,
         MessageStyle::OkWarning},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        testing::SampleBoard board(3);
        ASSERT_NO_FATAL_FAILURE(MakeLogOfThreePosts(board));
        // Making the log has left a backup of its own. It has to go, or the check that the preview
        // writes none would find it.
        std::filesystem::remove(files.File("log.bak"));
        for (int i = 0; i < c.newPosts; ++i) {
            board.Post();
        }
        WriteBytes(files.File("page.html"), testing::CrLf(board.Page(0)));
        const std::string logBefore = Bytes(files.File("log.html"));
        // The backup field is left as the window filled it, as a preview needs only the page and
        // the log.
        Run([&](Dialog&, ScriptedWindow& w) {
            w.SetFieldText(kIdAdditionsPath, files.File("page.html"));
            w.SetFieldText(kIdLogPath, files.File("log.html"));
            w.Click(kIdPreviewUpdate);
        });
        // A single box, also for the gap: the preview reports it and does not ask what to do about
        // it.
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, c.message);
        EXPECT_EQ(platform.messages[0].style, c.style);
        EXPECT_EQ(Bytes(files.File("log.html")), logBefore);
        EXPECT_FALSE(Exists(files.File("log.bak")));
    }
}

// The preview's box is followed by the warnings the update would give, each in a box of its
// own; a preview without any shows its box alone (above).
TEST_F(MainWindowTest, ThePreviewTellsTheWarningsOfTheUpdate)
{
    const std::string nothing = "(まだ何も書き込んでいません。)";
    const std::string already =
        "このページの 1 件の記事はログにすでにあるので、追加していません。\n"
        "最初の記事の識別行: <!-- id=2 -->\n" +
        std::string(MessageOf(Warning::PostsAlreadyInLog));
    const std::string grew = Filled(MessageOf(Warning::PostGrewOnPage), {"<!-- id=2 -->"});
    // The three cases keep the two warnings apart. A post that is longer on the page is always
    // told of here; that a logged post was passed over is told only when a new post is there to be
    // added. A post that merely moved up gives the second warning alone.
    const struct {
        const char* name;
        bool newPost;
        bool replyTo2;
        std::vector<std::string> warnings;
    } cases[] = {
        {"a thread moved up by a reply, nothing new", false, true, {grew}},
        {"a thread moved up by a reply above a new post", true, true, {already, grew}},
        {"a post moved up as it was", true, false, {already}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        testing::SampleBoard board(3);
        ASSERT_NO_FATAL_FAILURE(MakeLogOfThreePosts(board));
        if (c.newPost) {
            board.Post();
        }
        // The move comes after the new post, so that post 2 stands above it on the page.
        board.MoveToTop(2);
        std::string page = board.Page(0);
        if (c.replyTo2) {
            const std::string end = "</form>\n";
            page.insert(page.find(end, page.find("<dt>No.2 ")) + end.size(),
                        "<dd>Re: a reply.\n<dd>And more.\n");
        }
        WriteBytes(files.File("page.html"), testing::CrLf(page));
        const std::string logBefore = Bytes(files.File("log.html"));
        Run([&](Dialog&, ScriptedWindow& w) {
            w.SetFieldText(kIdAdditionsPath, files.File("page.html"));
            w.SetFieldText(kIdLogPath, files.File("log.html"));
            w.Click(kIdPreviewUpdate);
        });
        // The first box is the preview itself, and warning i is message i + 1.
        ASSERT_EQ(platform.messages.size(), 1 + c.warnings.size());
        EXPECT_EQ(platform.messages[0].text.ends_with(nothing), true) << platform.messages[0].text;
        for (std::size_t i = 0; i < c.warnings.size(); ++i) {
            EXPECT_EQ(platform.messages[i + 1].text, c.warnings[i]);
            EXPECT_EQ(platform.messages[i + 1].style, MessageStyle::OkWarning);
        }
        EXPECT_EQ(Bytes(files.File("log.html")), logBefore);
    }
}

// The preview is read off the window's thread: the window answers meanwhile, its box comes
// once the read is done, and a window that has ended shows none.
TEST_F(MainWindowTest, ThePreviewIsReadOffTheWindowsThread)
{
    WriteBytes(files.File("page.html"), WorkedExample("page.html"));
    WriteBytes(files.File("log.html"), WorkedExample("base_log.html"));
    platform.holdReads = true;
    // The flags start with the values that fail, so a session that did not get this far could not
    // pass.
    bool shownAtOnce = true;
    bool shownOnceRead = false;
    Run([&](Dialog&, ScriptedWindow& w) {
        w.SetFieldText(kIdAdditionsPath, files.File("page.html"));
        w.SetFieldText(kIdLogPath, files.File("log.html"));
        w.Click(kIdPreviewUpdate);
        shownAtOnce = !platform.messages.empty();
        // The platform keeps the read back until it is told to run it. True means that there was
        // one waiting, so the click had handed the work over instead of doing it itself.
        EXPECT_TRUE(w.RunHeldRead());
        shownOnceRead = platform.messages.size() == 1;
        // A second preview is started and left waiting while 終了 ends the window. Its read then
        // runs too late, so the count after the run has to be still one message.
        w.Click(kIdPreviewUpdate);
        w.Click(kIdOk);
        // The worker ends after the window: its box is not shown.
        w.RunHeldRead();
    });
    EXPECT_FALSE(shownAtOnce);
    EXPECT_TRUE(shownOnceRead);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(
        platform.messages[0].text.rfind("このページで更新すると、2 件の記事が追加されます。", 0),
        0u)
        << platform.messages[0].text;
}

// A log that another program holds refuses to open as many times as it is told, and says why,
// as the system tells it; then opens as it is.
class HeldLog : public testing::FaultyFileSystem {
public:
    HeldLog(FileSystem& real, std::string log, int times, Unopened why)
        : FaultyFileSystem(real), log_(std::move(log)), times_(times), why_(why)
    {
    }
    std::unique_ptr<File> OpenRead(const std::string& path) override
    {
        // Set anew at each open, before the count goes down: true only if this very open is
        // refused. With `times` 1 the first open of the log is refused and the second goes
        // through.
        refused_ = path == log_ && times_ > 0;
        if (refused_) {
            --times_;
            return nullptr;
        }
        return FaultyFileSystem::OpenRead(path);
    }
    Unopened WhyUnopened(const std::string& path) override
    {
        // Answers for the latest open alone. Opening any other file resets `refused_`, so the
        // reason has to be asked for directly after the open that failed.
        return path == log_ && refused_ ? why_ : Unopened::Unknown;
    }

private:
    std::string log_;
    int times_;
    Unopened why_;
    bool refused_ = false;
};

// A log in use is told as such, and 再試行 tries again once it is let go; キャンセル, the
// default, writes nothing. A read-only log is told as such, without a retry.
TEST_F(MainWindowTest, ALogInUseOffersToTryAgain)
{
    WriteBytes(files.File("page.html"), WorkedExample("page.html"));
    const std::string inUse =
        "ログファイルが開けません。\n" + files.File("log.html") +
        "\nほかのプログラムがこのファイルを開いています。そのプログラムで閉じて"
        "から、もう一度試してください。";
    // In the first case one refusal is used up, the first Ok answers the retry box, and the second
    // open succeeds; the second Ok closes the ending's box. In the second case the log is held
    // five times, more than the single retry needs, so the box comes again and is then cancelled.
    // The read-only case queues no answer, as its box has nothing to choose.
    const struct {
        const char* name;
        Unopened why;
        int held;
        std::vector<MessageChoice> answers;
        std::vector<std::pair<std::string, MessageStyle>> messages;
        bool written;
    } cases[] = {
        {"retried once let go",
         Unopened::InUse,
         1,
         {MessageChoice::Ok, MessageChoice::Ok},
         {{inUse, MessageStyle::RetryCancelWarning},
          {std::string(kWritingFinished), MessageStyle::OkInformation}},
         true},
        {"held on, then cancelled",
         Unopened::InUse,
         5,
         {MessageChoice::Ok, MessageChoice::Cancel},
         {{inUse, MessageStyle::RetryCancelWarning}, {inUse, MessageStyle::RetryCancelWarning}},
         false},
        {"read-only",
         Unopened::ReadOnly,
         1,
         {},
         {{"ログファイルが開けません。\n" + files.File("log.html") +
               "\nこのファイルは読み取り専用です。ファイルのプロパティで「読み取り専用」を外して"
               "ください。",
           MessageStyle::OkError}},
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        // The log is put back for each case, because the first one has written to it.
        WriteBytes(files.File("log.html"), WorkedExample("base_log.html"));
        std::filesystem::remove(files.File("log.bak"));
        // A start that gives the log back would open it first.
        std::filesystem::remove(SettingsPath());
        // A fresh one for each case, as it counts its refusals down.
        HeldLog held(*fs, files.File("log.html"), c.held, c.why);
        platform.messageAnswers = {c.answers.begin(), c.answers.end()};
        Run(
            [&](Dialog&, ScriptedWindow& w) {
                w.SetFieldText(kIdAdditionsPath, files.File("page.html"));
                w.SetFieldText(kIdLogPath, files.File("log.html"));
                w.Click(kIdUpdateLog);
            },
            &held);
        std::vector<std::pair<std::string, MessageStyle>> shown;
        for (const auto& m : platform.messages) {
            shown.emplace_back(m.text, m.style);
            if (m.style == MessageStyle::RetryCancelWarning) {
                EXPECT_EQ(m.defaultChoice, MessageChoice::Cancel) << "Enter writes nothing";
            }
        }
        EXPECT_EQ(shown, c.messages);
        // The log is unchanged exactly when nothing should have been written, so one comparison
        // serves all the cases.
        EXPECT_EQ(Bytes(files.File("log.html")) == WorkedExample("base_log.html"), !c.written);
    }
}

// A gap is asked about before anything is written: はい takes it with its warning, キャンセル
// leaves every file as it was.
TEST_F(MainWindowTest, AGapIsAskedAboutFirst)
{
    // The title is compared with the log's, and a difference is put in front of the gap question,
    // in the same box: there is still one question and one answer.
    const std::string otherBoard =
        "このページのタイトル「Other board」はログ「Sample board」と違います。"
        "別の掲示板のページではありませんか。\n";
    const struct {
        const char* name;
        const char* pageTitle;
        MessageChoice answer;
        std::string question;
        bool written;
    } cases[] = {
        {"yes", "Sample board", MessageChoice::Ok,
         GapQuestionFor(files.File("page.html"), files.File("log.html")), true},
        {"no", "Sample board", MessageChoice::Cancel,
         GapQuestionFor(files.File("page.html"), files.File("log.html")), false},
        {"another board, no", "Other board", MessageChoice::Cancel,
         otherBoard + GapQuestionFor(files.File("page.html"), files.File("log.html")), false},
        {"another board, yes", "Other board", MessageChoice::Ok,
         otherBoard + GapQuestionFor(files.File("page.html"), files.File("log.html")), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        testing::SampleBoard board(3);
        // The page made here holds posts 3 to 1; four more push them all off it, so it shows 7, 6
        // and 5 and there is no logged post to join on to.
        ASSERT_NO_FATAL_FAILURE(MakeLogOfThreePosts(board));
        // The log's posts have all moved to the next page.
        for (int i = 0; i < 4; ++i) {
            board.Post();
        }
        std::string page = testing::CrLf(board.Page(0));
        const std::string sampleTitle = "<title>Sample board";
        const auto title = page.find(sampleTitle);
        // A replace at npos would throw, so the test stops here if the sample page's title is ever
        // worded differently.
        ASSERT_NE(title, std::string::npos);
        page.replace(title, sampleTitle.size(), std::string("<title>") + c.pageTitle);
        WriteBytes(files.File("page.html"), page);
        const std::string logBefore = Bytes(files.File("log.html"));
        const std::string backupBefore = Bytes(files.File("log.bak"));
        // A single answer is queued, for the question. The boxes that follow a gap taken just have
        // to be shown.
        platform.messageAnswers = {c.answer};
        Run([&](Dialog&, ScriptedWindow& w) {
            w.SetFieldText(kIdAdditionsPath, files.File("page.html"));
            w.SetFieldText(kIdLogPath, files.File("log.html"));
            w.SetFieldText(kIdBackupPath, files.File("log.bak"));
            w.Click(kIdUpdateLog);
        });
        ASSERT_FALSE(platform.messages.empty());
        EXPECT_EQ(platform.messages[0].text, c.question);
        EXPECT_EQ(platform.messages[0].style, MessageStyle::PickUpdateCancelWarning);
        // The default choice is the one that picks next pages, so a hasty Enter neither takes the
        // gap nor gives up the update.
        EXPECT_EQ(platform.messages[0].defaultChoice, MessageChoice::No) << "Enter picks pages";
        if (c.written) {
            ASSERT_EQ(platform.messages.size(), 3u);
            EXPECT_EQ(platform.messages[1].text, "書きこみ終了\n3 件の記事を追加しました。");
            EXPECT_EQ(platform.messages[2].text, MessageOf(Warning::PostsMayBeMissing));
            EXPECT_NE(Bytes(files.File("log.html")), logBefore);
            // The backup now holds the log from just before this update, and no longer the base
            // log that it held until then.
            EXPECT_EQ(Bytes(files.File("log.bak")), logBefore);
        } else {
            EXPECT_EQ(platform.messages.size(), 1u) << "nothing after キャンセル";
            EXPECT_EQ(Bytes(files.File("log.html")), logBefore);
            EXPECT_EQ(Bytes(files.File("log.bak")), backupBefore);
        }
    }
}

// A log of the sample board's posts 1 to 3, and three saved pages of 3 posts each after seven
// more: page0.html (10 to 8), page1.html (7 to 5) and page2.html (4 to 2), the last the first
// to hold the log's newest post.
class SeveralPagesTest : public MainWindowTest {
protected:
    // page0.html is used twice: with posts 3 to 1 on it to make the log, and then written anew
    // once the board has ten posts. The copies of the log and its backup are taken last, so the
    // tests can compare with them and put them back.
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            board.Post();
        }
        WriteBytes(files.File("page0.html"), testing::CrLf(board.Page(0)));
        const BoardProfile profile = testing::SampleProfile();
        ASSERT_EQ(CreateBaseLog(*fs, files.File("page0.html"), files.File("log.html"), &profile,
                                ExistingLog::Replace)
                      .ending,
                  Ending::BaseLogCreated);
        ASSERT_EQ(
            UpdateLog(*fs, files.File("page0.html"), files.File("log.html"), files.File("log.bak"))
                .ending,
            Ending::WritingFinished);
        for (int i = 0; i < 7; ++i) {
            board.Post();
        }
        for (int page = 0; page < 3; ++page) {
            WriteBytes(Page(page), testing::CrLf(board.Page(page)));
        }
        logBefore = Bytes(files.File("log.html"));
        backupBefore = Bytes(files.File("log.bak"));
    }
    std::string Page(int index) const
    {
        return files.File("page" + std::to_string(index) + ".html");
    }
    // The log after an update that took every post in turn.
    std::string WholeLog() const
    {
        return testing::SampleLogWith(board.Line2Of(10),
                                      board.Logged({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    }
    void FillLogFields(ScriptedWindow& w) const
    {
        w.SetFieldText(kIdLogPath, files.File("log.html"));
        w.SetFieldText(kIdBackupPath, files.File("log.bak"));
    }

    testing::SampleBoard board{3};
    std::string logBefore;
    std::string backupBefore;
};

// The additions picker takes several files: the page, then its next pages in the order the
// picker gives them. The field names the page and how many follow it.
TEST_F(SeveralPagesTest, APickOfSeveralPagesUpdatesWithTheRestAsNextPages)
{
    // One entry with three paths is one answer of a picker that takes several files; `picks` holds
    // the answers for pickers of one file.
    platform.filePicks.push_back(std::vector<std::string>{Page(0), Page(1), Page(2)});
    std::string shown;
    Run([&](Dialog&, ScriptedWindow& w) {
        FillLogFields(w);
        w.Click(kIdBrowseAdditions);
        shown = w.FieldText(kIdAdditionsPath);
        w.Click(kIdUpdateLog);
        // The field's text now ends in the count of further files and is no longer a path. The
        // view button has to open the page all the same.
        w.Click(kIdViewAdditions);
        w.Click(kIdOk);
    });
    EXPECT_EQ(shown, Page(0) + " （ほか 2 ファイル）");
    ASSERT_EQ(platform.pickRequests.size(), 1u);
    EXPECT_TRUE(platform.pickRequests[0].severalFiles);
    EXPECT_EQ(platform.pickRequests[0].request.content, PickContent::HtmlPages);
    // Seven posts are added: 10 down to 4 from the three pages. Post 3, the log's newest, is where
    // the adding stops.
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{"書きこみ終了\n7 件の記事を追加しました。"});
    EXPECT_EQ(Bytes(files.File("log.html")), WholeLog());
    EXPECT_EQ(Bytes(files.File("log.bak")), logBefore);
    // The page itself is what is viewed, remembered and its folder the picker's.
    EXPECT_EQ(platform.opened, std::vector<std::string>{Page(0)});
    EXPECT_EQ(dialog->rememberedFolders().slots[0], files.path().string());
    // The backup was typed for this log: line 6 says so. A full path, it is kept as typed.
    EXPECT_EQ(Bytes(SettingsPath()),
              files.path().string() + "\r\n\r\n" + Kept(Page(0)) + "\r\n" +
                  Kept(files.File("log.html")) + "\r\n" + files.File("log.bak") + "\r\n" +
                  Kept(files.File("log.html")) + "\r\n\r\n\r\n\r\n" + Kept(files.File("log.html")) +
                  "\r\n" + Kept(files.path().string()) + "\r\n");
}

// One file picked is the page alone; a path typed after a pick of several is the one page.
TEST_F(SeveralPagesTest, AFieldEditedAfterThePickIsTheOnePage)
{
    // In all three cases the field ends up as page 0 alone. It holds posts 10 to 8 and the log
    // ends at 3, so the gap question must come; if pages picked earlier were still used, the
    // update would find more posts or finish without asking.
    const struct {
        const char* name;
        std::vector<std::string> picked;
        std::function<void(ScriptedWindow&)> edit;
        std::string shown;
    } cases[] = {
        {"one file", {Page(0)}, [](ScriptedWindow&) {}, Page(0)},
        {"typed over",
         {Page(0), Page(1), Page(2)},
         [&](ScriptedWindow& w) { w.SetFieldText(kIdAdditionsPath, Page(0)); },
         Page(0)},
        {"count removed by hand",
         {Page(1), Page(2)},
         [&](ScriptedWindow& w) { w.SetFieldText(kIdAdditionsPath, Page(0)); },
         Page(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        platform.filePicks = {c.picked};
        // Assigned, not added, so nothing left from the case before can answer this one. Cancel
        // keeps the log as it was for the next case.
        platform.messageAnswers = {MessageChoice::Cancel};
        std::string shown;
        Run([&](Dialog&, ScriptedWindow& w) {
            FillLogFields(w);
            w.Click(kIdBrowseAdditions);
            c.edit(w);
            shown = w.FieldText(kIdAdditionsPath);
            w.Click(kIdUpdateLog);
        });
        EXPECT_EQ(shown, c.shown);
        // Page 0 alone leaves a gap: the next pages picked with it were not taken.
        EXPECT_EQ(MessageTexts(),
                  std::vector<std::string>{GapQuestionFor(Page(0), files.File("log.html"))});
        EXPECT_EQ(Bytes(files.File("log.html")), logBefore);
        EXPECT_EQ(Bytes(files.File("log.bak")), backupBefore);
    }
}

// The gap box: はい takes the gap, いいえ picks next pages and tries again (asking again while
// a gap is left, or when the picker is cancelled), キャンセル leaves every file as it was.
TEST_F(SeveralPagesTest, TheGapBoxPicksNextPagesTakesTheGapOrCancels)
{
    using Picked = std::optional<std::vector<std::string>>;
    const std::string gap = GapQuestionFor(Page(0), files.File("log.html"));
    const std::string seven = "書きこみ終了\n7 件の記事を追加しました。";
    // A new pick replaces the one before it: page 1, then pages 1 and 2, leaves two further files
    // in the field and not three. Page 1 alone reaches down to post 5, so the gap stays, as 4 is
    // still left out, and taking it then adds six posts. An empty Picked is a cancelled picker; it
    // leaves the field alone and brings the same question back.
    const struct {
        const char* name;
        std::vector<MessageChoice> answers;
        std::vector<Picked> picks;
        std::vector<std::string> messages;
        bool whole;    // the log holds every post, without a gap
        bool written;  // the log was rewritten
        std::string field;
    } cases[] = {
        {"next pages picked",
         {MessageChoice::No},
         {Picked{{Page(1), Page(2)}}},
         {gap, seven},
         true,
         true,
         Page(0) + " （ほか 2 ファイル）"},
        {"too few, then enough",
         {MessageChoice::No, MessageChoice::No},
         {Picked{{Page(1)}}, Picked{{Page(1), Page(2)}}},
         {gap, gap, seven},
         true,
         true,
         Page(0) + " （ほか 2 ファイル）"},
        {"too few, then the gap taken",
         {MessageChoice::No, MessageChoice::Ok},
         {Picked{{Page(1)}}},
         {gap, gap, "書きこみ終了\n6 件の記事を追加しました。",
          std::string(MessageOf(Warning::PostsMayBeMissing))},
         false,
         true,
         Page(0) + " （ほか 1 ファイル）"},
        {"picker cancelled, then cancel",
         {MessageChoice::No, MessageChoice::Cancel},
         {Picked{}},
         {gap, gap},
         false,
         false,
         Page(0)},
        {"the gap taken",
         {MessageChoice::Ok},
         {},
         {gap, "書きこみ終了\n3 件の記事を追加しました。",
          std::string(MessageOf(Warning::PostsMayBeMissing))},
         false,
         true,
         Page(0)},
        {"cancel", {MessageChoice::Cancel}, {}, {gap}, false, false, Page(0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // All the cases work on the same files, so both are put back to what SetUp left.
        WriteBytes(files.File("log.html"), logBefore);
        WriteBytes(files.File("log.bak"), backupBefore);
        platform.messages.clear();
        platform.pickRequests.clear();
        platform.messageAnswers = {c.answers.begin(), c.answers.end()};
        platform.filePicks = {c.picks.begin(), c.picks.end()};
        // Set to another folder than the page's, so that the check of the picker's start below can
        // tell the page's folder from the usual fallback.
        platform.folders.documentsFolder = files.File("documents/");
        std::string field;
        Run([&](Dialog&, ScriptedWindow& w) {
            FillLogFields(w);
            w.SetFieldText(kIdAdditionsPath, Page(0));
            w.Click(kIdUpdateLog);
            field = w.FieldText(kIdAdditionsPath);
        });
        EXPECT_EQ(MessageTexts(), c.messages);
        for (const auto& m : platform.messages) {
            if (m.text == gap) {
                EXPECT_EQ(m.style, MessageStyle::PickUpdateCancelWarning);
            }
        }
        // An answer left in the queue would mean that a box did not come, which the texts alone
        // might not make plain.
        EXPECT_TRUE(platform.messageAnswers.empty()) << "every answer was asked for";
        // The next pages are looked for beside the page.
        ASSERT_EQ(platform.pickRequests.size(), c.picks.size());
        for (const auto& pick : platform.pickRequests) {
            EXPECT_TRUE(pick.severalFiles);
            EXPECT_EQ(pick.request.initialFolder, files.path().string());
        }
        EXPECT_EQ(field, c.field);
        // A whole log is compared byte for byte with one that took all ten posts in turn, so
        // updating from several pages at once must give the same file. With a gap left in, it is
        // only checked that the log has changed.
        if (c.whole) {
            EXPECT_EQ(Bytes(files.File("log.html")), WholeLog());
        } else if (c.written) {
            EXPECT_NE(Bytes(files.File("log.html")), logBefore);
        } else {
            EXPECT_EQ(Bytes(files.File("log.html")), logBefore);
            EXPECT_EQ(Bytes(files.File("log.bak")), backupBefore);
        }
        if (c.written) {
            EXPECT_EQ(Bytes(files.File("log.bak")), logBefore);
        }
    }
}

// Lines 3 to 5 give the fields back at the next start, as long as they still lead somewhere.
// "{}" stands for the folder of the test's files, which holds page.html and log.html.
struct RestoreCase {
    const char* label;
    std::string settings;
    std::string additions;
    std::string log;
    std::string backup;
};

class RestoreFieldsTest : public MainWindowTest, public ::testing::WithParamInterface<RestoreCase> {
protected:
    // Replaces every "{}", as the settings texts hold several. The loop ends because the folder's
    // path has no "{}" in it.
    std::string Expand(std::string text) const
    {
        for (auto at = text.find("{}"); at != std::string::npos; at = text.find("{}")) {
            text.replace(at, 2, files.path().string());
        }
        return text;
    }
};

TEST_P(RestoreFieldsTest, RestoresWhatIsStillThere)
{
    const RestoreCase& c = GetParam();
    // The contents do not matter, as no update is run: to come back into its field a file only has
    // to be there.
    WriteBytes(files.File("page.html"), "page");
    WriteBytes(files.File("log.html"), "log");
    WriteBytes(SettingsPath(), Expand(c.settings));
    Run([&](Dialog&, ScriptedWindow& w) {
        EXPECT_EQ(w.FieldText(kIdAdditionsPath), Expand(c.additions));
        EXPECT_EQ(w.FieldText(kIdLogPath), Expand(c.log));
        EXPECT_EQ(w.FieldText(kIdBackupPath), Expand(c.backup));
    });
}

INSTANTIATE_TEST_SUITE_P(
    Files, RestoreFieldsTest,
    ::testing::Values(
        RestoreCase{"AllThere",
                    "a\r\nb\r\n{}/page.html\r\n{}/log.html\r\n{}/old.bak\r\n{}/log.html\r\n",
                    "{}/page.html", "{}/log.html", "{}/old.bak"},
        // Without the log it was named for, a backup name is the window's: the log's own.
        RestoreCase{"NamedForNoLog", "a\r\nb\r\n{}/page.html\r\n{}/log.html\r\n{}/old.bak\r\n",
                    "{}/page.html", "{}/log.html", "log.bak"},
        RestoreCase{"NamedForAnotherLog",
                    "a\r\nb\r\n{}/page.html\r\n{}/log.html\r\nb.bak\r\n{}/b.html\r\n",
                    "{}/page.html", "{}/log.html", "log.bak"},
        RestoreCase{"TwoLines", "a\r\nb\r\n", "", "", "log.bak"},
        RestoreCase{"PageGone", "a\r\nb\r\n{}/gone.html\r\n{}/log.html\r\nx.bak\r\n{}/log.html\r\n",
                    "", "{}/log.html", "x.bak"},
        // A backup comes back only with its log.
        RestoreCase{"LogGone",
                    "a\r\nb\r\n{}/page.html\r\n{}/gone.html\r\nx.bak\r\n{}/gone.html\r\n",
                    "{}/page.html", "", "log.bak"},
        RestoreCase{"BackupFolderGone",
                    "a\r\nb\r\n\r\n{}/log.html\r\n{}/gone/x.bak\r\n{}/log.html\r\n", "",
                    "{}/log.html", "log.bak"},
        RestoreCase{"BackupNameOnly", "a\r\nb\r\n\r\n\r\nother.bak\r\n", "", "", "log.bak"},
        RestoreCase{"BackupEmpty", "a\r\nb\r\n{}/page.html\r\n\r\n\r\n", "{}/page.html", "",
                    "log.bak"},
        RestoreCase{"AFolderIsNoPage", "a\r\nb\r\n{}\r\n{}\r\n\r\n", "", "", "log.bak"}),
    ::tarvoli::testing::CaseLabel());

// A settings file of Tarvoli 0.6 (Shift-JIS, two lines) stays byte for byte what it was when
// the fields are left as they start, and comes back to two lines when they are put back.
TEST_F(MainWindowTest, ASettingsFileOfTwoLinesStaysOne)
{
    // The bytes of the first line are not UTF-8, so the line must go through the load and the save
    // without being decoded and encoded on the way.
    const std::string old = "C:\\\x83\x5C\x95\x5C\r\nC:\\logs\r\n";
    for (const auto& leave :
         {std::function<void(ScriptedWindow&)>([](ScriptedWindow& w) { w.Click(kIdOk); }),
          std::function<void(ScriptedWindow&)>([](ScriptedWindow& w) { w.CloseBox(); })}) {
        // Written again for each way of leaving, so that the second is not judged by what the
        // first one wrote.
        WriteBytes(SettingsPath(), old);
        Run([&](Dialog&, ScriptedWindow& w) { leave(w); });
        EXPECT_EQ(Bytes(SettingsPath()), old);
    }

    WriteBytes(files.File("page.html"), "page");
    Run([&](Dialog&, ScriptedWindow& w) {
        w.SetFieldText(kIdAdditionsPath, files.File("page.html"));
        w.Click(kIdOk);
    });
    EXPECT_EQ(Bytes(SettingsPath()), old + Kept(files.File("page.html")) + "\r\n\r\nlog.bak\r\n");
    Run([&](Dialog&, ScriptedWindow& w) {
        EXPECT_EQ(w.FieldText(kIdAdditionsPath), files.File("page.html"));
        w.SetFieldText(kIdAdditionsPath, "");
        w.Click(kIdOk);
    });
    EXPECT_EQ(Bytes(SettingsPath()), old);
}

// A file of seven lines, as the version before wrote it, is written back as it was when
// nothing changed: nothing new is added to it.
TEST_F(MainWindowTest, ASettingsFileOfSevenLinesStaysSeven)
{
    WriteBytes(files.File("page.html"), "page");
    WriteBytes(files.File("log.html"), "log");
    const std::string seven = files.path().string() + "\r\n\r\n" + Kept(files.File("page.html")) +
                              "\r\n" + Kept(files.File("log.html")) + "\r\nx.bak\r\n" +
                              Kept(files.File("log.html")) + "\r\n3\r\n";
    WriteBytes(SettingsPath(), seven);
    Run([&](Dialog&, ScriptedWindow& w) {
        EXPECT_EQ(w.FieldText(kIdBackupPath), "x.bak");
        EXPECT_EQ(w.FieldText(kIdKeptBackups), "3");
        w.Click(kIdOk);
    });
    EXPECT_EQ(Bytes(SettingsPath()), seven);
}

// The window's place is kept once the user has moved it, and given back at the next start,
// then kept as it was while the window is not moved again.
TEST_F(MainWindowTest, TheWindowsPlaceIsKeptOnceMoved)
{
    Run([&](Dialog&, ScriptedWindow& w) { w.Click(kIdOk); });
    EXPECT_EQ(Bytes(SettingsPath()), "\r\n\r\n") << "never moved: nothing to keep";
    Run([&](Dialog&, ScriptedWindow& w) {
        w.MoveWindow({10, 20, 600, 300});
        w.Click(kIdOk);
    });
    const std::string moved = "\r\n\r\n\r\n\r\nlog.bak\r\n\r\n\r\n\r\n10 20 600 300\r\n";
    EXPECT_EQ(Bytes(SettingsPath()), moved);
    std::optional<WindowPlace> placed;
    Run([&](Dialog&, ScriptedWindow& w) {
        placed = w.Place();
        w.Click(kIdOk);
    });
    EXPECT_EQ(placed, (WindowPlace{10, 20, 600, 300}));
    EXPECT_EQ(Bytes(SettingsPath()), moved);
    // A place that is no place is not used.
    for (const std::string bad : {"10 20 0 300", "10 20 600", "a b c d", "10 20 600 300 1"}) {
        SCOPED_TRACE(bad);
        WriteBytes(SettingsPath(), "\r\n\r\n\r\n\r\nlog.bak\r\n\r\n\r\n\r\n" + bad + "\r\n");
        Run([&](Dialog&, ScriptedWindow& w) {
            placed = w.Place();
            w.Click(kIdOk);
        });
        EXPECT_EQ(placed, std::nullopt);
    }
}

// The logs updated lately are offered in the log field's drop-down, the newest first, and
// saved; a log chosen there brings back the folder of its page and its profile file.
TEST_F(MainWindowTest, RecentLogsComeBackWithTheirPageFoldersAndProfileFiles)
{
    for (const char* name : {"a", "b"}) {
        std::filesystem::create_directories(files.File(std::string("pages-") + name));
        // Each log has its page in a folder of its own, so that the folder that comes back tells
        // which log it belongs to.
        WriteBytes(files.File(std::string("pages-") + name + "/page.html"),
                   WorkedExample("page.html"));
        WriteBytes(files.File(std::string(name) + ".html"), WorkedExample("base_log.html"));
    }
    std::vector<std::string> offered;
    Run([&](Dialog&, ScriptedWindow& w) {
        // a.html is updated first and b.html second, in one window. The drop-down is read before
        // the window is left, so it has to be brought up to date by the update and not just at the
        // next start.
        for (const char* name : {"a", "b"}) {
            w.SetFieldText(kIdAdditionsPath,
                           files.File(std::string("pages-") + name + "/page.html"));
            w.SetFieldText(kIdLogPath, files.File(std::string(name) + ".html"));
            w.Click(kIdUpdateLog);
        }
        offered = w.FieldChoices(kIdLogPath);
        w.Click(kIdOk);
    });
    EXPECT_EQ(offered, (std::vector<std::string>{files.File("b.html"), files.File("a.html")}));
    const std::string saved = Bytes(SettingsPath());
    // Looks for the recent logs' part only: b.html, its page folder and a blank line for the
    // profile file, then a.html and its folder.
    EXPECT_NE(
        saved.find(Kept(files.File("b.html")) + "\r\n" + Kept(files.File("pages-b")) + "\r\n\r\n" +
                   Kept(files.File("a.html")) + "\r\n" + Kept(files.File("pages-a")) + "\r\n"),
        std::string::npos)
        << saved;

    // At the next start, with a profile file of its own for a.html.
    std::string other = Bytes(program.File("bbs.tvl"));
    // Replaces 13 characters, the line feed and the 12 of "Sample board"; the carriage return
    // after them is not counted and stays. The copy then lists a name that bbs.tvl does not have.
    other.replace(other.find("\nSample board\r"), 13, "\nOther board");
    WriteBytes(files.File("other.tvl"), other);
    WriteBytes(SettingsPath(), "\r\n\r\n\r\n" + files.File("b.html") +
                                   "\r\nb.bak\r\n\r\n\r\n\r\n\r\n" + files.File("b.html") + "\r\n" +
                                   files.File("pages-b") + "\r\n\r\n" + files.File("a.html") +
                                   "\r\n" + files.File("pages-a") + "\r\n" +
                                   files.File("other.tvl") + "\r\n");
    platform.folders.documentsFolder = files.File("documents/");
    std::string backup;
    // Entry 1 is a.html, the older log, while the field starts with b.html. The two clicks show
    // what came along with it: the picker's first folder and the profile list of the base-log
    // dialog. The last click opens that dialog, which takes the session queued next, so both are
    // queued before RunModal.
    platform.sessions.push_back([&](Dialog&, ScriptedWindow& main) {
        offered = main.FieldChoices(kIdLogPath);
        main.ChooseFieldChoice(kIdLogPath, 1);
        backup = main.FieldText(kIdBackupPath);
        main.Click(kIdBrowseAdditions);
        main.Click(kIdOpenBaseLogDlg);
    });
    std::vector<std::string> listed;
    platform.sessions.push_back(
        [&](Dialog&, ScriptedWindow& w) { listed = w.ListEntries(kIdProfileList); });
    platform.pickRequests.clear();
    dialog = std::make_unique<CTarvoliDlg>(platform, *fs);
    platform.RunModal(*dialog, nullptr);
    EXPECT_EQ(offered, (std::vector<std::string>{files.File("b.html"), files.File("a.html")}));
    EXPECT_EQ(backup, "a.bak");
    ASSERT_FALSE(platform.pickRequests.empty());
    EXPECT_EQ(platform.pickRequests[0].request.initialFolder, files.File("pages-a"));
    // The name from other.tvl is listed, so the log's own profile file was used and not the
    // bbs.tvl beside the program.
    EXPECT_EQ(listed, std::vector<std::string>{"Other board"});
}

// Each slot is judged by itself: the first folder was never made, so its picker starts in the
// documents folder, while the second exists and is used.
TEST_F(MainWindowTest, AFolderThatHasGoneStartsThePickerInDocuments)
{
    std::filesystem::create_directories(files.File("logs"));
    WriteBytes(SettingsPath(), files.File("gone") + "\r\n" + files.File("logs") + "\r\n");
    platform.folders.documentsFolder = files.File("documents/");
    Run([](Dialog&, ScriptedWindow& w) {
        w.Click(kIdBrowseAdditions);
        w.Click(kIdBrowseLog);
    });
    ASSERT_EQ(platform.pickRequests.size(), 2u);
    EXPECT_EQ(platform.pickRequests[0].request.initialFolder, files.File("documents/"));
    EXPECT_EQ(platform.pickRequests[1].request.initialFolder, files.File("logs"));
}

struct DropCase {
    const char* label;
    int onControl;
    std::vector<std::string> paths;
    int field;  // the field that takes the first path; 0: none changes
};

class DropTest : public MainWindowTest, public ::testing::WithParamInterface<DropCase> {};

TEST_P(DropTest, TheFirstPathGoesIntoTheFieldItWasDroppedOn)
{
    const DropCase& c = GetParam();
    Run([&](Dialog&, ScriptedWindow& w) {
        // All three fields are looked at, so a drop that changed another field as well would be
        // caught. The backup may stay "log.bak" even after /p/log.html is dropped, as that is also
        // the name made from that log. For the case without paths `field` is 0, which matches no
        // field, so front() is not called on an empty list.
        w.DropFiles(c.onControl, c.paths);
        for (const int field : {kIdAdditionsPath, kIdLogPath, kIdBackupPath}) {
            const std::string before = field == kIdBackupPath ? "log.bak" : "";
            EXPECT_EQ(w.FieldText(field), field == c.field ? c.paths.front() : before)
                << "field " << field;
        }
    });
    EXPECT_TRUE(platform.messages.empty());
}

// A drop beside the fields, on the window or on a button, goes to the additions field. Of several
// pages only the first is taken, and the field shows it without a count of further files.
INSTANTIATE_TEST_SUITE_P(
    Drops, DropTest,
    ::testing::Values(DropCase{"OnAdditions", kIdAdditionsPath, {"/p/page.html"}, kIdAdditionsPath},
                      DropCase{"OnLog", kIdLogPath, {"/p/log.html"}, kIdLogPath},
                      DropCase{"OnBackup", kIdBackupPath, {"/p/x.bak"}, kIdBackupPath},
                      DropCase{"OnTheWindow", kIdStatic, {"/p/page.html"}, kIdAdditionsPath},
                      DropCase{"OnAButton", kIdUpdateLog, {"/p/page.html"}, kIdAdditionsPath},
                      DropCase{"SeveralPages",
                               kIdAdditionsPath,
                               {"/p/page1.html", "/p/page2.html", "/p/page3.html"},
                               kIdAdditionsPath},
                      DropCase{"Nothing", kIdLogPath, {}, 0}),
    ::tarvoli::testing::CaseLabel());

// A new base log is the log to pick next, and its folder the log picker's.
TEST_F(MainWindowTest, ANewBaseLogSetsTheLogPickersFolder)
{
    WriteBytes(files.File("page.html"), WorkedExample("page.html"));
    std::filesystem::create_directories(files.File("logs"));
    platform.folders.documentsFolder = files.File("documents/");
    // Three picks for four pickers, in the order of the clicks: the page in the main window, the
    // page again as the source in the base-log dialog, and the name of the new log. The last
    // picker, for the log in the main window, finds none and is cancelled; it is there only to
    // show the folder it starts in.
    platform.picks.push_back(files.File("page.html"));
    platform.picks.push_back(files.File("page.html"));
    platform.picks.push_back(files.File("logs/new.html"));
    // 基本ログを作成しました。, then いいえ to adding the page's posts.
    platform.messageAnswers = {MessageChoice::Ok, MessageChoice::Cancel};
    platform.sessions.push_back([](Dialog&, ScriptedWindow& main) {
        main.Click(kIdBrowseAdditions);
        main.Click(kIdOpenBaseLogDlg);
        main.Click(kIdBrowseLog);
        main.Click(kIdOk);
    });
    platform.sessions.push_back([](Dialog&, ScriptedWindow& w) {
        w.Click(kIdBrowseSource);
        w.Click(kIdBrowseBaseLog);
        w.Click(kIdOk);
    });
    dialog = std::make_unique<CTarvoliDlg>(platform, *fs);
    platform.RunModal(*dialog, nullptr);
    ASSERT_EQ(platform.pickRequests.size(), 4u);
    // The ending and the offer to add the page's posts; no question about a new file.
    EXPECT_EQ(platform.messages.size(), 2u);
    EXPECT_EQ(platform.pickRequests[0].request.initialFolder, files.File("documents/"));
    // The base-log dialog's source starts where pages were picked, its log in documents.
    EXPECT_EQ(platform.pickRequests[1].request.initialFolder, files.path().string());
    // No log folder is remembered at this point, so the documents folder is used. Once the log has
    // been made, the next request starts in its folder.
    EXPECT_EQ(platform.pickRequests[2].request.initialFolder, files.File("documents/"));
    EXPECT_EQ(platform.pickRequests[2].request.mode, PickMode::NewFile);
    EXPECT_EQ(platform.pickRequests[3].request.initialFolder, files.File("logs"));
    EXPECT_EQ(Bytes(files.File("logs/new.html")), WorkedExample("base_log.html"));
    // The new log went into the log field and named the backup "new.bak". The recent log at the
    // end has its page folder but no profile file, and as it is the last one no blank line is
    // written for that.
    EXPECT_EQ(Bytes(SettingsPath()), files.path().string() + "\r\n" + files.File("logs") + "\r\n" +
                                         Kept(files.File("page.html")) + "\r\n" +
                                         Kept(files.File("logs/new.html")) + "\r\nnew.bak\r\n" +
                                         // Lines 6 to 9 empty, then the new log as the recent one.
                                         "\r\n\r\n\r\n\r\n" + Kept(files.File("logs/new.html")) +
                                         "\r\n" + Kept(files.path().string()) + "\r\n");
}

// A profile file made in the base-log dialog is proposed beside bbs.tvl, in the settings
// folder, and the dialog lists it again at the next start while it is there; once it has
// gone, bbs.tvl is listed as at a first start.
TEST_F(MainWindowTest, AProfileFileMadeInTheDialogIsListedAtTheNextStart)
{
    std::string page = testing::BoardPage(10, 1);
    // Changes the first "Sample board" on the page, 12 characters, so that the suggested file name
    // can be told from one made for the sample board.
    page.replace(page.find("Sample board"), 12, "Made board");
    WriteBytes(files.File("page.html"), page);
    const std::string made = program.File("bbs-Made board.tvl");
    platform.picks.push_back(made);
    // The first session opens the base-log dialog and goes on with 終了 only after the second
    // session has ended, as the click returns when the dialog is closed.
    platform.sessions.push_back([](Dialog&, ScriptedWindow& main) {
        main.Click(kIdOpenBaseLogDlg);
        main.Click(kIdOk);
    });
    platform.sessions.push_back([&](Dialog&, ScriptedWindow& w) {
        w.SetFieldText(kIdSourcePath, files.File("page.html"));
        w.Click(kIdSuggestProfile);
    });
    dialog = std::make_unique<CTarvoliDlg>(platform, *fs);
    platform.RunModal(*dialog, nullptr);
    ASSERT_EQ(platform.pickRequests.size(), 1u);
    EXPECT_EQ(platform.pickRequests[0].request.initialFolder, WithSeparator(program));
    EXPECT_EQ(platform.pickRequests[0].request.initialName, "bbs-Made board.tvl");
    ASSERT_TRUE(Exists(made));
    // A portable copy keeps it relative to its folder: it follows the copy to another drive.
    EXPECT_EQ(Bytes(SettingsPath()), "\r\n\r\n\r\n\r\nlog.bak\r\n\r\n\r\nbbs-Made board.tvl\r\n");

    // The next start: the list is the made file's; without it, bbs.tvl's.
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept ? "kept" : "removed");
        if (!kept) {
            std::filesystem::remove(made);
        }
        std::vector<std::string> listed;
        platform.sessions.push_back([](Dialog&, ScriptedWindow& main) {
            main.Click(kIdOpenBaseLogDlg);
            main.Click(kIdOk);
        });
        platform.sessions.push_back(
            [&](Dialog&, ScriptedWindow& w) { listed = w.ListEntries(kIdProfileList); });
        dialog = std::make_unique<CTarvoliDlg>(platform, *fs);
        platform.RunModal(*dialog, nullptr);
        const std::vector<std::string> madeList = {"Made board"};
        const std::vector<std::string> bbsTvlList = {"Sample board"};
        EXPECT_EQ(listed, kept ? madeList : bbsTvlList);
    }
}

// The backup field follows the log picked or typed while it holds the name the window gave
// it; a name the user typed stays.
TEST_F(MainWindowTest, TheBackupFieldIsNamedAfterTheLogUntilTheUserNamesIt)
{
    WriteBytes(files.File("page.html"), WorkedExample("page.html"));
    WriteBytes(files.File("board.html"), WorkedExample("base_log.html"));
    struct Case {
        const char* name;
        std::function<void(ScriptedWindow&)> act;
        std::string backupField;
        // Null when the case runs no update: then only the field is checked, as no backup is made.
        const char* backupFile;  // made by the update, beside the log
    };
    // A log that is picked renames the backup at once, a typed one when the update starts. Picking
    // twice shows that a name given by the window can be changed again: other.htm gives
    // "other.bak", and board.html then "board.bak". "mine.bak" was typed, so the update uses it
    // and leaves it in the field.
    const std::vector<Case> cases = {
        {"log picked",
         [&](ScriptedWindow& w) {
             platform.picks.push_back(files.File("board.html"));
             w.Click(kIdBrowseLog);
         },
         "board.bak", nullptr},
        {"log typed, then the update",
         [&](ScriptedWindow& w) {
             w.SetFieldText(kIdLogPath, files.File("board.html"));
             w.Click(kIdUpdateLog);
         },
         "board.bak", "board.bak"},
        {"log picked twice",
         [&](ScriptedWindow& w) {
             platform.picks.push_back(files.File("other.htm"));
             w.Click(kIdBrowseLog);
             platform.picks.push_back(files.File("board.html"));
             w.Click(kIdBrowseLog);
         },
         "board.bak", nullptr},
        {"a name of the user's",
         [&](ScriptedWindow& w) {
             w.SetFieldText(kIdBackupPath, "mine.bak");
             w.SetFieldText(kIdLogPath, files.File("board.html"));
             w.Click(kIdUpdateLog);
         },
         "mine.bak", "mine.bak"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(files.File("board.html"), WorkedExample("base_log.html"));
        std::filesystem::remove(files.File("board.bak"));
        std::filesystem::remove(files.File("mine.bak"));
        std::string backupField;
        Run([&](Dialog&, ScriptedWindow& w) {
            w.SetFieldText(kIdAdditionsPath, files.File("page.html"));
            c.act(w);
            backupField = w.FieldText(kIdBackupPath);
        });
        EXPECT_EQ(backupField, c.backupField);
        if (c.backupFile != nullptr) {
            EXPECT_EQ(Bytes(files.File(c.backupFile)), WorkedExample("base_log.html"));
        }
        // The name from the start of the window must not be used once there is a log to name the
        // backup after.
        EXPECT_FALSE(Exists(files.File("log.bak")));
    }
}

// Two logs of one board in one folder: b.html, updated once, with its only backup b.bak,
// and c.html, a base log.
class TwoLogsTest : public MainWindowTest {
protected:
    TwoLogsTest()
    {
        WriteBytes(files.File("page.html"), WorkedExample("page.html"));
        WriteBytes(files.File("b.html"), WorkedExample("updated_log.html"));
        // bBackup is declared further down, but members with initializers are ready before the
        // constructor's body runs, so it can be used here.
        WriteBytes(files.File("b.bak"), bBackup);
        WriteBytes(files.File("c.html"), WorkedExample("base_log.html"));
    }
    // Day 1: b.html is picked, and the program left.
    void PickBAndLeave()
    {
        platform.picks.push_back(files.File("b.html"));
        Run([](Dialog&, ScriptedWindow& w) {
            w.Click(kIdBrowseLog);
            w.Click(kIdOk);
        });
        // Drops whatever boxes this run gave, so that the tests can compare the messages of the
        // next run alone.
        platform.messages.clear();
    }

    // b's backup names post 2, which c does not have.
    const std::string bBackup = WorkedExample("updated_log.html");
};

// After a restart the backup field still follows the log: the log restored names it, and a
// log picked, dropped or typed then names its own. b's only backup is never touched.
TEST_F(TwoLogsTest, AfterARestartTheBackupNameFollowsTheLog)
{
    struct Case {
        const char* name;
        std::function<void(ScriptedWindow&)> logToC;
    };
    const std::vector<Case> cases = {
        {"picked",
         [&](ScriptedWindow& w) {
             platform.picks.push_back(files.File("c.html"));
             w.Click(kIdBrowseLog);
         }},
        {"dropped", [&](ScriptedWindow& w) { w.DropFiles(kIdLogPath, {files.File("c.html")}); }},
        {"typed", [&](ScriptedWindow& w) { w.SetFieldText(kIdLogPath, files.File("c.html")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(files.File("c.html"), WorkedExample("base_log.html"));
        std::filesystem::remove(files.File("c.bak"));
        PickBAndLeave();
        std::string atStart;
        std::string afterC;
        // The settings file from the day before gives b.html back, and with it "b.bak". The name
        // is read again only after the update, because a typed log renames the backup just then
        // and not while it is being typed.
        Run([&](Dialog&, ScriptedWindow& w) {
            atStart = w.FieldText(kIdBackupPath);
            w.SetFieldText(kIdAdditionsPath, files.File("page.html"));
            c.logToC(w);
            w.Click(kIdUpdateLog);
            afterC = w.FieldText(kIdBackupPath);
            w.Click(kIdOk);
        });
        EXPECT_EQ(atStart, "b.bak");
        EXPECT_EQ(afterC, "c.bak");
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{std::string(kWritingFinished)});
        EXPECT_EQ(Bytes(files.File("c.bak")), WorkedExample("base_log.html"));
        // Had the old name stayed in the field, c's update would have written over this file, the
        // only backup that b.html has.
        EXPECT_EQ(Bytes(files.File("b.bak")), bBackup);
    }
}

// A backup named for a log in this run stays with that log, whatever log comes between.
TEST_F(TwoLogsTest, ABackupNamedForALogComesBackWithIt)
{
    Run([&](Dialog&, ScriptedWindow& w) {
        // Each pick is queued right before its click. The middle pick gives c.html its own name,
        // and the return to b.html has to bring "b.old" back and not make "b.bak" anew, so the
        // typed name is kept together with its log.
        platform.picks.push_back(files.File("b.html"));
        w.Click(kIdBrowseLog);
        w.SetFieldText(kIdBackupPath, "b.old");
        platform.picks.push_back(files.File("c.html"));
        w.Click(kIdBrowseLog);
        EXPECT_EQ(w.FieldText(kIdBackupPath), "c.bak");
        platform.picks.push_back(files.File("b.html"));
        w.Click(kIdBrowseLog);
        EXPECT_EQ(w.FieldText(kIdBackupPath), "b.old");
        w.Click(kIdOk);
    });
    // Remembered with its log, it comes back at the next start.
    Run([&](Dialog&, ScriptedWindow& w) { EXPECT_EQ(w.FieldText(kIdBackupPath), "b.old"); });
}

// A file at the backup's name that is another log's backup is asked about, naming both, and
// いいえ writes nothing; はい replaces it.
TEST_F(TwoLogsTest, AnotherLogsBackupIsAskedAbout)
{
    // The refusal comes first, since it must leave both files as they were; the second round can
    // then start from the same files without writing them again.
    for (const MessageChoice answer : {MessageChoice::Cancel, MessageChoice::Ok}) {
        SCOPED_TRACE(answer == MessageChoice::Ok ? "yes" : "no");
        platform.messages.clear();
        platform.messageAnswers = {answer};
        Run([&](Dialog&, ScriptedWindow& w) {
            w.SetFieldText(kIdAdditionsPath, files.File("page.html"));
            w.SetFieldText(kIdLogPath, files.File("c.html"));
            // A bare name, which is read from the folder of c.html and so meets b's backup. The
            // question shows the full path.
            w.SetFieldText(kIdBackupPath, "b.bak");
            w.Click(kIdUpdateLog);
        });
        ASSERT_FALSE(platform.messages.empty());
        const auto& asked = platform.messages.front();
        EXPECT_EQ(asked.style, MessageStyle::YesNoWarning);
        EXPECT_EQ(asked.text, std::string(kOthersBackup) + "\n" + std::string(kBackupFileLabel) +
                                  files.File("b.bak") + "\n" + std::string(kLogFileLabel) +
                                  files.File("c.html") + "\n" +
                                  std::string(kAskReplaceOthersBackupEnd));
        if (answer == MessageChoice::Cancel) {
            EXPECT_EQ(platform.messages.size(), 1u);
            EXPECT_EQ(Bytes(files.File("c.html")), WorkedExample("base_log.html"));
            EXPECT_EQ(Bytes(files.File("b.bak")), bBackup);
        } else {
            // The question is the first message, so the ending is looked for at the end of the
            // list.
            EXPECT_EQ(MessageTexts().back(), kWritingFinished);
            EXPECT_EQ(Bytes(files.File("c.html")), WorkedExample("updated_log.html"));
            // After はい the file no longer holds b's backup but c.html as it was before the update.
            EXPECT_EQ(Bytes(files.File("b.bak")), WorkedExample("base_log.html"));
        }
    }
}

// 元に戻す asks first, with the posts it takes away and both files; いいえ leaves the log.
TEST_F(TwoLogsTest, UndoAsksThenPutsTheBackupBack)
{
    // Replaces the fixture's backup by one from before the last update: b.html has two posts more
    // than this file, which is the 2 in the question.
    WriteBytes(files.File("b.bak"), WorkedExample("base_log.html"));
    // いいえ comes first because it changes nothing, so the undo in the second round still finds the
    // files as prepared.
    for (const MessageChoice answer : {MessageChoice::Cancel, MessageChoice::Ok}) {
        SCOPED_TRACE(answer == MessageChoice::Ok ? "yes" : "no");
        platform.messages.clear();
        platform.messageAnswers = {answer};
        Run([&](Dialog&, ScriptedWindow& w) {
            w.SetFieldText(kIdLogPath, files.File("b.html"));
            w.Click(kIdUndoLog);
        });
        ASSERT_FALSE(platform.messages.empty());
        EXPECT_EQ(platform.messages.front().style, MessageStyle::YesNoWarning);
        // The box names three files: the log, the backup that goes back into it, and b.undone,
        // beside the log, where the log as it is now will be kept.
        EXPECT_EQ(platform.messages.front().text,
                  std::string(kAskUndoFirst) + "\n2" + std::string(kAskUndoPostsAfter) + "\n" +
                      std::string(kLogFileLabel) + files.File("b.html") + "\n" +
                      std::string(kUndoBackupLabel) + files.File("b.bak") + "\n" +
                      std::string(kUndoKeptLabel) + files.File("b.undone"));
        if (answer == MessageChoice::Cancel) {
            EXPECT_EQ(platform.messages.size(), 1u);
            EXPECT_EQ(Bytes(files.File("b.html")), WorkedExample("updated_log.html"));
            EXPECT_FALSE(Exists(files.File("b.undone")));
        } else {
            ASSERT_EQ(platform.messages.size(), 2u);
            EXPECT_EQ(platform.messages[1].style, MessageStyle::OkInformation);
            EXPECT_EQ(platform.messages[1].text,
                      MessageOf(UndoOutcome{UndoEnding::Undone, 2}, files.File("b.html"),
                                files.File("b.bak"), files.File("b.undone")));
            EXPECT_EQ(Bytes(files.File("b.html")), WorkedExample("base_log.html"));
            // The posts taken away are not lost: the log from before the undo is now in b.undone.
            EXPECT_EQ(Bytes(files.File("b.undone")), WorkedExample("updated_log.html"));
        }
    }
    // Now there is nothing to take away: it says why, and asks nothing.
    platform.messages.clear();
    // The log is now the same as its backup, so a second undo has no posts to take away. It ends
    // with an error box, and no question comes before it.
    Run([&](Dialog&, ScriptedWindow& w) {
        w.SetFieldText(kIdLogPath, files.File("b.html"));
        w.Click(kIdUndoLog);
    });
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].style, MessageStyle::OkError);
    EXPECT_EQ(platform.messages[0].text,
              MessageOf(UndoOutcome{UndoEnding::LogChangedSince}, files.File("b.html"),
                        files.File("b.bak"), files.File("b.undone")));
}

// The number of backups kept is a setting: the older ones move on at an update, and the
// number comes back at the next start. The last result stays under the buttons.
TEST_F(TwoLogsTest, KeptBackupsAndTheLastResult)
{
    // The older backup has the log's text with bare line feeds. The different line ends are what
    // tells it from the new backup when the files are compared below.
    WriteBytes(files.File("c.bak"), ToLf(WorkedExample("base_log.html")));
    std::string lastResult;
    Run([&](Dialog&, ScriptedWindow& w) {
        EXPECT_EQ(w.FieldText(kIdKeptBackups), "1");
        EXPECT_EQ(w.FieldText(kIdLastResult), "");
        // 0 is out of range: the box about the number comes and the update does not go on, which
        // the single message shows. The field can be corrected and the button clicked again in the
        // same window.
        w.SetFieldText(kIdKeptBackups, "0");
        w.SetFieldText(kIdAdditionsPath, files.File("page.html"));
        w.SetFieldText(kIdLogPath, files.File("c.html"));
        w.Click(kIdUpdateLog);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{std::string(kKeptBackupsWrong)});
        w.SetFieldText(kIdKeptBackups, "3");
        w.Click(kIdUpdateLog);
        lastResult = w.FieldText(kIdLastResult);
        w.Click(kIdOk);
    });
    EXPECT_EQ(Bytes(files.File("c.html")), WorkedExample("updated_log.html"));
    EXPECT_EQ(Bytes(files.File("c.bak")), WorkedExample("base_log.html"));
    // With three backups kept, the old c.bak moves to c.1.bak before the new one takes its name.
    // With the default of 1 it would have had no place to go.
    EXPECT_EQ(Bytes(files.File("c.1.bak")), ToLf(WorkedExample("base_log.html")));
    const std::string said = "2" + std::string(kLastResultPosts) + "\n" +
                             std::string(kLastResultBackup) + files.File("c.bak");
    // The sizes are unsigned, so the subtraction below would wrap round for a text that is too
    // short; the test stops before that. Only the end of the result is compared, and what stands
    // before it is left open.
    ASSERT_GE(lastResult.size(), said.size());
    EXPECT_EQ(lastResult.substr(lastResult.size() - said.size()), said);
    Run([&](Dialog&, ScriptedWindow& w) { EXPECT_EQ(w.FieldText(kIdKeptBackups), "3"); });
}

}  // namespace
}  // namespace tarvoli
