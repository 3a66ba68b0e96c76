/*
 * Drives the base-log dialog through a scripted platform, with real files in temporary folders,
 * and checks its fields, message boxes, file pickers and written bytes. A test queues picks,
 * message answers and a session, which is a callback that acts as the user while the modal dialog
 * runs; the platform records what was shown, and the test reads those records afterwards. The
 * queues are used up in order, so they must be filled before the dialog runs and must match the
 * order in which it asks. Tests that go through the main window queue its session first and one
 * more for each dialog it opens. The later fixtures hold page reads back, so that the dialog can
 * be looked at, stopped or closed while a read is pending.
 */
#include "app/base_log_dlg.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/dialog_templates.h"
#include "app/tarvoli_dlg.h"
#include "formats/named_profile_file.h"
#include "formats/profile_file.h"
#include "platform/scripted/scripted_platform.h"
#include "system/system_file_system.h"
#include "tests/support/app_files.h"
#include "tests/support/faulty_file_system.h"
#include "tests/support/file_bytes.h"
#include "tests/support/file_system_doubles.h"
#include "tests/support/sample_board.h"
#include "words/check_words.h"
#include "words/common_words.h"
#include "words/dialog_words.h"
#include "words/filled.h"

namespace tarvoli {
namespace {

using ::tarvoli::testing::PrintTo;

using testing::BoardPage;
using testing::Bytes;
using testing::CrLf;
using testing::Exists;
using testing::ProfileFileOf;
using testing::TempDir;
using testing::WorkedExample;
using testing::WriteBytes;

// The confirmation comes before a file at the log's path is replaced. It is written out here in
// full, so a change of wording in the program shows up as a failed comparison.
constexpr std::string_view kConfirm = "ログファイルは初期化されます。\nよろしいですか？";
constexpr std::string_view kCannotOpenFile = "ファイルが開けません。";
constexpr std::string_view kCreated = "基本ログを作成しました。";
// Follows kCreated when the page has posts the profile can find. Saying yes starts the first
// update of the new log and brings one more box with its outcome.
constexpr std::string_view kAskAddPosts = "続けて、このページの記事をログに追加しますか？";
// "表" ends in a backslash byte in Shift-JIS; the name must arrive whole.
constexpr std::string_view kWideName = "\x95\x5C board";

// Shared ground for the dialog's tests. `program` holds the profile file the dialog loads on
// opening, and `files` holds the pages, logs and profile files a test works on, so that the two
// sets cannot collide. `dialog` is declared last and is therefore destroyed before the file system
// and the platform it was built with.
class BaseLogDialogTest : public ::testing::Test {
protected:
    BaseLogDialogTest()
    {
        // The path names the program itself, not its folder; "bbs.tvl" is written beside it, where
        // the main window's dialogs look for it too. A test that needs another profile file
        // overwrites or removes this one before it opens a dialog.
        platform.folders.programPath = program.File("tarvoli");
        WriteBytes(program.File("bbs.tvl"), ProfileFileOf({"Alpha", kWideName, "Gamma"}));
    }

