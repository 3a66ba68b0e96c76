#include "app/tarvoli_dlg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app/dialog_templates.h"
#include "app/messages.h"
#include "logbuild/create_base_log.h"
#include "logbuild/update_log.h"
#include "platform/scripted/scripted_platform.h"
#include "system/system_file_system.h"
#include "tests/support/app_files.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/sample_board.h"

namespace tarvoli {
namespace {

using ::tarvoli::testing::PrintTo;

using testing::Bytes;
using testing::Exists;
using testing::TempDir;
using testing::WithSeparator;
using testing::WorkedExample;
using testing::WriteBytes;

constexpr std::string_view kFillInProperly = "ちゃんと入力してください。";
constexpr std::string_view kWritingFinished = "書きこみ終了";

class MainWindowTest : public ::testing::Test {
protected:
    // A portable copy, as the release zip unpacks: "bbs.tvl" beside the program.
    MainWindowTest()
    {
        platform.folders.programPath = program.File("tarvoli");
        WriteBytes(program.File("bbs.tvl"), WorkedExample("profile.tvl"));
    }

    // Runs the main window; `session` is what the user does while it is open.
    void Run(ScriptedPlatform::Session session, FileSystem* through = nullptr)
    {
        platform.sessions.push_back(std::move(session));
        dialog = std::make_unique<CTarvoliDlg>(platform, through ? *through : *fs);
        platform.RunModal(*dialog, nullptr);
    }
    std::string SettingsPath() const { return program.File("tarvoli.ini"); }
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
    std::unique_ptr<CTarvoliDlg> dialog;
};

TEST_F(MainWindowTest, StartsWithTheBackupNameAndTheProgramFolder)
{
    Run([](Dialog&, ScriptedWindow& w) {
        EXPECT_EQ(w.FieldText(kIdAdditionsPath), "");
        EXPECT_EQ(w.FieldText(kIdLogPath), "");
        EXPECT_EQ(w.FieldText(kIdBackupPath), "log.bak");
    });
    EXPECT_EQ(dialog->programFolder(), WithSeparator(program));
    ASSERT_EQ(platform.runs.size(), 1u);
    EXPECT_EQ(platform.runs[0].templateId, 102);
    EXPECT_TRUE(platform.runs[0].shown);
    EXPECT_TRUE(platform.messages.empty());
}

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
    Run([&](Dialog&, ScriptedWindow& w) {
        w.PressKey(c.key);
        openAfterKey = w.open();
    });
    EXPECT_TRUE(openAfterKey) << "no key closes the main window";
    if (c.runsUpdate) {
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{std::string(kFillInProperly)});
    } else {
        EXPECT_TRUE(platform.messages.empty());
    }
    EXPECT_EQ(platform.keysPassedOn.size(), c.passedOn ? 1u : 0u);
    // Enter does not reach "終了": nothing is saved.
    EXPECT_FALSE(Exists(SettingsPath()));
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
    bool writeFiles;
    std::string additions;  // "{}" stands for the folder of the test's files
    std::string log;
    std::string backup;
    std::string_view message;
};

class UpdateTriggerTest : public MainWindowTest, public ::testing::WithParamInterface<UpdateCase> {
protected:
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
        std::string message = platform.messages.empty() ? "" : platform.messages[0].text;
        return {message, Bytes(folder.File("log.html"))};
    }
};

TEST_P(UpdateTriggerTest, ClickAndEndKeyGiveTheSameOutcome)
{
    const auto byClick = UpdateBy([](ScriptedWindow& w) { w.Click(kIdUpdateLog); });
    const auto byEnd = UpdateBy([](ScriptedWindow& w) { w.PressKey(kKeyEnd); });
    EXPECT_EQ(byClick.first, GetParam().message);
    EXPECT_EQ(byClick, byEnd);
    EXPECT_EQ(platform.messages[0].style, MessageStyle::Ok);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, UpdateTriggerTest,
    ::testing::Values(UpdateCase{"AllEmpty", false, "", "", "", kFillInProperly},
                      UpdateCase{"BackupEmpty", true, "{}/page.html", "{}/log.html", "",
                                 kFillInProperly},
                      UpdateCase{"SamePaths", true, "{}/page.html", "{}/page.html", "{}/log.bak",
                                 kFillInProperly},
                      UpdateCase{"MissingAdditions", true, "{}/none.html", "{}/log.html",
                                 "{}/log.bak", "更新分のファイルが開けません。"},
                      // Texts go as typed: a leading space is part of the path.
                      UpdateCase{"SpaceKept", true, " {}/page.html", "{}/log.html", "{}/log.bak",
                                 "更新分のファイルが開けません。"},
                      UpdateCase{"MissingLog", true, "{}/page.html", "{}/none.log", "{}/log.bak",
                                 "ログファイルが開けません。"},
                      UpdateCase{"NewPosts", true, "{}/page.html", "{}/log.html", "{}/log.bak",
                                 kWritingFinished}),
    ::tarvoli::testing::CaseLabel());

