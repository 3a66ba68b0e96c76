/*
 * Pins how results of the single steps become the ending a user sees, and the exact text each
 * ending shows. EndingOf maps a step's result to an ending, or to nullopt where the work goes on;
 * MessageOf and ProfileLoadMessage then turn an ending and its details into text. The expected
 * strings are the user interface itself, so a change of wording in the program has to be made here
 * as well.
 */
#include "logbuild/ending.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "formats/profile_keys.h"
#include "logbuild/backup.h"

namespace tarvoli {
namespace {

TEST(Ending, AProfileLoadEndsAsTheFileItReadCalls)
{
    struct Case {
        const char* name;
        ProfileLoadResult result;
        // True when the user chose the file, false for bbs.tvl. It changes the ending only when
        // the file cannot be opened: a picked file gets the general CannotOpenFile.
        bool picked;
        // nullopt means that loading succeeded and nothing has to be told.
        std::optional<Ending> ending;
    };
    const std::vector<Case> cases = {
        {"bbs.tvl loaded", ProfileLoadResult::Loaded, false, std::nullopt},
        {"a picked file loaded", ProfileLoadResult::Loaded, true, std::nullopt},
        {"no bbs.tvl", ProfileLoadResult::CannotOpen, false, Ending::CannotOpenProfileFile},
        {"a picked file that cannot be opened", ProfileLoadResult::CannotOpen, true,
         Ending::CannotOpenFile},
        {"bbs.tvl without the signature", ProfileLoadResult::NotProfileFile, false,
         Ending::NotProfileFile},
        {"a picked file without the signature", ProfileLoadResult::NotProfileFile, true,
         Ending::NotProfileFile},
        {"bbs.tvl with a fault", ProfileLoadResult::Faulty, false, Ending::ProfileFileFaulty},
        {"a picked file with a fault", ProfileLoadResult::Faulty, true, Ending::ProfileFileFaulty},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EndingOf(c.result, c.picked), c.ending) << c.name;
    }
}

// A fault's message names its line by number and text, then what is wrong there.
TEST(Ending, AFaultyProfileFileNamesItsLine)
{
    // One object serves the whole test: the line stays 12 and only the kind of fault and the key
    // are changed between the checks.
    ProfileFileFault fault;
    fault.fault = ProfileFault::RepeatedKey;
    fault.line = 12;
    // The key is the numeric value of a ProfileKeyId. The bare numbers in this test depend on the
    // order of that enum, so a key inserted before them shifts the names in the expected texts.
    fault.key = 1;
    EXPECT_EQ(ProfileLoadMessage(Ending::ProfileFileFaulty, fault, "shown"),
              "掲示板情報ファイルに誤りがあります。\n12 行目: shown\n"
              "「識別行」が 2 度目です。1 つの掲示板情報に 1 行だけ書いてください。");
    fault.fault = ProfileFault::BadNumber;
    fault.key = 2;
    EXPECT_EQ(ProfileLoadMessage(Ending::ProfileFileFaulty, fault, "x"),
              "掲示板情報ファイルに誤りがあります。\n12 行目: x\n"
              "「残す行数」には 0 以上の数を半角数字だけで書いてください。");
    // Faults whose words depend on the kind: some name the key in quotes, others state a limit,
    // such as four identity lines or eight starts of dropped lines, without naming a single key.
    const struct {
        ProfileFault fault;
        int key;
        const char* text;
    } identityFaults[] = {
        {ProfileFault::BadIdentityLines, 1,
         "「識別行」には 1 以上の数を半角数字で書いてください。いくつも書くときは「6, "
         "8」のようにコンマで区切ります。"},
        {ProfileFault::TooManyIdentityLines, 9,
         "識別行と識別行の始まりが合わせて 4 つを超えています。書けるのは 4 つまでです。"},
        {ProfileFault::TooManyDropStarts, 10,
         "削る行の始まりが 8 行を超えています。書けるのは 8 行までです。"},
        {ProfileFault::BadLetterCase, 11,
         "「大文字小文字」には「区別しない」か「区別する」と書いてください。"},
        {ProfileFault::BadChoice, 24,
         "「記事の区切り」には「行の中でも」か「行の始まりだけ」と書いてください。"},
        {ProfileFault::ValueTooLongForLog, 6,
         "「フッター」が長すぎます。この掲示板情報のログには設定を「キー = 値」の 1 "
         "行ずつ書くので、値は 243 バイトまでです。"},
        {ProfileFault::ReplyBoundaryUnusable, static_cast<int>(ProfileKeyId::ReplyBoundary),
         "返信の区切りと返信の始まりを合わせると 254 バイトを超えるか、改行 (\\) があります。"
         "これでは行の中の返信が見つからないので、短くするか、改行なしにしてください。"},
    };
    for (const auto& c : identityFaults) {
        fault.fault = c.fault;
        fault.key = c.key;
        EXPECT_EQ(ProfileLoadMessage(Ending::ProfileFileFaulty, fault, "x"),
                  std::string("掲示板情報ファイルに誤りがあります。\n12 行目: x\n") + c.text);
    }
    // The fault is still filled in at this point, but the line and its explanation belong to
    // ProfileFileFaulty alone among the two endings tried here.
    EXPECT_EQ(ProfileLoadMessage(Ending::NotProfileFile, fault, "x"),
              "掲示板情報ファイルではありません。")
        << "other endings keep their message";
}

// What the update's steps report, as the endings the user sees; nothing where it goes on.
TEST(Ending, AStepOfTheUpdateEndsItOnlyWhenItFailed)
{
    // Builds an attempt with nothing but its status set, which is what the mapping is tested on.
    const auto lock = [](LockAttempt::Status status) {
        LockAttempt attempt;
        attempt.status = status;
        return EndingOf(attempt);
    };
    struct Case {
        const char* name;
        std::optional<Ending> ending;
        std::optional<Ending> expected;
    };
    // The middle column is computed while the table is built, so the loop only compares. A log in
    // place whose folder was not flushed counts as ready and goes on, while a log that was not
    // committed ends as CannotWriteLog even though the backup step reports it.
    const std::vector<Case> cases = {
        {"lock held", lock(LockAttempt::Status::Held), std::nullopt},
        {"lock busy", lock(LockAttempt::Status::Busy), Ending::LogBusy},
        {"folder unreadable", lock(LockAttempt::Status::FolderUnreadable),
         Ending::FolderUnreadable},
        {"header read", EndingOf(LogHeaderResult::Read), std::nullopt},
        {"not a log", EndingOf(LogHeaderResult::NotLog), Ending::WrongLog},
        {"header unreadable", EndingOf(LogHeaderResult::ReadError), Ending::CannotReadLog},
        {"backup ready", EndingOf(BackupOutcome::Ready), std::nullopt},
        {"log in place, folder not flushed", EndingOf(BackupOutcome::ReadyNotFlushed),
         std::nullopt},
        {"backup not opened", EndingOf(BackupOutcome::CannotOpen), Ending::CannotOpenBackup},
        {"log not read back", EndingOf(BackupOutcome::CannotReadLog), Ending::CannotReadLog},
        {"backup not written", EndingOf(BackupOutcome::CannotWrite), Ending::CannotWriteBackup},
        {"log not committed", EndingOf(BackupOutcome::LogNotCommitted), Ending::CannotWriteLog},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.ending, c.expected) << c.name;
    }
}