    // Runs one dialog from opening to end. The call returns after the modal run is over, so a
    // session may safely capture the test's locals by reference. The dialog object stays in
    // `dialog` afterwards, which lets a test read createdLog() or profileTable(); another Run
    // replaces it, while the platform's records keep growing.
    void Run(ScriptedPlatform::Session session)
    {
        platform.sessions.push_back(std::move(session));
        dialog = std::make_unique<CBaseLogDlg>(platform, *fs, program.File("bbs.tvl"));
        platform.RunModal(*dialog, nullptr);
    }
    // Gives the texts in the order the boxes were shown. Comparing the whole vector proves both
    // the order and that no further box appeared; styles and owners have to be checked on
    // platform.messages.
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
    std::unique_ptr<CBaseLogDlg> dialog;
};

TEST_F(BaseLogDialogTest, OpeningListsTheNamesInFileOrderAndSelectsTheFirst)
{
    // The expectations inside a session count for nothing if the session is not called, so this
    // flag proves that the dialog really was shown.
    bool ran = false;
    Run([&](Dialog&, ScriptedWindow& w) {
        ran = true;
        EXPECT_EQ(w.ListEntries(kIdProfileList),
                  (std::vector<std::string>{"Alpha", std::string(kWideName), "Gamma"}));
        EXPECT_EQ(w.ListSelection(kIdProfileList), 0);
        EXPECT_EQ(w.FieldText(kIdSourcePath), "");
        EXPECT_EQ(w.FieldText(kIdBaseLogPath), "");
    });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(platform.messages.empty());
}

// A file whose signature is in UTF-8 has UTF-8 names: they are shown as they stand.
TEST_F(BaseLogDialogTest, NamesAreDecodedByTheSignaturesEncoding)
{
    // Six bytes for two characters, then plain ASCII. Read as Shift-JIS these bytes would give
    // other text, so the name survives only if the signature decides the encoding.
    const std::string utf8Name = "\xE3\x82\xBD\xE8\xA1\xA8 board";  // ソ表
    std::string utf8File = ProfileFileOf({"Alpha", utf8Name});
    // The signature constants end in a bare LF, while the file on disk has CR LF. The old
    // signature therefore takes one byte more than its constant, hence the `+ 1`, and the new one
    // drops its LF before CR LF is added.
    utf8File.replace(
        0, kProfileFileSignature.size() + 1,
        std::string(kProfileFileSignatureUtf8.substr(0, kProfileFileSignatureUtf8.size() - 1)) +
            "\r\n");
    // `decoded` lists the names the platform must be asked to decode. A Shift-JIS file sends all
    // of its names through it, even the pure ASCII "Alpha"; a UTF-8 file sends none.
    const struct {
        const char* name;
        std::string file;
        std::vector<std::string> decoded;
    } cases[] = {
        {"Shift-JIS", ProfileFileOf({"Alpha", kWideName}), {"Alpha", std::string(kWideName)}},
        {"UTF-8", utf8File, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(program.File("bbs.tvl"), c.file);
        // The platform outlives the loop's dialogs and adds to this record, so without the
        // clearing the second case would still see the names of the first.
        platform.decodedNames.clear();
        std::vector<std::string> listed;
        Run([&](Dialog&, ScriptedWindow& w) { listed = w.ListEntries(kIdProfileList); });
        EXPECT_EQ(platform.decodedNames, c.decoded);
        EXPECT_EQ(listed.size(), 2u);
        EXPECT_EQ(listed.at(1), c.decoded.empty() ? utf8Name : std::string(kWideName));
    }
}

TEST_F(BaseLogDialogTest, WithoutBbsTvlTheDialogEndsBeforeItIsShown)
{
    // The fixture's constructor has already written the file, so its absence has to be made here.
    std::filesystem::remove(program.File("bbs.tvl"));
    bool ran = false;
    Run([&](Dialog&, ScriptedWindow&) { ran = true; });
    EXPECT_FALSE(ran);
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{"bbs.tvlが開けません。\n" + program.File("bbs.tvl")});
    EXPECT_EQ(platform.messages.at(0).style, MessageStyle::OkError);
    ASSERT_EQ(platform.runs.size(), 1u);
    // A run is recorded even though no window appeared: loading fails while the dialog is being
    // set up, which ends it with Cancel, just as if the user had closed it.
    EXPECT_FALSE(platform.runs[0].shown);
    EXPECT_EQ(platform.runs[0].result, DialogResult::Cancel);
}

TEST_F(BaseLogDialogTest, AFaultyBbsTvlIsNamedByItsLineAndTheDialogEnds)
{
    const std::string utf8 = std::string(kNamedProfileFileSignatureUtf8) + "[A]\r\nx = 1\r\n";
    const std::string sjis = std::string(kNamedProfileFileSignature) + "\x95\x5C = 1\r\n";  // 表
    const struct {
        const char* name;
        std::string file;
        std::string message;
        // The quoted line goes through the same decoding as a profile name. It is decoded without
        // the line number and the fixed words around it, and not at all in a UTF-8 file.
        std::vector<std::string> decoded;
    } cases[] = {
        {"UTF-8",
         utf8,
         "掲示板情報ファイルに誤りがあります。\n3 行目: x = 1\nこの名前の設定はありません。",
         {}},
        {"Shift-JIS, shown as names are",
         sjis,
         "掲示板情報ファイルに誤りがあります。\n2 行目: \x95\x5C = 1\n"
         "この名前の設定はありません。",
         {"\x95\x5C = 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(program.File("bbs.tvl"), c.file);
        platform.decodedNames.clear();
        // Both records belong to the platform shared by the cases. Left as they were, the second
        // case would compare against two messages instead of one.
        platform.messages.clear();
        bool ran = false;
        Run([&](Dialog&, ScriptedWindow&) { ran = true; });
        EXPECT_FALSE(ran);
        EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(platform.decodedNames, c.decoded);
    }
}

// The profile file chosen at one opening is the next opening's, read again.
TEST_F(BaseLogDialogTest, EachOpeningFromTheMainWindowLoadsItsProfileFileAfresh)
{
    WriteBytes(files.File("other.tvl"), ProfileFileOf({"Other"}));
    platform.picks.push_back(files.File("other.tvl"));
    std::vector<std::vector<std::string>> listsSeen;
    // Sessions are handed out in the order the windows open: this one to the main window, the next
    // two to the dialogs its clicks open. Each click returns when its dialog has ended, so the
    // second opening starts after the first session has changed the file.
    platform.sessions.push_back([](Dialog&, ScriptedWindow& main) {
        main.Click(kIdOpenBaseLogDlg);
        main.Click(kIdOpenBaseLogDlg);
    });
    platform.sessions.push_back([&](Dialog&, ScriptedWindow& w) {
        w.Click(kIdChangeProfileFile);
        listsSeen.push_back(w.ListEntries(kIdProfileList));
        // The file is rewritten after its list was read. The second opening can show "Second" only
        // if it reads the file again, and it can show "Other" only if it remembers which file was
        // chosen.
        WriteBytes(files.File("other.tvl"), ProfileFileOf({"Other", "Second"}));
    });
    platform.sessions.push_back(
        [&](Dialog&, ScriptedWindow& w) { listsSeen.push_back(w.ListEntries(kIdProfileList)); });
    CTarvoliDlg main(platform, *fs);
    platform.RunModal(main, nullptr);

    ASSERT_EQ(listsSeen.size(), 2u);
    EXPECT_EQ(listsSeen[0], std::vector<std::string>{"Other"});
    EXPECT_EQ(listsSeen[1], (std::vector<std::string>{"Other", "Second"}));
    // A run is recorded when its dialog ends, not when it opens. The two inner dialogs (template
    // 129) therefore come first, and the main window (template 102), which opened before them,
    // comes last.
    ASSERT_EQ(platform.runs.size(), 3u);
    EXPECT_EQ(platform.runs[0].templateId, 129);
    EXPECT_EQ(platform.runs[0].ownerTemplate, 102);
    EXPECT_EQ(platform.runs[1].templateId, 129);
    EXPECT_EQ(platform.runs[2].templateId, 102);
}

// An installed copy reads the installed "bbs.tvl" until the user puts one of their own in
// place; the next opening takes it, without a restart.
TEST_F(BaseLogDialogTest, AUsersBbsTvlMadeWhileTheProgramRunsIsTakenAtTheNextOpening)
{
    // The profile file beside the program goes away, so that the first opening has to find the one
    // in the data folder.
    std::filesystem::remove(program.File("bbs.tvl"));
    platform.folders.programPath = program.File("bin/tarvoli");
    // Taken from the program's folder: "bin/" and "../share/" lead to "share/", where the
    // installed file is written below.
    platform.folders.dataFolderFromProgram = "../share/";
    std::filesystem::create_directories(program.File("share"));
    std::filesystem::create_directories(program.File("bin"));
    WriteBytes(program.File("share/bbs.tvl"), ProfileFileOf({"Installed"}));
    platform.folders.userFolder = files.File("config/");
    std::vector<std::vector<std::string>> listsSeen;
    platform.sessions.push_back([&](Dialog&, ScriptedWindow& main) {
        // At this first click the user's folder does not exist yet, so the installed file is the
        // one to be listed. The folder and its file are made between the clicks, while the main
        // window stays open.
        main.Click(kIdOpenBaseLogDlg);
        std::filesystem::create_directories(files.File("config"));
        WriteBytes(files.File("config/bbs.tvl"), ProfileFileOf({"Mine", "Also mine"}));
        main.Click(kIdOpenBaseLogDlg);
    });
    // One session for each of the two clicks. They are equal, because the difference under test is
    // in the files and not in what the user does.
    for (int opening = 0; opening < 2; ++opening) {
        platform.sessions.push_back([&](Dialog&, ScriptedWindow& w) {
            listsSeen.push_back(w.ListEntries(kIdProfileList));
        });
    }
    CTarvoliDlg main(platform, *fs);
    platform.RunModal(main, nullptr);
    ASSERT_EQ(listsSeen.size(), 2u);
    EXPECT_EQ(listsSeen[0], std::vector<std::string>{"Installed"});
    EXPECT_EQ(listsSeen[1], (std::vector<std::string>{"Mine", "Also mine"}));
}

TEST_F(BaseLogDialogTest, ASuccessfulChangeListsTheNewFileAndEmptiesBothFields)
{
    WriteBytes(files.File("other.tvl"), ProfileFileOf({"One", "Two"}));
    platform.picks.push_back(files.File("other.tvl"));
    Run([&](Dialog&, ScriptedWindow& w) {
        w.SetFieldText(kIdSourcePath, "/typed/source.html");
        w.SetFieldText(kIdBaseLogPath, "/typed/log.html");
        // Entry 2 is the last of the three names. The new file has two, so keeping the old index
        // would point past the end of the list; the selection has to start again at 0.
        w.ClickListEntry(kIdProfileList, 2);
        w.Click(kIdChangeProfileFile);
        EXPECT_TRUE(w.open());
        EXPECT_EQ(w.ListEntries(kIdProfileList), (std::vector<std::string>{"One", "Two"}));
        EXPECT_EQ(w.ListSelection(kIdProfileList), 0);
        EXPECT_EQ(w.FieldText(kIdSourcePath), "");
        EXPECT_EQ(w.FieldText(kIdBaseLogPath), "");
    });
    EXPECT_TRUE(platform.messages.empty());
    ASSERT_EQ(platform.pickRequests.size(), 1u);
    const PickRequest& request = platform.pickRequests[0].request;
    EXPECT_EQ(platform.pickRequests[0].ownerTemplate, 129);
    EXPECT_EQ(request.mode, PickMode::MustExist);
    EXPECT_EQ(request.content, PickContent::Any);
    // Pairs of a shown name and a pattern, parted by "|" and closed by "||". The second pair lets
    // the user pick a profile file with some other extension.
    EXPECT_EQ(request.filter, "掲示板情報ファイル(*.tvl)|*.tvl|全て(*.*)|*.*||");
    EXPECT_EQ(request.defaultExtension, "tvl");
    EXPECT_EQ(request.initialName, "*.tvl");
    EXPECT_EQ(request.initialFolder, "/home/user/Documents/");
}

TEST_F(BaseLogDialogTest, ACancelledChangeKeepsFieldsListAndTable)
{
    Run([&](Dialog&, ScriptedWindow& w) {
        w.SetFieldText(kIdSourcePath, "/typed/source.html");
        w.ClickListEntry(kIdProfileList, 1);
        // No pick was queued, so the picker comes back empty-handed, which is how the script plays
        // a cancelled picker.
        w.Click(kIdChangeProfileFile);
        EXPECT_TRUE(w.open());
        EXPECT_EQ(w.FieldText(kIdSourcePath), "/typed/source.html");
        EXPECT_EQ(w.ListEntries(kIdProfileList).size(), 3u);
        EXPECT_EQ(w.ListSelection(kIdProfileList), 1);
    });
    EXPECT_TRUE(platform.messages.empty());
    // The list in the window and the table behind it must agree, since the selected index is used
    // to choose a profile from the table.
    EXPECT_EQ(dialog->profileTable().profileCount, 3);
}

struct FailedChangeCase {
    const char* label;
    std::optional<std::string> file;  // nothing: the picked file does not exist
    // The fixed first line of the message; the test adds a line break and the picked file's path.
    std::string_view message;
};

class FailedChangeTest : public BaseLogDialogTest,
                         public ::testing::WithParamInterface<FailedChangeCase> {};

// The outcome is harsher than for a cancelled picker: the dialog closes itself at once. Its table
// must nevertheless be the one loaded at the opening, so a failed load may not leave a half-filled
// or emptied table behind.
TEST_P(FailedChangeTest, ShowsItsMessageAndEndsTheDialog)
{
    const FailedChangeCase& c = GetParam();
    if (c.file) {
        WriteBytes(files.File("picked.tvl"), *c.file);
    }
    platform.picks.push_back(files.File("picked.tvl"));
    Run([](Dialog&, ScriptedWindow& w) {
        w.Click(kIdChangeProfileFile);
        EXPECT_FALSE(w.open());
    });
    EXPECT_EQ(MessageTexts(),
              std::vector<std::string>{std::string(c.message) + "\n" + files.File("picked.tvl")});
    EXPECT_EQ(platform.messages[0].style, MessageStyle::OkError);
    EXPECT_EQ(platform.runs.at(0).result, DialogResult::Cancel);
    EXPECT_EQ(dialog->profileTable().profileCount, 3);
    // Looking at a name as well as the count shows that the slots were not overwritten by the file
    // that failed. The second name is also the one with the awkward backslash byte.
    EXPECT_EQ(dialog->profileTable().slots[1].name.view(), kWideName);
}

// Covers a file that cannot be opened, one with a wrong first line, and one of zero bytes. The
// last two share a message, because an empty file has no signature either.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, FailedChangeTest,
    ::testing::Values(FailedChangeCase{"CannotOpen", std::nullopt, kCannotOpenFile},
                      FailedChangeCase{"NoSignature", CrLf("Tarvoli\n1\n#\n#\nX\n"),
                                       "掲示板情報ファイルではありません。"},
                      FailedChangeCase{"Empty", std::string(),
                                       "掲示板情報ファイルではありません。"}),
    ::tarvoli::testing::CaseLabel());

TEST_F(BaseLogDialogTest, SourceAndLogPickers)
{
    platform.picks.push_back("/pages/source.html");
    platform.picks.push_back("/logs/new.html");
    // An empty pick stands for a cancelled picker. It is queued last, so that there is already a
    // path in the source field which the cancelling could wipe out.
    platform.picks.push_back(std::nullopt);
    Run([](Dialog&, ScriptedWindow& w) {
        w.Click(kIdBrowseSource);
        w.Click(kIdBrowseBaseLog);
        w.Click(kIdBrowseSource);  // cancelled
        EXPECT_EQ(w.FieldText(kIdSourcePath), "/pages/source.html");
        EXPECT_EQ(w.FieldText(kIdBaseLogPath), "/logs/new.html");
    });
    ASSERT_EQ(platform.pickRequests.size(), 3u);
    const PickRequest& source = platform.pickRequests[0].request;
    const PickRequest& log = platform.pickRequests[1].request;
    // The one difference between the two requests. The source must be there to be read, while the
    // log may be a new name, and in this mode the picker itself asks about a file that exists.
    EXPECT_EQ(source.mode, PickMode::MustExist);
    EXPECT_EQ(log.mode, PickMode::NewFile);
    for (const auto& pick : platform.pickRequests) {
        EXPECT_EQ(pick.ownerTemplate, 129);
        EXPECT_EQ(pick.request.initialFolder, "/home/user/Documents/");
        EXPECT_EQ(pick.request.content, PickContent::HtmlPages);
        EXPECT_EQ(pick.request.filter, "");
        EXPECT_EQ(pick.request.defaultExtension, "");
        EXPECT_EQ(pick.request.initialName, "");
    }
}

TEST_F(BaseLogDialogTest, ACancelledConfirmationGoesBackToTheDialogAsItWas)
{
    WriteBytes(files.File("page.html"), WorkedExample("page.html"));
    WriteBytes(files.File("log.html"), "old log\r\n");
    // The single answer queued: if the dialog asked anything before or after the confirmation, the
    // count of messages below would not be one.
    platform.messageAnswers.push_back(MessageChoice::Cancel);
    Run([&](Dialog&, ScriptedWindow& w) {
        w.SetFieldText(kIdSourcePath, files.File("page.html"));
        w.SetFieldText(kIdBaseLogPath, files.File("log.html"));
        // Neither the first entry nor the one selected at the opening, so a dialog that quietly
        // set itself up again would be noticed by its selection.
        w.ClickListEntry(kIdProfileList, 2);
        w.Click(kIdOk);
        EXPECT_TRUE(w.open());
        EXPECT_EQ(w.FieldText(kIdSourcePath), files.File("page.html"));
        EXPECT_EQ(w.FieldText(kIdBaseLogPath), files.File("log.html"));
        EXPECT_EQ(w.ListSelection(kIdProfileList), 2);
        EXPECT_EQ(w.ListEntries(kIdProfileList).size(), 3u);
    });
    ASSERT_EQ(platform.messages.size(), 1u);
    EXPECT_EQ(platform.messages[0].text, kConfirm);
    EXPECT_EQ(platform.messages[0].style, MessageStyle::OkCancelInformation);
    EXPECT_TRUE(platform.messages[0].ownerOpen) << "asked over the dialog";
    EXPECT_EQ(Bytes(files.File("log.html")), "old log\r\n");
    // createdLog() is empty as long as no log was made. The main window uses this difference to
    // decide whether its own log field changes.
    EXPECT_FALSE(dialog->createdLog());
}

// The question is asked about a file that is there, unless the save picker asked already.
struct ConfirmCase {
    const char* label;
    bool logExists;
    bool picked;        // the log's path came from the save picker
    std::string typed;  // then typed over it, when not empty
    // Expected for a file that is there under a name the picker has not vouched for. It also
    // decides whether an answer to the confirmation is queued.
    bool asks;
};

class ConfirmTest : public BaseLogDialogTest, public ::testing::WithParamInterface<ConfirmCase> {};

// A path from the save picker counts as confirmed, but only for as long as the field still holds
// it. Typing over it brings the question back when the typed name belongs to a file.
TEST_P(ConfirmTest, AsksOnlyAboutATypedNameOfAFileThatIsThere)
{
    const ConfirmCase& c = GetParam();
    WriteBytes(files.File("page.html"), WorkedExample("page.html"));
    if (c.logExists) {
        WriteBytes(files.File("log.html"), "old\r\n");
        WriteBytes(files.File("other.html"), "other\r\n");
    }
    // Queued in all cases for simplicity; where the path is typed, no picker opens and the entry
    // stays unused.
    platform.picks.push_back(files.File("log.html"));
    if (c.asks) {
        // Answers are used in the order the boxes appear, so the one for the confirmation has to
        // go in ahead of the two for the ending. With one too many, the no meant for adding the
        // posts would reach a box that was not meant to have it.
        platform.messageAnswers.push_back(MessageChoice::Ok);
    }
    // The ending's box, then no to adding the posts.
    platform.messageAnswers.insert(platform.messageAnswers.end(),
                                   {MessageChoice::Ok, MessageChoice::Cancel});
    Run([&](Dialog&, ScriptedWindow& w) {
        w.SetFieldText(kIdSourcePath, files.File("page.html"));
        if (c.picked) {
            w.Click(kIdBrowseBaseLog);
        } else {
            w.SetFieldText(kIdBaseLogPath, files.File("log.html"));
        }
        // Replaces the picked path without touching the picker again, as a user would by editing
        // the field after browsing.
        if (!c.typed.empty()) {
            w.SetFieldText(kIdBaseLogPath, files.File(c.typed));
        }
        w.Click(kIdOk);
    });
    std::vector<std::string> expected{std::string(kCreated), std::string(kAskAddPosts)};
    if (c.asks) {
        expected.insert(expected.begin(), std::string(kConfirm));
    }
    EXPECT_EQ(MessageTexts(), expected);
    // The log must be in the file named last. In \"PickedThenTypedExisting\" that is other.html,
    // whose old bytes are replaced by the base log.
    EXPECT_EQ(Bytes(files.File(c.typed.empty() ? "log.html" : c.typed)),
              WorkedExample("base_log.html"));
}

// The two pairs that matter: an existing file asks when typed but not when picked, and after a
// pick of log.html, typing other.html asks again while typing new.html, which is not there, does
// not.
INSTANTIATE_TEST_SUITE_P(
    Paths, ConfirmTest,
    ::testing::Values(ConfirmCase{"TypedNew", false, false, "", false},
                      ConfirmCase{"TypedExisting", true, false, "", true},
                      ConfirmCase{"PickedNew", false, true, "", false},
                      ConfirmCase{"PickedExisting", true, true, "", false},
                      ConfirmCase{"PickedThenTypedExisting", true, true, "other.html", true},
                      ConfirmCase{"PickedThenTypedNew", true, true, "new.html", false}),
    ::tarvoli::testing::CaseLabel());

// Source and log: "{}" is the folder of the test's files.
struct CreateCase {
    const char* label;
    std::optional<std::string> source;  // written to {}/page.html when given
    // Different from an empty string: without a value there is no file at all, with one there is a
    // file to be replaced and the confirmation is due.
    std::optional<std::string> oldLog;  // written to {}/log.html when given
    std::string sourceField;
    std::string logField;
    std::string message;                  // "{}" as above
    // The expected bytes of {}/log.html after the run. A value equal to the worked example's base
    // log also tells the test that the case is a success.
    std::optional<std::string> logAfter;  // nothing: no log file
    // Follows from the path alone, whatever becomes of the create. In "SameText" the log field
    // names the page, which exists, so the question comes before the refusal.
    bool asks;                            // the log field names a file that is there
    bool pageWithoutPosts = false;        // the profile finds no post on the source
};

class CreateTest : public BaseLogDialogTest, public ::testing::WithParamInterface<CreateCase> {
protected:
    // Replaces the first "{}" with the test's folder, which is not known when the cases are set
    // up. One replacement is enough, since no text used here has the mark twice. Text without it,
    // such as an empty field, comes back unchanged.
    std::string Expand(std::string text)
    {
        if (auto at = text.find("{}"); at != std::string::npos) {
            text.replace(at, 2, files.path().string());
        }
        return text;
    }
};

TEST_P(CreateTest, ConfirmsThenEndsWithOneMessage)
{
    const CreateCase& c = GetParam();
    if (c.source) {
        WriteBytes(files.File("page.html"), *c.source);
    }
    if (c.oldLog) {
        WriteBytes(files.File("log.html"), *c.oldLog);
    }
    // Derived from the expected bytes, so a case needs no separate success flag. A case without a
    // log afterwards compares as unequal, and so does one whose old log survives.
    const bool created = c.logAfter == std::string(WorkedExample("base_log.html"));
    // Yes to each question before the log is made and OK to the ending; no to adding the posts.
    platform.messageAnswers.assign(std::size_t{c.asks} + std::size_t{c.pageWithoutPosts} + 1,
                                   MessageChoice::Ok);
    platform.messageAnswers.push_back(MessageChoice::Cancel);
    Run([&](Dialog&, ScriptedWindow& w) {
        w.SetFieldText(kIdSourcePath, Expand(c.sourceField));
        w.SetFieldText(kIdBaseLogPath, Expand(c.logField));
        w.Click(kIdOk);
    });
    std::vector<std::string> expected{Expand(c.message)};
    if (c.asks) {
        expected.insert(expected.begin(), std::string(kConfirm));
    }
    // Put in front last, and so expected first: the dialog asks about the page before it asks
    // about replacing the log.
    if (c.pageWithoutPosts) {
        expected.insert(expected.begin(), Expand(std::string(kNoPostOnPage) + "\n{}/page.html\n" +
                                                 std::string(kAskCreateWithoutPosts)));
    }
    if (created) {
        expected.emplace_back(kAskAddPosts);
    }
    EXPECT_EQ(MessageTexts(), expected);
    ASSERT_FALSE(platform.messages.empty());
    // The outcome is the last box, or the last but one when the offer to add the posts follows it.
    // "ExistingLogReplaced" expects three boxes, so the outcome is at 3 - 2 = 1, after the
    // confirmation at 0.
    const auto& outcome = platform.messages[expected.size() - (created ? 2 : 1)];
    // The information icon for the log made, the error icon for every other ending.
    EXPECT_EQ(outcome.style, created ? MessageStyle::OkInformation : MessageStyle::OkError);
    EXPECT_FALSE(outcome.ownerOpen) << "the outcome comes once the dialog is gone";
    // Ok tells that the create command ended the dialog, not that it succeeded. The failing cases
    // end with it too.
    EXPECT_EQ(platform.runs.at(0).result, DialogResult::Ok);
    if (c.logAfter) {
        EXPECT_EQ(Bytes(files.File("log.html")), *c.logAfter);
    } else {
        EXPECT_FALSE(Exists(files.File("log.html")));
    }
    if (c.source) {
        // Holds in the "SameText" case as well, where the log field names the page and a create
        // that went ahead would overwrite it.
        EXPECT_EQ(Bytes(files.File("page.html")), *c.source) << "the source is never written";
    }
}

// Two lines, one fewer than the three that the worked example's profile copies from the page.
// There is no post in it either, so the question about a page without posts comes before the
// failure.
const std::string kShortPage = "<html>\r\n<body>\r\n";

// With both fields empty, the message about the source wins, so it is checked first. In the cases
// where something is missing or too short, the log is left as it was: not created, or still
// holding "old".
INSTANTIATE_TEST_SUITE_P(
    Endings, CreateTest,
    ::testing::Values(
        CreateCase{"BothEmpty", std::nullopt, std::nullopt, "", "",
                   "作成元のページを入力してください。", std::nullopt, false},
        CreateCase{"LogEmpty", std::string(WorkedExample("page.html")), std::nullopt,
                   "{}/page.html", "", "基本ログファイル名を入力してください。", std::nullopt,
                   false},
        CreateCase{"SameText", std::string(WorkedExample("page.html")), std::nullopt,
                   "{}/page.html", "{}/page.html",
                   "基本ログファイルと作成元のファイルが同じファイルです。", std::nullopt, true},
        CreateCase{"SourceMissing", std::nullopt, std::nullopt, "{}/none.html", "{}/log.html",
                   std::string(kCannotOpenFile) + "\n{}/none.html", std::nullopt, false},
        CreateCase{"LogFolderMissing", std::string(WorkedExample("page.html")), std::nullopt,
                   "{}/page.html", "{}/no/log.html",
                   std::string(kCannotOpenFile) + "\n{}/no/log.html", std::nullopt, false},
        CreateCase{"SourceTooShort", kShortPage, std::string("old"), "{}/page.html", "{}/log.html",
                   "作成元のファイルが正しくありません。\n{}/page.html", std::string("old"), true,
                   true},
        CreateCase{"Created", std::string(WorkedExample("page.html")), std::nullopt, "{}/page.html",
                   "{}/log.html", "基本ログを作成しました。",
                   std::string(WorkedExample("base_log.html")), false},
        CreateCase{"ExistingLogReplaced", std::string(WorkedExample("page.html")),
                   std::string("old log\r\n"), "{}/page.html", "{}/log.html",
                   "基本ログを作成しました。", std::string(WorkedExample("base_log.html")), true}),
    ::tarvoli::testing::CaseLabel());

TEST_F(BaseLogDialogTest, CreatesFromTheSelectedProfile)
{
    // The second profile copies one page line only.
    std::string profiles = ProfileFileOf({"Three", "One"});
    // The count of page lines, followed by the start of the next line to make the spot unique
    // within a profile. Both profiles contain it, so the search runs from the end and finds the
    // one in "One".
    const std::string three = "3\r\n<p>Past";
    const auto last = profiles.rfind(three);
    // Stops the test if the worked example no longer has this text, because the replacement needs
    // a position inside the string.
    ASSERT_NE(last, std::string::npos);
    profiles.replace(last, 1, "1");
    WriteBytes(program.File("bbs.tvl"), profiles);
    WriteBytes(files.File("page.html"), WorkedExample("page.html"));
    // The ending's box, then no to adding the posts.
    platform.messageAnswers.insert(platform.messageAnswers.end(),
                                   {MessageChoice::Ok, MessageChoice::Cancel});
    Run([&](Dialog&, ScriptedWindow& w) {
        w.SetFieldText(kIdSourcePath, files.File("page.html"));
        w.SetFieldText(kIdBaseLogPath, files.File("log.html"));
        // Selects the changed profile. Had the create used the first entry regardless, the log
        // would carry three lines of the page and the search below would fail.
        w.ClickListEntry(kIdProfileList, 1);
        w.Click(kIdOk);
    });
    EXPECT_EQ(MessageTexts(),
              (std::vector<std::string>{std::string(kCreated), std::string(kAskAddPosts)}));
    const std::string log = Bytes(files.File("log.html"));
    // The title line is followed directly by the text that comes after the copied lines, which
    // proves that exactly one page line was taken.
    EXPECT_NE(log.find("<html><head><title>Sample board</title></head>\r\n<p>Past"),
              std::string::npos)
        << log;
}

// Profile 2 has an empty footer, on line 24 of the file.
std::string ProfilesWithAFaultySecond()
{
    std::string profiles = ProfileFileOf({"Good", "No footer"});
    const std::string footer = "</dl></body></html>\r\n3\r\n";
    profiles.replace(profiles.rfind(footer), footer.size(), "\r\n3\r\n");
    return profiles;
}

// The number of posts the profile finds in the worked example's page, then the line number and
// text of the newest post's first line.
constexpr std::string_view kGoodSummary = "記事の数: 2\n最新の記事 (7 行目): <!-- id=2 -->";
// Tells the place of the fault in the profile file and what it would do to an update. It takes the
// place of anything about the page.
constexpr std::string_view kFaultySecondSummary =
    "掲示板情報ファイル 24 行目: フッターが空です。更新のたびに"
    "「ログファイルにフッター文字列がないです。」で止まります。";

struct SummaryCase {
    const char* label;
    std::optional<std::string> page;  // written to page.html when given
    // Zero-based entry of the list: 0 is the profile in order, 1 the one without a footer.
    int profile;
    std::string summary;
};

class SummaryTest : public BaseLogDialogTest, public ::testing::WithParamInterface<SummaryCase> {};

// The summary is information beside the fields, so even a page that cannot be opened is told there
// and brings no message box.
TEST_P(SummaryTest, TellsWhatTheProfileFindsOnThePage)
{
    const SummaryCase& c = GetParam();
    WriteBytes(program.File("bbs.tvl"), ProfilesWithAFaultySecond());
    if (c.page) {
        WriteBytes(files.File("page.html"), *c.page);
    }
    // Marks a session that was not called. It equals none of the expected summaries, so such a run
    // fails.
    std::string summary = "<not run>";
    Run([&](Dialog&, ScriptedWindow& w) {
        EXPECT_EQ(w.FieldText(kIdPageSummary), "") << "no page chosen yet";
        // The profile is chosen first, while there is no page to read. Setting the path then
        // starts the read, and because reads are not held in this fixture, the result is in the
        // field by the next line.
        w.ClickListEntry(kIdProfileList, c.profile);
        w.SetFieldText(kIdSourcePath, files.File("page.html"));
        summary = w.FieldText(kIdPageSummary);
    });
    EXPECT_EQ(summary, c.summary);
    EXPECT_TRUE(platform.messages.empty());
}

// The page for "NoEndBlock" is the worked example cut off just before "</dl>", so its posts are
// still found but nothing ends the last one. "ProfileProblem" uses a page in order, which shows
// that the profile's own fault is told first.
INSTANTIATE_TEST_SUITE_P(
    Pages, SummaryTest,
    ::testing::Values(
        SummaryCase{"GoodPage", std::string(WorkedExample("page.html")), 0,
                    std::string(kGoodSummary)},
        SummaryCase{"NoPost", std::string("<html>\r\n<body>\r\n</body></html>\r\n"), 0,
                    "問題: 記事の始まりに一致する行がありません。更新は"
                    "「このファイルには対応してません。」で終わります。"},
        SummaryCase{"NoEndBlock",
                    std::string(WorkedExample("page.html"))
                        .substr(0, std::string_view(WorkedExample("page.html")).find("</dl>")),
                    0,
                    "問題: 終わりの行が見つかりません。ページの最後の記事を取り込むと、更新は"
                    "「更新ファイルが壊れてます。」で終わります。"},
        SummaryCase{"MissingPage", std::nullopt, 0, "問題: ページが開けません。"},
        SummaryCase{"ProfileProblem", std::string(WorkedExample("page.html")), 1,
                    std::string(kFaultySecondSummary)}),
    ::tarvoli::testing::CaseLabel());

TEST_F(BaseLogDialogTest, TheSummaryFollowsThePageAndTheProfile)
{
    WriteBytes(program.File("bbs.tvl"), ProfilesWithAFaultySecond());
    WriteBytes(files.File("page.html"), WorkedExample("page.html"));
    WriteBytes(files.File("other.tvl"), ProfileFileOf({"Other"}));
    platform.picks.push_back(files.File("page.html"));
    platform.picks.push_back(files.File("other.tvl"));
    std::vector<std::string> seen;
    Run([&](Dialog&, ScriptedWindow& w) {
        // Takes one sample of the summary. There is one after each step, so the vector compared at
        // the end reads like a log of the session: eight steps, eight entries.
        const auto see = [&] { seen.push_back(w.FieldText(kIdPageSummary)); };
        w.Click(kIdBrowseSource);
        see();
        w.ClickListEntry(kIdProfileList, 1);
        see();
        w.ClickListEntry(kIdProfileList, 0);
        see();
        // A page that is not there, between two good readings, so that a summary kept from the
        // page before would be noticed.
        w.SetFieldText(kIdSourcePath, files.File("none.html"));
        see();
        // A file dropped on the window fills the source field just as typing or browsing does, and
        // the summary has to follow this way too.
        w.DropFiles(kIdStatic, {files.File("page.html")});
        see();
        // Without a page there is nothing to sum up, so the field goes empty and shows no error
        // about a missing file.
        w.SetFieldText(kIdSourcePath, "");
        see();
        w.SetFieldText(kIdSourcePath, files.File("page.html"));
        see();
        // The new file's list, and the emptied fields.
        w.Click(kIdChangeProfileFile);
        see();
    });
    EXPECT_EQ(seen, (std::vector<std::string>{
                        std::string(kGoodSummary), std::string(kFaultySecondSummary),
                        std::string(kGoodSummary), "問題: ページが開けません。",
                        std::string(kGoodSummary), "", std::string(kGoodSummary), ""}));
    EXPECT_TRUE(platform.messages.empty());
}

// A page on which the profile finds no post makes a log that no update can fill: asked first.
struct NoPostCase {
    const char* label;
    // Ok stands for yes and Cancel for no in the yes/no boxes as well.
    MessageChoice answer;
    bool created;
};

class NoPostTest : public BaseLogDialogTest, public ::testing::WithParamInterface<NoPostCase> {};

// Unlike a failed create, a no here leaves the dialog open with its fields filled, because
// choosing another profile may be all that is needed. The question also takes away the later offer
// to add the posts.
TEST_P(NoPostTest, AsksBeforeMakingALogFromAPageWithoutPosts)
{
    const NoPostCase& c = GetParam();
    const std::string page = "<html>\r\n<body>\r\n<h1>Sample board</h1>\r\n</body></html>\r\n";
    WriteBytes(files.File("page.html"), page);
    // The second answer closes the box that says the log was made. After a no there is no such
    // box, and the answer stays in the queue.
    platform.messageAnswers = {c.answer, MessageChoice::Ok};
    bool openAfterNo = false;
    Run([&](Dialog&, ScriptedWindow& w) {
        w.SetFieldText(kIdSourcePath, files.File("page.html"));
        w.SetFieldText(kIdBaseLogPath, files.File("log.html"));
        w.Click(kIdOk);
        // Read inside the session, since the window is gone once Run returns. After a yes it is
        // false, but it is looked at for the no alone.
        openAfterNo = w.open();
    });
    const std::string question = std::string(kNoPostOnPage) + "\n" + files.File("page.html") +
                                 "\n" + std::string(kAskCreateWithoutPosts);
    // The question is put together from the program's own constants, which would follow any change
    // of wording. Comparing its first line with literal text pins the wording too.
    EXPECT_EQ(question.substr(0, question.find('\n')),
              "このページには、選んだ掲示板情報で記事が見つかりません。");
    ASSERT_FALSE(platform.messages.empty());
    EXPECT_EQ(platform.messages[0].text, question);
    EXPECT_EQ(platform.messages[0].style, MessageStyle::YesNoQuestion);
    EXPECT_TRUE(platform.messages[0].ownerOpen) << "asked over the dialog";
    if (c.created) {
        // No offer to add the page's posts: it has none, and the update would refuse it.
        EXPECT_EQ(MessageTexts(), (std::vector<std::string>{question, std::string(kCreated)}));
        EXPECT_FALSE(Exists(files.File("log.bak")));
        EXPECT_TRUE(Exists(files.File("log.html")));
        EXPECT_EQ(dialog->createdLog(), files.File("log.html"));
    } else {
        EXPECT_EQ(MessageTexts(), (std::vector<std::string>{question}));
        EXPECT_TRUE(openAfterNo) << "back in the dialog, to choose another profile";
        EXPECT_FALSE(Exists(files.File("log.html")));
        EXPECT_FALSE(dialog->createdLog());
    }
    EXPECT_EQ(Bytes(files.File("page.html")), page);
}

INSTANTIATE_TEST_SUITE_P(Answers, NoPostTest,
                         ::testing::Values(NoPostCase{"Yes", MessageChoice::Ok, true},
                                           NoPostCase{"No", MessageChoice::Cancel, false}),
                         ::tarvoli::testing::CaseLabel());

// After the log is made, its first update can take the page's own posts.
struct AddPostsCase {
    const char* label;
    MessageChoice answer;
    std::string logAfter;     // worked example file
    // The log as it stood before the update, which is the base log. An empty name means that no
    // update ran and so no backup was made.
    std::string backupAfter;  // worked example file; empty: none
};

class AddPostsTest : public BaseLogDialogTest,
                     public ::testing::WithParamInterface<AddPostsCase> {};

TEST_P(AddPostsTest, OffersToAddThePagesPosts)
{
    const AddPostsCase& c = GetParam();
    WriteBytes(files.File("page.html"), WorkedExample("page.html"));
    // OK for the box that says the log was made, then the answer under test. After a yes one more
    // box follows with the update's result; nothing is queued for it.
    platform.messageAnswers = {MessageChoice::Ok, c.answer};
    Run([&](Dialog&, ScriptedWindow& w) {
        w.SetFieldText(kIdSourcePath, files.File("page.html"));
        w.SetFieldText(kIdBaseLogPath, files.File("log.html"));
        w.Click(kIdOk);
    });
    std::vector<std::string> expected{std::string(kCreated), std::string(kAskAddPosts)};
    if (c.answer == MessageChoice::Ok) {
        // The count agrees with the two posts the summary finds on the same page.
        expected.emplace_back("書きこみ終了\n2 件の記事を追加しました。");
    }
    EXPECT_EQ(MessageTexts(), expected);
    ASSERT_GE(platform.messages.size(), 2u);
    EXPECT_EQ(platform.messages[1].style, MessageStyle::YesNoQuestion);
    // The last box is the update's result after a yes, and the question itself after a no.
    EXPECT_EQ(platform.messages.back().style, c.answer == MessageChoice::Ok
                                                  ? MessageStyle::OkInformation
                                                  : MessageStyle::YesNoQuestion);
    EXPECT_EQ(Bytes(files.File("log.html")), WorkedExample(c.logAfter));
    // The backup that the main window offers for this log, beside it.
    if (c.backupAfter.empty()) {
        EXPECT_FALSE(Exists(files.File("log.bak")));
    } else {
        // The backup takes the log's name with the extension changed, log.html giving log.bak, and
        // lies in the same folder.
        EXPECT_EQ(Bytes(files.File("log.bak")), WorkedExample(c.backupAfter));
    }
    // The log counts as created either way: saying no to the posts turns down the update, not the
    // new log.
    EXPECT_EQ(dialog->createdLog(), files.File("log.html"));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AddPostsTest,
    ::testing::Values(AddPostsCase{"Yes", MessageChoice::Ok, "updated_log.html", "base_log.html"},
                      AddPostsCase{"No", MessageChoice::Cancel, "base_log.html", ""}),
    ::tarvoli::testing::CaseLabel());

// Enter at a question gives the answer that writes nothing.
struct EnterCase {
    const char* label;
    std::string page;
    std::optional<std::string> oldLog;  // log.html before
    // "{nopost}" stands for the question about a page without posts. That one quotes the page's
    // path, which is not known until the test runs.
    std::string question;               // the question that Enter answers
    std::optional<std::string> logAfter;
    // False for the offer to add the posts, which comes when the dialog has already closed; the
    // other two questions are asked over it.
    bool dialogOpenAfter;
};

class EnterAtQuestionTest : public BaseLogDialogTest,
                            public ::testing::WithParamInterface<EnterCase> {};

TEST_P(EnterAtQuestionTest, WritesNothing)
{
    const EnterCase& c = GetParam();
    WriteBytes(files.File("page.html"), c.page);
    if (c.oldLog) {
        WriteBytes(files.File("log.html"), *c.oldLog);
    }
    // Each box is now closed by its own default button and not by a queued answer. In
    // "AddThePagesPosts" this also closes the box that says the log was made, which is what lets
    // the question behind it appear.
    platform.enterClosesBoxes = true;
    bool openAfter = false;
    Run([&](Dialog&, ScriptedWindow& w) {
        w.SetFieldText(kIdSourcePath, files.File("page.html"));
        w.SetFieldText(kIdBaseLogPath, files.File("log.html"));
        // Enter in the dialog itself is the create command, so a user who holds or repeats the key
        // runs straight into the question.
        w.PressKey(kKeyEnter);
        openAfter = w.open();
    });
    const std::string question = c.question == "{nopost}"
                                     ? std::string(kNoPostOnPage) + "\n" + files.File("page.html") +
                                           "\n" + std::string(kAskCreateWithoutPosts)
                                     : c.question;
    ASSERT_FALSE(platform.messages.empty());
    // The default answer ends the matter, so the question is the last box shown, whatever came
    // before it.
    const auto& asked = platform.messages.back();
    EXPECT_EQ(asked.text, question);
    // Checked apart from the files, because a default of Ok might leave them unchanged for some
    // other reason.
    EXPECT_NE(asked.defaultChoice, MessageChoice::Ok);
    EXPECT_EQ(openAfter, c.dialogOpenAfter);
    if (c.logAfter) {
        EXPECT_EQ(Bytes(files.File("log.html")), *c.logAfter);
    } else {
        EXPECT_FALSE(Exists(files.File("log.html")));
    }
    EXPECT_FALSE(Exists(files.File("log.bak")));
    EXPECT_EQ(Bytes(files.File("page.html")), c.page);
}

// The first two cases leave the disk as it was. In the third the log has been made before the
// question comes, so what Enter must prevent there is the update, seen by the plain base log and
// the missing log.bak.
INSTANTIATE_TEST_SUITE_P(
    Questions, EnterAtQuestionTest,
    ::testing::Values(EnterCase{"PageWithoutPosts", "<html>\r\n<body>\r\n</body></html>\r\n",
                                std::nullopt, "{nopost}", std::nullopt, true},
                      EnterCase{"LogThere", std::string(WorkedExample("page.html")),
                                std::string("old log\r\n"), std::string(kConfirm),
                                std::string("old log\r\n"), true},
                      EnterCase{"AddThePagesPosts", std::string(WorkedExample("page.html")),
                                std::nullopt, std::string(kAskAddPosts),
                                std::string(WorkedExample("base_log.html")), false}),
    ::tarvoli::testing::CaseLabel());

TEST_F(BaseLogDialogTest, AnEmptyListAsksForProperInput)
{
    // A proper signature with a count of 0. The file loads without an error, so the dialog opens
    // with an empty list in place of ending with a message.
    WriteBytes(program.File("bbs.tvl"), CrLf(std::string(kProfileFileSignature) + "0\n"));
    WriteBytes(files.File("page.html"), WorkedExample("page.html"));
    Run([&](Dialog&, ScriptedWindow& w) {
        // No entry is selected. This value must be caught before it is used as an index into the
        // profile table.
        EXPECT_EQ(w.ListSelection(kIdProfileList), -1);
        // Both paths are filled in and the page exists, so the missing profile is the one thing
        // left to complain about.
        w.SetFieldText(kIdSourcePath, files.File("page.html"));
        w.SetFieldText(kIdBaseLogPath, files.File("log.html"));
        w.Click(kIdOk);
    });
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"掲示板情報を選んでください。"}));
    EXPECT_FALSE(Exists(files.File("log.html")));
}