TEST_F(MainWindowTest, EndRunsTheUpdateBeforeTheKeyGoesOn)
{
    WriteBytes(files.File("page.html"), WorkedExample("page.html"));
    WriteBytes(files.File("log.html"), WorkedExample("base_log.html"));
    size_t messagesWhenKeyPassed = 99;
    Run([&](Dialog& d, ScriptedWindow& w) {
        w.SetFieldText(kIdAdditionsPath, files.File("page.html"));
        w.SetFieldText(kIdLogPath, files.File("log.html"));
        w.SetFieldText(kIdBackupPath, files.File("log.bak"));
        EXPECT_EQ(d.PreTranslateMessage(kKeyEnd), KeyRoute::PassOn);
        messagesWhenKeyPassed = platform.messages.size();
    });
    EXPECT_EQ(messagesWhenKeyPassed, 1u);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{std::string(kWritingFinished)});
    EXPECT_EQ(Bytes(files.File("log.bak")), WorkedExample("base_log.html"));
    EXPECT_NE(Bytes(files.File("log.html")), WorkedExample("base_log.html"));
}

TEST_F(MainWindowTest, ExitWritesTheSettingsFile)
{
    Run([](Dialog&, ScriptedWindow& w) { w.Click(kIdOk); });
    EXPECT_EQ(platform.runs.at(0).result, DialogResult::Ok);
    EXPECT_EQ(Bytes(SettingsPath()), "c:\\\r\nc:\\\r\n");
}

// An installed copy keeps its settings in the user's folder, which is made at the exit.
TEST_F(MainWindowTest, InstalledCopyKeepsTheSettingsInTheUsersFolder)
{
    std::filesystem::remove(program.File("bbs.tvl"));
    const std::string user = files.File("config/tarvoli/");
    platform.folders.userFolder = user;
    Run([](Dialog&, ScriptedWindow& w) { w.Click(kIdOk); });
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(platform.folders.madeFolders, std::vector<std::string>{user});
    EXPECT_EQ(Bytes(user + "tarvoli.ini"), "c:\\\r\nc:\\\r\n");
    EXPECT_FALSE(Exists(SettingsPath()));

    // The next start reads them back from there.
    WriteBytes(user + "tarvoli.ini", "/saved/pages\r\n/saved/logs\r\n");
    Run([](Dialog&, ScriptedWindow& w) { w.Click(kIdBrowseLog); });
    EXPECT_EQ(platform.pickRequests.at(0).request.initialFolder, "/saved/logs");
}

struct UnsavedCase {
    const char* label;
    bool portable;
    const char* userFolder;  // under the files folder; null: the system names none
    const char* failing;     // the call on the settings file that fails; null: none
};

class UnsavedSettingsTest : public MainWindowTest,
                            public ::testing::WithParamInterface<UnsavedCase> {};