TEST(Ending, AFileChangedOnTheWayIsAFailureInTheVoiceOfTheOthers)
{
    struct Case {
        Ending ending;
        const char* message;
    };
    const std::vector<Case> cases = {
        {Ending::AdditionsChanged, "更新分のファイルが途中で変わりました。\n処理を中断しました。"},
        {Ending::LogChanged, "ログファイルが途中で変わりました。\n処理を中断しました。"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MessageOf(c.ending), c.message);
        // The text alone does not tell a caller whether the run failed; IsSuccess has to agree
        // with it.
        EXPECT_FALSE(IsSuccess(c.ending)) << c.message;
    }
}

// What an ending says after its first line: the count, the wrong field, or the file, each
// right after the first line.
TEST(Ending, TheMessageSaysWhatTheDetailAdds)
{
    struct Case {
        Ending ending;
        const char* file;
        WrongInput wrongInput;
        std::int64_t postsAdded;
        const char* message;
    };
    // Details fill in differently by ending. A wrong input replaces the general line of
    // FillInProperly, a count follows the finished line, and a file comes second, so with NoFooter
    // it stands between the first line and the closing one. With an empty file, CannotWriteBackup
    // must show no blank line in its place.
    const Case cases[] = {
        {Ending::WritingFinished, "", WrongInput::None, 3,
         "書きこみ終了\n3 件の記事を追加しました。"},
        {Ending::WritingFinished, "", WrongInput::None, 20000,
         "書きこみ終了\n20000 件の記事を追加しました。"},
        {Ending::NothingNew, "", WrongInput::None, 0, "更新分はありません"},
        {Ending::FillInProperly, "", WrongInput::BackupIsLog, 0,
         "バックアップファイルとログファイルが同じファイルです。"},
        {Ending::FillInProperly, "", WrongInput::AdditionsEmpty, 0,
         "追加分のファイルを入力してください。"},
        {Ending::FillInProperly, "", WrongInput::NoProfile, 0, "掲示板情報を選んでください。"},
        {Ending::CannotOpenBackup, "/logs/log.bak", WrongInput::None, 0,
         "バックアップファイルが開けません。\n/logs/log.bak"},
        {Ending::UnsupportedFile, "/p/page.html", WrongInput::None, 0,
         "このファイルには対応してません。\n/p/"
         "page.html\nページに、ログの掲示板情報の「記事の始まり」で始まる行がありません。tarvoli-"
         "cli check "
         "でページを確かめるか、基本ログ作成の「掲示板情報を作る」で掲示板情報を作り直してください"
         "。"},
        {Ending::CannotOpenFile, "/p/page.html", WrongInput::None, 0,
         "ファイルが開けません。\n/p/page.html"},
        {Ending::NoFooter, "/logs/log.html", WrongInput::None, 0,
         "ログファイルにフッター文字列がないです。\n/logs/log.html\n処理を中断しました。"},
        {Ending::CannotWriteBackup, "", WrongInput::None, 0,
         "バックアップファイルに書き込めません。\n処理を中断しました。"},
    };
    for (const Case& c : cases) {
        // A new detail for each row, so no field carries over from the row before.
        EndingDetail detail;
        detail.file = c.file;
        detail.wrongInput = c.wrongInput;
        detail.postsAdded = c.postsAdded;
        EXPECT_EQ(MessageOf(c.ending, detail), c.message) << MessageOf(c.ending);
    }
}