TEST_F(BaseLogDialogTest, EnterRunsTheCreateCommandAndEscapeCancels)
{
    // The form is empty, so the create command that Enter starts stops at its first check. The
    // message is enough to tell that it was the create and not Cancel.
    Run([](Dialog&, ScriptedWindow& w) { w.PressKey(kKeyEnter); });
    EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"作成元のページを入力してください。"}));
    EXPECT_EQ(platform.runs.at(0).result, DialogResult::Ok);

    platform.messages.clear();
    Run([](Dialog&, ScriptedWindow& w) { w.PressKey(kKeyEscape); });
    EXPECT_TRUE(platform.messages.empty());
    // The runs of this test add up, and the index moves on with each Run: 0 for Enter, 1 for
    // Escape, 2 for the Cancel button. The messages, in contrast, are cleared between them.
    EXPECT_EQ(platform.runs.at(1).result, DialogResult::Cancel);

    Run([](Dialog&, ScriptedWindow& w) { w.Click(kIdCancel); });
    EXPECT_TRUE(platform.messages.empty());
    EXPECT_EQ(platform.runs.at(2).result, DialogResult::Cancel);
}

// The button that makes a profile file from the page to start from.
class SuggestProfileTest : public BaseLogDialogTest {
protected:
    // A page with ten posts, No.10 first and No.1 last. The base fixture is built first, so its
    // folders are ready and its three profiles are the list the dialog starts with.
    SuggestProfileTest() { WriteBytes(files.File("page.html"), BoardPage(10, 1)); }