// Said once, at the exit, with the warning icon; the old file stays as it was.
TEST_P(UnsavedSettingsTest, ExitSaysSoOnceAndLeavesTheOldFile)
{
    const UnsavedCase& c = GetParam();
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
        WriteBytes(folder + "tarvoli.ini", "/old/pages\r\n/old/logs\r\n");
    }
    testing::FaultyFileSystem faulty(*fs);
    if (c.failing) {
        testing::FaultyFileSystem recorder(*fs);
        Run([](Dialog&, ScriptedWindow& w) { w.Click(kIdOk); }, &recorder);
        WriteBytes(folder + "tarvoli.ini", "/old/pages\r\n/old/logs\r\n");
        const auto& ops = recorder.Operations();
        const auto at = std::find_if(ops.begin(), ops.end(), [&](const auto& op) {
            return op.kind == c.failing && op.path == folder + "tarvoli.ini";
        });
        ASSERT_NE(at, ops.end());
        faulty.FailAt(at - ops.begin(), testing::Fault::IoError, false);
        platform.messages.clear();
    }
    Run([](Dialog&, ScriptedWindow& w) { w.Click(kIdOk); }, &faulty);
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, kSettingsNotSaved);
    EXPECT_EQ(platform.messages[0].style, MessageStyle::OkWarning);
    EXPECT_FALSE(platform.messages[0].ownerOpen);
    EXPECT_EQ(platform.runs.back().result, DialogResult::Ok);
    if (c.failing) {
        EXPECT_EQ(Bytes(folder + "tarvoli.ini"), "/old/pages\r\n/old/logs\r\n");
    } else if (!folder.empty()) {
        EXPECT_FALSE(Exists(folder));
    }
    if (!c.portable) {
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

TEST_F(MainWindowTest, CloseBoxLeavesTheSettingsFileAsItWas)
{
    WriteBytes(SettingsPath(), "/old/pages\r\n/old/logs");
    platform.picks.push_back(files.File("page.html"));
    Run([](Dialog&, ScriptedWindow& w) {
        w.Click(kIdBrowseAdditions);
        w.CloseBox();
    });
    EXPECT_EQ(platform.runs.at(0).result, DialogResult::Cancel);
    EXPECT_EQ(Bytes(SettingsPath()), "/old/pages\r\n/old/logs");
}

TEST_F(MainWindowTest, CloseBoxWithoutASettingsFileWritesNone)
{
    Run([](Dialog&, ScriptedWindow& w) { w.CloseBox(); });
    EXPECT_FALSE(Exists(SettingsPath()));
}

TEST_F(MainWindowTest, EmptySettingsFileGivesPickersNoFolderAndSavesEmptyLines)
{
    WriteBytes(SettingsPath(), "");
    Run([](Dialog&, ScriptedWindow& w) {
        w.Click(kIdBrowseAdditions);
        w.Click(kIdBrowseLog);
        w.Click(kIdOk);
    });
    ASSERT_EQ(platform.pickRequests.size(), 2u);
    EXPECT_EQ(platform.pickRequests[0].request.initialFolder, "");
    EXPECT_EQ(platform.pickRequests[1].request.initialFolder, "");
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
    WriteBytes(SettingsPath(), "/saved/pages\r\n/saved/logs\r\n");
    platform.picks.push_back("/home/u/\xE8\xA1\xA8/board.html");
    Run([&](Dialog&, ScriptedWindow& w) {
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
    EXPECT_EQ(request.initialFolder, c.slot == 0 ? "/saved/pages" : "/saved/logs");
    EXPECT_EQ(request.filter, "");
    EXPECT_EQ(request.defaultExtension, "");
    EXPECT_EQ(request.initialName, "");
    EXPECT_EQ(dialog->rememberedFolders().slots[c.slot], "/home/u/\xE8\xA1\xA8");
    EXPECT_EQ(dialog->rememberedFolders().slots[1 - c.slot],
              c.slot == 0 ? "/saved/logs" : "/saved/pages");
    EXPECT_EQ(Bytes(SettingsPath()), c.slot == 0 ? "/home/u/\xE8\xA1\xA8\r\n/saved/logs\r\n"
                                                 : "/saved/pages\r\n/home/u/\xE8\xA1\xA8\r\n");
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
    EXPECT_EQ(platform.pickRequests[0].request.initialFolder, "c:\\");
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(Bytes(SettingsPath()), "c:\\\r\nc:\\\r\n");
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
    platform.fromSettings = [](std::string_view s) { return "read(" + std::string(s) + ")"; };
    platform.forSettings = [](std::string_view s) { return "kept(" + std::string(s) + ")"; };
    platform.picks.push_back("/home/u/board.html");
    Run([](Dialog&, ScriptedWindow& w) {
        w.Click(kIdBrowseLog);
        w.Click(kIdBrowseAdditions);
        w.Click(kIdOk);
    });
    ASSERT_EQ(platform.pickRequests.size(), 2u);
    EXPECT_EQ(platform.pickRequests[0].request.initialFolder, "read(stored-b)");
    EXPECT_EQ(platform.pickRequests[1].request.initialFolder, "read(stored-a)");
    EXPECT_EQ(Bytes(SettingsPath()), "kept(read(stored-a))\r\nkept(/home/u)\r\n");
}

TEST_F(MainWindowTest, PickingAFileInTheRootRemembersAnEmptyFolder)
{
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
    bool reachesOpener;
    std::string message;  // empty: none
};

class ViewTest : public MainWindowTest, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewTest, OpensTheFieldTextAsItStandsOrSaysWhyNot)
{
    const ViewCase& c = GetParam();
    platform.openResults.push_back(c.outcome);
    platform.openerFailure = "the opener failed";
    Run([&](Dialog&, ScriptedWindow& w) {
        w.SetFieldText(kIdAdditionsPath, "additions-field");
        w.SetFieldText(kIdLogPath, "log-field");
        w.SetFieldText(c.field, c.text);
        w.Click(c.button);
    });
    EXPECT_EQ(platform.opened,
              c.reachesOpener ? std::vector<std::string>{c.text} : std::vector<std::string>{});
    if (c.message.empty()) {
        EXPECT_TRUE(platform.messages.empty());
    } else {
        ASSERT_EQ(platform.messages.size(), 1u);
        EXPECT_EQ(platform.messages[0].text, c.message);
        EXPECT_EQ(platform.messages[0].style, MessageStyle::Ok);
        EXPECT_EQ(platform.messages[0].ownerTemplate, 102);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, ViewTest,
    ::testing::Values(ViewCase{"AdditionsOpens", kIdViewAdditions, kIdAdditionsPath, "/a b.html",
                               OpenOutcome::Started, true, ""},
                      ViewCase{"AdditionsMissing", kIdViewAdditions, kIdAdditionsPath, "/a.html",
                               OpenOutcome::NoSuchFile, true,
                               "ファイルが見つかりません。\n/a.html"},
                      ViewCase{"EmptyAsksForAName", kIdViewAdditions, kIdAdditionsPath, "",
                               OpenOutcome::Started, false, "ファイル名を入力してください。"},
                      ViewCase{"OpenerFails", kIdViewAdditions, kIdAdditionsPath, "/a.html",
                               OpenOutcome::OpenerDidNotStart, true, "the opener failed"},
                      ViewCase{"LogSpacesKept", kIdViewLog, kIdLogPath, " log.html ",
                               OpenOutcome::Started, true, ""},
                      ViewCase{"LogMissing", kIdViewLog, kIdLogPath, "\xE8\xA1\xA8.html",
                               OpenOutcome::NoSuchFile, true,
                               "ファイルが見つかりません。\n\xE8\xA1\xA8.html"},
                      ViewCase{"LogEmpty", kIdViewLog, kIdLogPath, "", OpenOutcome::Started, false,
                               "ファイル名を入力してください。"}),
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
    std::size_t backups = 0;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root.path())) {
        backups += e.path().extension() == ".bak" ? 1u : 0u;
    }
    EXPECT_EQ(backups, 1u) << "one backup, and only where it belongs";
}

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

class BackupFailureTest : public BackupPlaceTest {};

TEST_F(BackupFailureTest, ABackupThatCannotBeOpenedIsNamedAndTheLogStays)
{
    std::filesystem::create_directories(root.path() / "logs" / "log.bak");
    std::filesystem::current_path(root.path() / "elsewhere");
    const std::string log = root.File("logs/log.html");
    UpdateWith(log, "log.bak");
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
    const std::string finished(kWritingFinished);
    const struct {
        const char* name;
        void (*change)(testing::SampleBoard& board);
        std::vector<Message> messages;
    } cases[] = {
        {"newest on the page",
         [](testing::SampleBoard& b) { b.Post(); },
         {{finished, MessageStyle::Ok}}},
        {"more posts than a page",
         [](testing::SampleBoard& b) {
             for (int i = 0; i < 4; ++i) {
                 b.Post();
             }
         },
         {{finished, MessageStyle::Ok},
          {std::string(MessageOf(Warning::PostsMayBeMissing)), MessageStyle::OkWarning}}},
        {"newest deleted",
         [](testing::SampleBoard& b) {
             b.Delete(3);
             b.Post();
         },
         {{finished, MessageStyle::Ok},
          {std::string(MessageOf(Warning::NewestPostGone)), MessageStyle::OkWarning}}},
        {"a notice pinned on top",
         [](testing::SampleBoard& b) {
             b.Pin(1);
             b.Post();
         },
         {{finished, MessageStyle::Ok},
          {"このページの 1 件の記事はログにすでにあるので、追加していません。\n"
           "最初の記事の識別行: <!-- id=1 -->\n" +
               std::string(MessageOf(Warning::PostsAlreadyInLog)),
           MessageStyle::OkWarning}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        testing::SampleBoard board(3);
        for (int i = 0; i < 3; ++i) {
            board.Post();
        }
        WriteBytes(files.File("page.html"), testing::CrLf(board.Page(0)));
        const BoardProfile profile = testing::SampleProfile();
        ASSERT_EQ(CreateBaseLog(*fs, files.File("page.html"), files.File("log.html"), &profile,
                                ExistingLog::Replace),
                  Ending::BaseLogCreated);
        ASSERT_EQ(
            UpdateLog(*fs, files.File("page.html"), files.File("log.html"), files.File("log.bak")),
            Ending::WritingFinished);
        c.change(board);
        WriteBytes(files.File("page.html"), testing::CrLf(board.Page(0)));
        Run([&](Dialog&, ScriptedWindow& w) {
            w.SetFieldText(kIdAdditionsPath, files.File("page.html"));
            w.SetFieldText(kIdLogPath, files.File("log.html"));
            w.SetFieldText(kIdBackupPath, files.File("log.bak"));
            w.Click(kIdUpdateLog);
        });
        std::vector<Message> shown;
        for (const auto& m : platform.messages) {
            shown.emplace_back(m.text, m.style);
        }
        EXPECT_EQ(shown, c.messages);
    }
}

}  // namespace
}  // namespace tarvoli