// Why a file did not open, where the system told, stands right after the file; a message of
// two lines keeps its last line last.
TEST(Ending, WhyAFileDidNotOpenIsToldAfterItsPath)
{
    // The reason takes the line after the path. Unknown adds no line at all, so the message ends
    // with the path; with NoFooter the path and the reason both go before the closing line.
    const struct {
        Ending ending;
        Unopened unopened;
        std::string message;
    } cases[] = {
        {Ending::CannotOpenLog, Unopened::InUse,
         "ログファイルが開けません。\n/l.html\nほかのプログラムがこのファイルを開いています。"
         "そのプログラムで閉じてから、もう一度試してください。"},
        {Ending::CannotOpenLogForWriting, Unopened::ReadOnly,
         "書き込み用にログファイルが開けません。\n/l.html\nこのファイルは読み取り専用です。"
         "ファイルのプロパティで「読み取り専用」を外してください。"},
        {Ending::CannotOpenLogForWriting, Unopened::NoWriteRight,
         "書き込み用にログファイルが開けません。\n/l.html\nこのファイルに書き込む許可がありません。"
         "ファイルのアクセス許可を確かめてください。"},
        {Ending::CannotOpenLog, Unopened::Unknown, "ログファイルが開けません。\n/l.html"},
        {Ending::CannotOpenBackup, Unopened::ReadOnlyFolder,
         "バックアップファイルが開けません。\n/l.html\nこのファイルのフォルダに書き込めません。"
         "書き込めるフォルダを選ぶか、フォルダのアクセス許可を確かめてください。"},
        {Ending::CannotOpenAdditions, Unopened::NoPermission,
         "更新分のファイルが開けません。\n/l.html\nこのファイルを開く許可がありません。"
         "ファイルとフォルダのアクセス許可を確かめてください。"},
        {Ending::CannotOpenLog, Unopened::NoSuchFile,
         "ログファイルが開けません。\n/l.html\nこのファイルはありません。ファイル名を確かめて"
         "ください。"},
        {Ending::NoFooter, Unopened::InUse,
         "ログファイルにフッター文字列がないです。\n/l.html\nほかのプログラムがこのファイルを"
         "開いています。そのプログラムで閉じてから、もう一度試してください。\n処理を中断しました"
         "。"},
    };
    for (const auto& c : cases) {
        EndingDetail detail;
        detail.file = "/l.html";
        detail.unopened = c.unopened;
        EXPECT_EQ(MessageOf(c.ending, detail), c.message);
    }
}

// Each field or pair that can be wrong has words of its own, which are the whole message.
TEST(Ending, EveryWrongInputIsNamedApart)
{
    // Holds the messages met so far; each new one must not be among them.
    std::vector<std::string> seen;
    // Walks the enum by number, so its values must be consecutive with AdditionsEmpty first and
    // NoProfile last. A value added outside these two would not be tested until the bounds are
    // moved.
    for (int i = static_cast<int>(WrongInput::AdditionsEmpty);
         i <= static_cast<int>(WrongInput::NoProfile); ++i) {
        const std::string message =
            MessageOf(Ending::FillInProperly, EndingDetail{static_cast<WrongInput>(i), {}, 0});
        EXPECT_FALSE(message.empty()) << i;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        // A wrong input without words of its own would fall back to the general message, which
        // this catches.
        EXPECT_NE(message, MessageOf(Ending::FillInProperly)) << i;
        EXPECT_EQ(std::count(seen.begin(), seen.end(), message), 0) << message;
        seen.push_back(message);
    }
}

}  // namespace
}  // namespace tarvoli