    // Fills in the page, clicks the button; gives what the dialog then shows.
    struct Shown {
        std::vector<std::string> list;
        // A value that no list gives, not even an empty one, whose selection is -1. It stays when
        // the session was not called.
        int selection = -2;
        std::string summary;
    };
    Shown Suggest(const std::string& page)
    {
        Shown shown;
        Run([&](Dialog&, ScriptedWindow& w) {
            w.SetFieldText(kIdSourcePath, page);
            w.Click(kIdSuggestProfile);
            EXPECT_TRUE(w.open());
            // Taken while the window is open, because the controls cannot be asked once Run has
            // returned. It is the state after the button's whole course: question, picker, write
            // and new list.
            shown = {w.ListEntries(kIdProfileList), w.ListSelection(kIdProfileList),
                     w.FieldText(kIdPageSummary)};
        });
        return shown;
    }
    // The messages after the first, which must be what the made profile finds, asked about
    // before anything is written.
    std::vector<std::string> MessagesAfterFindings() const
    {
        std::vector<std::string> texts = MessageTexts();
        // This function returns a value, so a fatal assertion cannot be used in it. The failure is
        // reported here, and the early return keeps the code below from reading a first message
        // that is not there.
        EXPECT_FALSE(texts.empty());
        if (texts.empty()) {
            return texts;
        }
        EXPECT_TRUE(IsFindings(platform.messages[0])) << texts[0];
        texts.erase(texts.begin());
        return texts;
    }
    // Recognises the question by its ends, as the middle differs from page to page: it starts with
    // the number of pages read and closes with the question about saving. No must be the default.
    // The size is compared before the subtraction, which would otherwise wrap around for a text
    // shorter than the question.
    static bool IsFindings(const ScriptedPlatform::Message& m)
    {
        const std::string& t = m.text;
        const std::string ask(kAskSaveSuggestedProfile);
        return m.style == MessageStyle::YesNoQuestion && m.defaultChoice == MessageChoice::Cancel &&
               t.rfind("保存したページ 1 枚で", 0) == 0 && t.size() > ask.size() &&
               t.compare(t.size() - ask.size(), ask.size(), ask) == 0;
    }
    // The list as the fixture's bbs.tvl gives it. The tests compare against it to show that a
    // suggestion that came to nothing left the list alone.
    const std::vector<std::string> kBbsTvlNames = {"Alpha", std::string(kWideName), "Gamma"};
};

TEST_F(SuggestProfileTest, SavesTheProfileAndListsItSelected)
{
    const std::string saved = files.File("board.tvl");
    // No message answer is queued in this test. The script then answers Ok, which here means yes
    // to saving.
    platform.picks.push_back(saved);
    const Shown shown = Suggest(files.File("page.html"));
    // The ending says where the file went.
    EXPECT_EQ(MessagesAfterFindings(),
              std::vector<std::string>{"掲示板情報ファイルを保存して、一覧に表示しました。"
                                       "次回もこのファイルの掲示板情報を表示します。\n" +
                                       saved});
    EXPECT_EQ(platform.messages.at(1).style, MessageStyle::OkInformation);
    // What the command line prints, for the page as the field names it.
    const std::string& findings = platform.messages.at(0).text;
    EXPECT_NE(findings.find("ページ " + files.File("page.html") + ": 記事 10 件\n"),
              std::string::npos)
        << findings;
    EXPECT_NE(findings.find("  最初の記事の識別行: <dt>No.10 "), std::string::npos) << findings;
    EXPECT_NE(findings.find("  最後の記事の識別行: <dt>No.1 "), std::string::npos) << findings;
    EXPECT_NE(findings.find("ログに入る記事の例 (いちばん古い記事):\n  <dt>No.1 "),
              std::string::npos)
        << findings;

    ASSERT_EQ(platform.pickRequests.size(), 1u);
    const PickRequest& request = platform.pickRequests[0].request;
    EXPECT_EQ(request.mode, PickMode::NewFile);
    EXPECT_EQ(request.filter, "掲示板情報ファイル(*.tvl)|*.tvl|全て(*.*)|*.*||");
    // The name comes from the page's title, so the user can accept it as it stands. Typing a name
    // without an extension gives a .tvl file as well.
    EXPECT_EQ(request.defaultExtension, "tvl");
    // Named after the board; without a settings folder, in the documents folder.
    EXPECT_EQ(request.initialName, "bbs-Sample board.tvl");
    EXPECT_EQ(request.initialFolder, platform.folders.documentsFolder);
    EXPECT_EQ(dialog->listedProfileFile(), saved);

    // A profile file of settings by name, CR LF on disk, that says where it was made.
    const std::string bytes = Bytes(saved);
    // A search from the back that may start no later than position 0 matches at the very beginning
    // or not at all, which makes it a test for a prefix.
    EXPECT_EQ(bytes.rfind(CrLf(std::string(kNamedProfileFileSignature)), 0), 0u) << bytes;
    EXPECT_NE(bytes.find("\r\n# \x8A\xEE\x96{\x83\x8D\x83O\x8D\xEC\x90\xAC"), std::string::npos)
        << "基本ログ作成";
    // The file tells which of the two ways made it, and the command line's note must not turn up
    // in one made by the dialog.
    EXPECT_EQ(bytes.find("tarvoli-cli suggest"), std::string::npos);
    // The first LF is the second byte of the first CR LF. A bare LF before it would give a smaller
    // position on the left.
    EXPECT_EQ(bytes.find('\n'), bytes.find("\r\n") + 1);
    auto table = std::make_unique<ProfileTable>();
    // Loads the saved file as the program would at its next opening. The name the list shows is
    // then compared with what the file really holds.
    ASSERT_EQ(LoadProfileFile(*fs, saved, true, *table), ProfileLoadResult::Loaded);
    ASSERT_EQ(table->LoadedCount(), 1);
    EXPECT_FALSE(table->utf8);

    EXPECT_EQ(shown.list, std::vector<std::string>{std::string(table->slots[0].name.view())});
    EXPECT_EQ(shown.selection, 0);
    EXPECT_EQ(shown.summary.rfind("記事の数: 10\n", 0), 0u) << shown.summary;
    EXPECT_NE(shown.summary.find("<dt>No.10 "), std::string::npos) << shown.summary;
    // The table was replaced along with the list: one profile, where bbs.tvl had given three.
    EXPECT_EQ(dialog->profileTable().LoadedCount(), 1);
}

// The new profile is the one a base log is then made from: its first update takes every post.
TEST_F(SuggestProfileTest, TheNewProfileMakesALogThatTakesThePagesPosts)
{
    platform.picks.push_back(files.File("board.tvl"));
    const std::string log = files.File("log.html");
    // Both commands run in one session without choosing a profile in between, so the create has to
    // use the selection that the suggestion left behind. No answers are queued, and each box is
    // answered Ok.
    Run([&](Dialog&, ScriptedWindow& w) {
        w.SetFieldText(kIdSourcePath, files.File("page.html"));
        w.Click(kIdSuggestProfile);
        w.SetFieldText(kIdBaseLogPath, log);
        w.Click(kIdOk);
    });
    const std::vector<std::string> texts = MessagesAfterFindings();
    // Where the profile went, the log made, the offer, and the update's result. The question about
    // the findings has been taken off, so entry 3 here is message 4 of the platform.
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[1], kCreated);
    EXPECT_EQ(texts[2], kAskAddPosts);
    EXPECT_EQ(platform.messages[4].style, MessageStyle::OkInformation) << texts[3];
    const std::string logged = Bytes(log);
    // Looks for the posts one by one, so that a failure names the post that was lost.
    for (int id = 1; id <= 10; ++id) {
        EXPECT_NE(logged.find("<!-- id=" + std::to_string(id) + " -->"), std::string::npos) << id;
    }
}

// Any call of the write that fails leaves no file and the list as it was.
TEST_F(SuggestProfileTest, AFailedWriteLeavesNoFile)
{
    const std::string saved = files.File("board.tvl");
    const std::unique_ptr<FileSystem> real = MakeSystemFileSystem();
    // The write's calls: from the new file's creation up to its commit.
    std::vector<std::int64_t> points;
    {
        testing::FaultyFileSystem recorder(*real);
        // A dialog of its own, since the recorder lives in this block alone. The steps must be the
        // same as those of Suggest, because a position counts all calls from the dialog's opening
        // on.
        CBaseLogDlg probe(platform, recorder, program.File("bbs.tvl"));
        platform.picks.push_back(saved);
        platform.sessions.push_back([&](Dialog&, ScriptedWindow& w) {
            w.SetFieldText(kIdSourcePath, files.File("page.html"));
            w.Click(kIdSuggestProfile);
        });
        platform.RunModal(probe, nullptr);
        const auto& ops = recorder.Operations();
        bool writing = false;
        for (std::size_t i = 0; i < ops.size(); ++i) {
            // Turns on at the creation of the saved file and stays on, so the reads of the profile
            // file and the page before it are left out. The commit is still counted, and then the
            // loop ends.
            writing = writing || (ops[i].kind == "create" && ops[i].path == saved);
            if (writing) {
                points.push_back(static_cast<std::int64_t>(i));
            }
            if (writing && ops[i].kind == "commit") {
                break;
            }
        }
        ASSERT_TRUE(Exists(saved));
        // Puts the folder back as it was. With the file left there, the second pass would follow a
        // different course, and the check for no file would find this one.
        std::filesystem::remove(saved);
    }
    // Guards against an empty or cut-short list of positions, with which the loop below would pass
    // without having tried the failures.
    ASSERT_GE(points.size(), 3u) << "create, write, commit";
    for (const std::int64_t point : points) {
        SCOPED_TRACE(point);
        auto faulty = std::make_unique<testing::FaultyFileSystem>(*real);
        faulty->FailAt(point, testing::Fault::IoError, false);
        fs = std::move(faulty);
        // Clears what the first pass or the previous failure has shown, since the findings are
        // expected to be the first message of the attempt.
        platform.messages.clear();
        // Each attempt gets as far as the picker, so each needs a pick of its own.
        platform.picks.push_back(saved);
        const Shown shown = Suggest(files.File("page.html"));
        EXPECT_EQ(MessagesAfterFindings(),
                  std::vector<std::string>{"掲示板情報ファイルに書き込めません。\n" + saved});
        EXPECT_FALSE(Exists(saved));
        EXPECT_EQ(shown.list, kBbsTvlNames);
    }
}

struct SuggestFaultCase {
    const char* label;
    std::optional<std::string> page;  // written to bad.html when given
    // Tells the two cases without a page apart: nothing typed, or a name typed for a file that is
    // not there.
    bool typed;                       // bad.html is in the source field; else it is empty
    std::string message;              // "%p" stands for the page's path
    MessageStyle style;
};

class SuggestFaultTest : public SuggestProfileTest,
                         public ::testing::WithParamInterface<SuggestFaultCase> {};

// All of these stop before the findings, so there is one box and no picker. The profile file is
// not even named, let alone created.
TEST_P(SuggestFaultTest, TellsWhyAndWritesNothing)
{
    const SuggestFaultCase& c = GetParam();
    if (c.page) {
        WriteBytes(files.File("bad.html"), *c.page);
    }
    // Queued so that a picker opened by mistake would get a usable answer and the write would go
    // through, to be caught by the checks below.
    platform.picks.push_back(files.File("board.tvl"));
    const Shown shown = Suggest(c.typed ? files.File("bad.html") : "");
    std::string message = c.message;
    if (const auto at = message.find("%p"); at != std::string::npos) {
        message.replace(at, 2, files.File("bad.html"));
    }
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{message});
    EXPECT_EQ(platform.messages.at(0).style, c.style);
    EXPECT_TRUE(platform.pickRequests.empty());
    EXPECT_FALSE(Exists(files.File("board.tvl")));
    EXPECT_EQ(shown.list, kBbsTvlNames);
}

// An empty field is the user's to fill in and gets a warning. A page that cannot be read, or one
// without anything that parts its posts, gets an error.
INSTANTIATE_TEST_SUITE_P(
    Pages, SuggestFaultTest,
    ::testing::Values(SuggestFaultCase{"NoPage", std::nullopt, false,
                                       "ファイル名を入力してください。", MessageStyle::OkWarning},
                      SuggestFaultCase{"MissingPage", std::nullopt, true,
                                       "ページが開けません。\n%p", MessageStyle::OkError},
                      SuggestFaultCase{"NothingFound",
                                       std::string("<html>\r\n<body>\r\n</body></html>\r\n"), true,
                                       "記事の区切りが見つかりません。", MessageStyle::OkError}),
    ::tarvoli::testing::CaseLabel());

TEST_F(SuggestProfileTest, ACancelledSaveOrThePageItselfWritesNothing)
{
    const std::string page = files.File("page.html");
    const std::string before = Bytes(page);
    // One pick for each of the two attempts: a cancelled picker first, then the page as the place
    // to save to.
    platform.picks.push_back(std::nullopt);
    platform.picks.push_back(page);
    Suggest(page);
    // A cancelled save ends without a further box; the findings were the last thing said.
    EXPECT_TRUE(MessagesAfterFindings().empty());
    platform.messages.clear();
    const Shown shown = Suggest(page);
    EXPECT_EQ(MessagesAfterFindings(),
              std::vector<std::string>{
                  "作成元のページと同じファイルには掲示板情報を書き込めません。\n" + page});
    EXPECT_EQ(platform.messages.at(1).style, MessageStyle::OkError);
    EXPECT_EQ(platform.pickRequests.size(), 2u);
    // The page is what the profile was made from, so writing the profile over it would destroy the
    // source. The refusal has to come before the file is opened for writing.
    EXPECT_EQ(Bytes(page), before);
    EXPECT_EQ(shown.list, kBbsTvlNames);
}

// A file chosen in the save picker has been asked about there; one that has taken the name
// since is asked about before it is replaced.
struct ReplaceCase {
    const char* label;
    bool thereWhenPicked;
    bool appearsMeanwhile;
    // Answers to the question about replacing. Their number is also the number of such questions
    // expected, so an empty list says that nothing is asked.
    std::vector<MessageChoice> answers;
    bool replaced;
};

class ReplaceTest : public SuggestProfileTest, public ::testing::WithParamInterface<ReplaceCase> {};

// The picker's consent covers the state it saw. A file that was there has been agreed to, while
// one that turned up between the picking and the writing has not, and would be lost without a
// second question.
TEST_P(ReplaceTest, AsksOnlyAboutAFileThePickerHasNotAskedAbout)
{
    const ReplaceCase& c = GetParam();
    const std::string saved = files.File("board.tvl");
    const std::string other = ProfileFileOf({"Other"});
    if (c.thereWhenPicked) {
        WriteBytes(saved, other);
    }
    const std::unique_ptr<FileSystem> real = MakeSystemFileSystem();
    if (c.appearsMeanwhile) {
        // Puts the other profile file at the chosen path after the picker has answered, which a
        // plain file system cannot be made to do at the right moment.
        fs = std::make_unique<testing::LogAppearsMeanwhile>(*real, saved, other);
    }
    platform.messageAnswers.push_back(MessageChoice::Ok);  // what the profile finds: save it
    platform.messageAnswers.insert(platform.messageAnswers.end(), c.answers.begin(),
                                   c.answers.end());
    platform.picks.push_back(saved);
    const Shown shown = Suggest(files.File("page.html"));

    const std::string asked = "このファイルが既にあります。\n" + saved + "\n置き換えますか？";
    // Makes as many copies of the question as there are answers: none for "New", one for each of
    // the "Appeared" cases.
    std::vector<std::string> expected(c.answers.size(), asked);
    if (c.replaced) {
        expected.push_back(
            "掲示板情報ファイルを保存して、一覧に表示しました。次回もこのファイルの掲示板情報を表示"
            "します。\n" +
            saved);
    }
    EXPECT_EQ(MessagesAfterFindings(), expected);
    for (const auto& m : platform.messages) {
        if (m.text != asked) {
            continue;
        }
        EXPECT_EQ(m.style, MessageStyle::YesNoWarning);
        EXPECT_EQ(m.defaultChoice, MessageChoice::Cancel) << "Enter keeps the file";
    }
    // The foreign file is recognised by its bytes. Where nothing was there before, the saved
    // profile differs from them as well, so the same comparison serves all four cases.
    EXPECT_EQ(Bytes(saved) != other, c.replaced);
    // One entry from the new file, or the three of bbs.tvl.
    EXPECT_EQ(shown.list.size(), c.replaced ? 1u : 3u);
    if (!c.replaced) {
        EXPECT_EQ(shown.list, kBbsTvlNames);
        EXPECT_EQ(dialog->profileTable().LoadedCount(), 3);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReplaceTest,
    ::testing::Values(ReplaceCase{"New", false, false, {}, true},
                      ReplaceCase{"ChosenInThePicker", true, false, {}, true},
                      ReplaceCase{
                          "AppearedAndRefused", false, true, {MessageChoice::Cancel}, false},
                      ReplaceCase{"AppearedAndAccepted", false, true, {MessageChoice::Ok}, true}),
    ::tarvoli::testing::CaseLabel());

}  // namespace
}  // namespace tarvoli

namespace tarvoli {
namespace {

// What the main window's log field holds after the base-log dialog: the new log when one
// was made, and otherwise whatever it held before.
struct AfterCreateCase {
    const char* label;
    bool sourceExists;
    bool create;  // false: the dialog is closed with its close box
    // The answer to the question about the file in the log's place. When the dialog is closed
    // instead, nothing asks for it.
    MessageChoice confirmation;
    bool logFieldIsTheNewLog;
};

class AfterCreateTest : public BaseLogDialogTest,
                        public ::testing::WithParamInterface<AfterCreateCase> {};

// Goes through the main window to check what it does with the dialog's result. A create that fails
// or is called off must not take away the log path the user has typed there.
TEST_P(AfterCreateTest, TheNewLogBecomesTheMainWindowsLog)
{
    const AfterCreateCase& c = GetParam();
    if (c.sourceExists) {
        WriteBytes(files.File("page.html"), WorkedExample("page.html"));
    }
    // The later boxes of a successful create have no answer queued and are answered Ok, so there
    // the page's posts go into the new log too.
    platform.messageAnswers.push_back(c.confirmation);
    const std::string newLog = files.File("new.html");
    // A file in the log's place, so that the dialog asks.
    WriteBytes(newLog, "old");
    std::string logField;
    platform.sessions.push_back([&](Dialog&, ScriptedWindow& main) {
        main.SetFieldText(kIdLogPath, "typed.html");
        main.Click(kIdOpenBaseLogDlg);
        // Read after the click has returned, thus after the dialog has ended and the main window
        // has had its chance to take over the path.
        logField = main.FieldText(kIdLogPath);
    });
    platform.sessions.push_back([&](Dialog&, ScriptedWindow& w) {
        w.SetFieldText(kIdSourcePath, files.File("page.html"));
        w.SetFieldText(kIdBaseLogPath, newLog);
        if (c.create) {
            w.Click(kIdOk);
        }
    });
    CTarvoliDlg main(platform, *fs);
    platform.RunModal(main, nullptr);
    EXPECT_EQ(logField, c.logFieldIsTheNewLog ? newLog : "typed.html");
    // The field and the disk must tell the same story: the path is taken over exactly where the
    // old bytes were replaced.
    EXPECT_EQ(Bytes(newLog) != "old", c.logFieldIsTheNewLog);
}

INSTANTIATE_TEST_SUITE_P(
    Outcomes, AfterCreateTest,
    ::testing::Values(AfterCreateCase{"Created", true, true, MessageChoice::Ok, true},
                      AfterCreateCase{"SourceMissing", false, true, MessageChoice::Ok, false},
                      AfterCreateCase{"ConfirmationCancelled", true, true, MessageChoice::Cancel,
                                      false},
                      AfterCreateCase{"DialogClosed", true, false, MessageChoice::Ok, false}),
    ::tarvoli::testing::CaseLabel());

// The page summary is read off the window's thread: held here until the test lets the
// worker run, so that the window is seen as the user sees it meanwhile.
class SummaryReadTest : public BaseLogDialogTest {
protected:
    SummaryReadTest()
    {
        // Set before a dialog runs, so that from its first read on, the work waits until a test
        // calls RunHeldRead.
        platform.holdReads = true;
        WriteBytes(files.File("page.html"), WorkedExample("page.html"));
    }
    // The text while nothing has been read yet: the page-reading words with 0 filled in for the
    // amount.
    const std::string reading = Filled(kReadingPage, {"0"});
};

TEST_F(SummaryReadTest, TheWindowTellsTheReadingUntilItsEndArrives)
{
    Run([&](Dialog&, ScriptedWindow& w) {
        EXPECT_FALSE(w.Enabled(kIdStopReading)) << "nothing is read yet";
        w.SetFieldText(kIdSourcePath, files.File("page.html"));
        EXPECT_EQ(w.FieldText(kIdPageSummary), reading);
        EXPECT_TRUE(w.Enabled(kIdStopReading));
        // Runs the waiting read and delivers its end to the window. True means that there was one
        // waiting, so this line also proves that setting the path had started it.
        ASSERT_TRUE(w.RunHeldRead());
        EXPECT_EQ(w.FieldText(kIdPageSummary), kGoodSummary);
        EXPECT_FALSE(w.Enabled(kIdStopReading));
    });
    // Counts the readings whose end reached a window; the tests of stopped readings expect 0 here.
    EXPECT_EQ(platform.readsDone, 1);
}

// Whatever stops a reading (キャンセル, another page, the dialog's end), its result never
// reaches the window; a reading started afresh does.
TEST_F(SummaryReadTest, AStoppedReadingShowsNothingOfItsResult)
{
    struct Case {
        const char* name;
        // Applied while the read is waiting, so the stop is in place before the worker has done
        // anything.
        std::function<void(ScriptedWindow&)> stop;
        std::string summary;  // the field afterwards, the reading run
        bool open;
    };
    const std::vector<Case> cases = {
        {"キャンセル", [](ScriptedWindow& w) { w.Click(kIdStopReading); },
         std::string(kPageReadCancelled), true},
        {"the close box", [](ScriptedWindow& w) { w.CloseBox(); }, reading, false},
        {"ｷｬﾝｾﾙ", [](ScriptedWindow& w) { w.Click(kIdCancel); }, reading, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.readsDone = 0;
        Run([&](Dialog&, ScriptedWindow& w) {
            w.SetFieldText(kIdSourcePath, files.File("page.html"));
            c.stop(w);
            EXPECT_EQ(w.open(), c.open);
            // The state of the stop button matters only while the window is open, so the check
            // passes outright for a closed one.
            EXPECT_TRUE(!c.open || !w.Enabled(kIdStopReading));
            // The stopped work is still there and is run all the same. This is the moment at which
            // a late result would show if it were not dropped.
            ASSERT_TRUE(w.RunHeldRead());
            // After キャンセル the field says so. A closed dialog is not written to any more and keeps
            // the text it had, the one for a reading under way.
            EXPECT_EQ(w.FieldText(kIdPageSummary), c.summary);
        });
        EXPECT_EQ(platform.readsDone, 0);
    }
    // A second page while the first is read: only the second one's end arrives.
    platform.readsDone = 0;
    Run([&](Dialog&, ScriptedWindow& w) {
        // The first page does not exist, so its result would be an error text. If the wrong
        // reading got through, the summary would show it.
        w.SetFieldText(kIdSourcePath, files.File("missing.html"));
        w.SetFieldText(kIdSourcePath, files.File("page.html"));
        ASSERT_TRUE(w.RunHeldRead());
        EXPECT_FALSE(w.RunHeldRead()) << "the first reading was dropped";
        EXPECT_EQ(w.FieldText(kIdPageSummary), kGoodSummary);
    });
    EXPECT_EQ(platform.readsDone, 1);
}

// A large page tells how far the reading is, in megabytes.
TEST_F(SummaryReadTest, ALargePageTellsHowFarTheReadingIs)
{
    // At least 17 x 1,048,576 = 17,825,792 bytes. That is past the marks of 8 and 16 megabytes and
    // short of the next one at 24, so two progress texts are due.
    testing::WritePage(files.File("large.html"),
                       {.newestId = 30'000, .postCount = 30'000, .minBytes = 17 << 20});
    // Undoes the constructor's setting: here the read runs through at once, and its progress is
    // looked at in the platform's record afterwards.
    platform.holdReads = false;
    Run([&](Dialog&, ScriptedWindow& w) {
        w.SetFieldText(kIdSourcePath, files.File("large.html"));
        EXPECT_EQ(w.FieldText(kIdPageSummary).rfind(kCheckPostCount, 0), 0u)
            << w.FieldText(kIdPageSummary);
    });
    EXPECT_EQ(platform.readProgress, (std::vector<std::string>{Filled(kReadingPage, {"8"}),
                                                               Filled(kReadingPage, {"16"})}));
}

// 掲示板情報を作る, held off the window's thread: the window tells the making until its end
// arrives, and only then asks about what the profile finds.
class SuggestReadTest : public SuggestProfileTest {
protected:
    SuggestReadTest() { platform.holdReads = true; }
};

// Three held pieces of work follow one another: the summary for the typed page, the making of the
// profile, and the summary for the new profile. Nothing is asked or written until the second one
// ends.
TEST_F(SuggestReadTest, TheWindowTellsTheMakingAndAsksOnlyOnceItEnds)
{
    const std::string saved = files.File("board.tvl");
    platform.picks.push_back(saved);
    Run([&](Dialog&, ScriptedWindow& w) {
        w.SetFieldText(kIdSourcePath, files.File("page.html"));
        ASSERT_TRUE(w.RunHeldRead()) << "the summary";
        w.Click(kIdSuggestProfile);
        // The making starts by reading the page, so at first the field shows the same text as for
        // a summary. The words for the making come later, as the last progress told.
        EXPECT_EQ(w.FieldText(kIdPageSummary), Filled(kReadingPage, {"0"}));
        EXPECT_TRUE(w.Enabled(kIdStopReading));
        EXPECT_TRUE(platform.messages.empty());
        EXPECT_TRUE(platform.pickRequests.empty());
        // The whole rest of the command happens within this call: the question, the picker, the
        // write, the closing box and the start of the new summary.
        ASSERT_TRUE(w.RunHeldRead());
        EXPECT_EQ(platform.readProgress.back(), kMakingProfile);
        EXPECT_EQ(platform.messages.size(), 2u) << "the findings, then where the file went";
        EXPECT_EQ(platform.pickRequests.size(), 1u);
        EXPECT_TRUE(Exists(saved));
        // The summary is read afresh, for the new profile.
        EXPECT_EQ(w.FieldText(kIdPageSummary), Filled(kReadingPage, {"0"}));
        ASSERT_TRUE(w.RunHeldRead());
        EXPECT_EQ(w.FieldText(kIdPageSummary).rfind("記事の数: 10\n", 0), 0u);
        EXPECT_FALSE(w.Enabled(kIdStopReading));
    });
    EXPECT_EQ(MessagesAfterFindings().size(), 1u);
}

// キャンセル, another page, the dialog's end, or いいえ to what the profile finds: no picker,
// no file, the list as it was; a making stopped never asks.
TEST_F(SuggestReadTest, AStoppedOrDeclinedSuggestionWritesNothing)
{
    struct Case {
        const char* name;
        // For いいえ this does nothing: the making runs to its end and the refusal comes from the
        // queued answer.
        std::function<void(ScriptedWindow&)> stop;  // before the making's end arrives
        std::string summary;                        // the field once the end was run
        // Compared as a beginning only, because a full summary goes on with the newest post's
        // line.
        bool open;
        bool asked;  // the findings were shown, and declined
    };
    const std::string page = files.File("page.html");
    const std::vector<Case> cases = {
        {"キャンセル", [](ScriptedWindow& w) { w.Click(kIdStopReading); },
         std::string(kMakingProfileCancelled), true, false},
        {"another page", [&](ScriptedWindow& w) { w.SetFieldText(kIdSourcePath, page); },
         "記事の数: 10", true, false},
        {"the close box", [](ScriptedWindow& w) { w.CloseBox(); }, Filled(kReadingPage, {"0"}),
         false, false},
        {"いいえ", [](ScriptedWindow&) {}, "記事の数: 10", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        platform.pickRequests.clear();
        // Sets the queue to one entry and does not add to it. No case gets as far as the picker,
        // so entries would otherwise pile up; the answers on the next line may be left over in the
        // same way.
        platform.picks.assign(1, files.File("board.tvl"));
        platform.messageAnswers.assign(1, MessageChoice::Cancel);
        Run([&](Dialog&, ScriptedWindow& w) {
            w.SetFieldText(kIdSourcePath, page);
            // Pressed while the summary is still waiting to be read. The making takes its place,
            // and the text of that first summary is not expected again.
            w.Click(kIdSuggestProfile);
            c.stop(w);
            EXPECT_EQ(w.open(), c.open);
            // Work is still pending exactly in the two cases that end with a full summary: the new
            // page's reading, or the making that is yet to be declined. After キャンセル there is
            // nothing left to stop.
            EXPECT_TRUE(!c.open || w.Enabled(kIdStopReading) == (c.summary == "記事の数: 10"));
            // Runs the work until none is waiting, since the end of one piece can start another:
            // after いいえ the summary is read again.
            while (w.RunHeldRead()) {
            }
            EXPECT_EQ(w.FieldText(kIdPageSummary).substr(0, c.summary.size()), c.summary);
            EXPECT_TRUE(!c.open || !w.Enabled(kIdStopReading));
            EXPECT_EQ(w.ListEntries(kIdProfileList), kBbsTvlNames);
        });
        EXPECT_EQ(platform.messages.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_TRUE(IsFindings(platform.messages[0])) << platform.messages[0].text;
        }
        EXPECT_TRUE(platform.pickRequests.empty());
        EXPECT_FALSE(Exists(files.File("board.tvl")));
        EXPECT_EQ(dialog->profileTable().LoadedCount(), 3);
    }
}

// The create's question about a page without posts is read off the window's thread too: the
// log is made once the reading's end arrives, and never when the reading was stopped.
TEST_F(SummaryReadTest, TheCreateWaitsForItsCheckOfThePage)
{
    struct Case {
        const char* name;
        // An empty function marks the case that runs to its end, and it is also what the checks
        // for the log and the messages go by.
        std::function<void(ScriptedWindow&)> stop;  // none: the check runs to its end
        std::string summary;
        bool open;
    };
    const std::vector<Case> cases = {
        {"to its end", nullptr, "", false},
        {"キャンセル", [](ScriptedWindow& w) { w.Click(kIdStopReading); },
         std::string(kPageReadCancelled), true},
        {"the close box", [](ScriptedWindow& w) { w.CloseBox(); }, reading, false},
    };
    const std::string log = files.File("log.html");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform.messages.clear();
        // The first case really makes the log. Left there, it would bring up the question about
        // replacing it, and the later cases could not show that no log was made. Removing a file
        // that is not there is no error.
        std::filesystem::remove(log);
        Run([&](Dialog&, ScriptedWindow& w) {
            w.SetFieldText(kIdSourcePath, files.File("page.html"));
            // Gets the reading for the summary out of the way, so that the next one waiting is the
            // create's own check.
            ASSERT_TRUE(w.RunHeldRead()) << "the summary";
            w.SetFieldText(kIdBaseLogPath, log);
            // Starts the check and comes back with the dialog still open. The create goes on from
            // the end of that reading, not from this click.
            w.Click(kIdOk);
            EXPECT_TRUE(w.open()) << "nothing is known of the page yet";
            EXPECT_EQ(w.FieldText(kIdPageSummary), reading);
            EXPECT_TRUE(w.Enabled(kIdStopReading));
            if (c.stop) {
                c.stop(w);
            }
            // True for the stopped cases as well: the work is run but its end is dropped, and with
            // it the rest of the create.
            ASSERT_TRUE(w.RunHeldRead());
            EXPECT_EQ(w.open(), c.open);
            // The text is compared for a window that is still open, so the summary given for the
            // other two cases is not looked at.
            if (c.open) {
                EXPECT_EQ(w.FieldText(kIdPageSummary), c.summary);
            }
        });
        EXPECT_EQ(Exists(log), c.stop == nullptr);
        // The page has posts and no log is in the way, so the create asks nothing beforehand. With
        // nothing queued the offer is answered Ok, which brings the third box.
        EXPECT_EQ(MessageTexts().size(), c.stop ? 0u : 3u) << "created, add?, added";
    }
}

}  // namespace
}  // namespace tarvoli
