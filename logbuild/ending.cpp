#include "logbuild/ending.h"

#include <algorithm>

#include "formats/named_profile_file.h"
#include "logbuild/backup.h"

namespace tarvoli {

std::string_view MessageOf(Ending ending)
{
    switch (ending) {
        case Ending::WritingFinished:
            return "書きこみ終了";
        case Ending::NothingNew:
            return "更新分はありません";
        case Ending::FillInProperly:
            return "ちゃんと入力してください。";
        case Ending::CannotOpenAdditions:
            return "更新分のファイルが開けません。";
        case Ending::CannotOpenLog:
            return "ログファイルが開けません。";
        case Ending::WrongLog:
            return "ログファイルが違います。";
        case Ending::UnsupportedFile:
            return "このファイルには対応してません。";
        case Ending::CannotOpenBackup:
            return "バックアップファイルが開けません。";
        case Ending::CannotReopenBackup:
            return "バックアップしたファイルが開けません。";
        case Ending::CannotOpenLogForWriting:
            return "書き込み用にログファイルが開けません。";
        case Ending::NoFooter:
            return "ログファイルにフッター文字列がないです。\n処理を中断しました。";
        case Ending::AdditionsBroken:
            return "更新ファイルが壊れてます。\n処理を中断しました。";
        case Ending::CannotReadAdditions:
            return "更新分のファイルが読み込めません。\n処理を中断しました。";
        case Ending::CannotReadLog:
            return "ログファイルが読み込めません。\n処理を中断しました。";
        case Ending::CannotWriteBackup:
            return "バックアップファイルに書き込めません。\n処理を中断しました。";
        case Ending::CannotWriteLog:
            return "ログファイルに書き込めません。\n処理を中断しました。";
        case Ending::LogBusy:
            return "ログファイルは他で更新中です。\n処理を中断しました。";
        case Ending::AdditionsChanged:
            return "更新分のファイルが途中で変わりました。\n処理を中断しました。";
        case Ending::LogChanged:
            return "ログファイルが途中で変わりました。\n処理を中断しました。";
        case Ending::FolderUnreadable:
            return "ログファイルのフォルダが読めません。\n処理を中断しました。";
        case Ending::GapNotAccepted:
            return "ログの最新の記事がこのページにありません。\n"
                   "ログとこのページの間の記事が抜けているかもしれないので、何も書き込んでいませ"
                   "ん。";
        case Ending::PageIsLog:
            return "更新分のファイルはログファイルです。保存したページを選んでください。";
        case Ending::PostsShareIdentity:
            return "識別行が同じで中身の違う記事がこのページに二つあります。\n"
                   "何も書き込んでいません。";
        case Ending::BaseLogCreated:
            return "基本ログを作成しました。";
        case Ending::CannotOpenFile:
            return "ファイルが開けません。";
        case Ending::SourceNotCorrect:
            return "作成元のファイルが正しくありません。";
        case Ending::CannotReadSource:
            return "作成元のファイルが読み込めません。\n処理を中断しました。";
        case Ending::LogExists:
            return "ログファイルが既にあります。\n処理を中断しました。";
        case Ending::SourceIsLog:
            return "作成元のファイルはログファイルです。保存したページを選んでください。";
        case Ending::CannotOpenProfileFile:
            return "bbs.tvlが開けません。";
        case Ending::NotProfileFile:
            return "掲示板情報ファイルではありません。";
        case Ending::ProfileFileFaulty:
            return "掲示板情報ファイルに誤りがあります。";
    }
    return {};
}

namespace {

std::string_view TextOf(WrongInput input)
{
    switch (input) {
        case WrongInput::None:
            return {};
        case WrongInput::AdditionsEmpty:
            return "追加分のファイルが指定されていません。";
        case WrongInput::LogEmpty:
            return "ログファイルが指定されていません。";
        case WrongInput::BackupEmpty:
            return "バックアップファイル名が指定されていません。";
        case WrongInput::NextPageEmpty:
            return "次のページが指定されていません。";
        case WrongInput::BackupIsLog:
            return "バックアップファイルとログファイルが同じファイルです。";
        case WrongInput::BackupIsAdditions:
            return "バックアップファイルと追加分のファイルが同じファイルです。";
        case WrongInput::LogIsAdditions:
            return "ログファイルと追加分のファイルが同じファイルです。";
        case WrongInput::NextPageRepeated:
            return "次のページがほかのファイルと同じファイルです。";
        case WrongInput::SourceEmpty:
            return "作成元のファイルが指定されていません。";
        case WrongInput::BaseLogEmpty:
            return "基本ログファイル名が指定されていません。";
        case WrongInput::BaseLogIsSource:
            return "基本ログファイルと作成元のファイルが同じファイルです。";
        case WrongInput::NoProfile:
            return "掲示板情報が選ばれていません。";
    }
    return {};
}

}  // namespace

std::string MessageOf(Ending ending, const EndingDetail& detail)
{
    const std::string_view text = MessageOf(ending);
    const std::size_t firstLineEnd = std::min(text.find('\n'), text.size());
    std::string added;
    if (ending == Ending::WritingFinished) {
        added = std::to_string(detail.postsAdded) + " 件の記事を追加しました。";
    } else if (ending == Ending::FillInProperly) {
        added = TextOf(detail.wrongInput);
    } else {
        added = detail.file;
    }
    if (ending == Ending::PostsShareIdentity && detail.secondPostAt > 0) {
        added += (added.empty() ? "" : "\n") + std::to_string(detail.firstPostAt) + " 行目と " +
                 std::to_string(detail.secondPostAt) + " 行目の記事です。";
    }
    std::string message(text.substr(0, firstLineEnd));
    if (!added.empty()) {
        message += '\n';
        message += added;
    }
    message += text.substr(firstLineEnd);
    return message;
}

bool IsSuccess(Ending ending)
{
    return ending == Ending::WritingFinished || ending == Ending::NothingNew ||
           ending == Ending::BaseLogCreated;
}

std::optional<Ending> EndingOf(ProfileLoadResult result, bool picked)
{
    switch (result) {
        case ProfileLoadResult::Loaded:
            return std::nullopt;
        case ProfileLoadResult::CannotOpen:
            return picked ? Ending::CannotOpenFile : Ending::CannotOpenProfileFile;
        case ProfileLoadResult::NotProfileFile:
            return Ending::NotProfileFile;
        case ProfileLoadResult::Faulty:
            return Ending::ProfileFileFaulty;
    }
    return std::nullopt;
}

namespace {

std::string FaultText(const ProfileFileFault& fault)
{
    const std::string key =
        fault.key >= 0 && fault.key < static_cast<int>(kProfileKeys.size())
            ? "「" + std::string(kProfileKeys[static_cast<std::size_t>(fault.key)].utf8) + "」"
            : std::string();
    switch (fault.fault) {
        case ProfileFault::NotASetting:
            return "設定の行ではありません。「[名前]」か「キー = 値」で書き、コメントは # "
                   "で始めてください。";
        case ProfileFault::SpacingAroundEquals:
            return key + "の = の前後には、半角スペースを 1 つずつ置いてください。";
        case ProfileFault::UnknownKey:
            return "この名前の設定はありません。";
        case ProfileFault::SettingBeforeName:
            return "最初の「[名前]」の行より前に設定があります。";
        case ProfileFault::EmptyName:
            return "名前が空です。";
        case ProfileFault::MissingKey:
            return "この掲示板情報に" + key + "がありません。";
        case ProfileFault::RepeatedKey:
            return key + "が 2 度目です。1 つの掲示板情報に 1 行だけ書いてください。";
        case ProfileFault::BadNumber:
            return key + "には " +
                   std::to_string(kProfileKeys[static_cast<std::size_t>(fault.key)].minimum) +
                   " 以上の数を半角数字だけで書いてください。";
        case ProfileFault::ValueTooLong:
            return "長すぎます。名前と値は 254 バイトまでです。";
        case ProfileFault::TooManyEndBlockLines:
            return "終わりの行が 10 行を超えています。書けるのは 10 行までです。";
        case ProfileFault::TooManyProfiles:
            return "掲示板情報が 50 個を超えています。1 つのファイルに書けるのは 50 個までです。";
        case ProfileFault::BadIdentityLines:
            return key +
                   "には 1 以上の数を半角数字で書いてください。いくつも書くときは「6, "
                   "8」のようにコンマで区切ります。";
        case ProfileFault::TooManyIdentityLines:
            return "識別行と識別行の始まりが合わせて " + std::to_string(kIdentityLinesMax) +
                   " つを超えています。書けるのは " + std::to_string(kIdentityLinesMax) +
                   " つまでです。";
        case ProfileFault::TooManyDropStarts:
            return "削る行の始まりが " + std::to_string(kDropStartsMax) +
                   " 行を超えています。書けるのは " + std::to_string(kDropStartsMax) +
                   " 行までです。";
        case ProfileFault::BadLetterCase:
            return key + "には「区別しない」か「区別する」と書いてください。";
        case ProfileFault::EmptyBeginning:
            return key +
                   "が空です。空の始まりはどの行にも当てはまってしまうので、行の始まりを 1 "
                   "文字以上書いてください。";
        case ProfileFault::CarriageReturnLineEnds:
            return "行末が CR だけです。行が分けられないので読めません。行末を CR LF か LF "
                   "にして保存してください。";
        case ProfileFault::ValueTooLongForLog:
            return key +
                   "が長すぎます。この掲示板情報のログには設定を「キー = 値」の 1 行ずつ書くので、"
                   "値は " +
                   std::to_string(
                       NamedValueMaxInLog(kProfileKeys[static_cast<std::size_t>(fault.key)])) +
                   " バイトまでです。";
    }
    return {};
}

}  // namespace

std::string ProfileLoadMessage(Ending ending, const ProfileFileFault& fault,
                               std::string_view shownLine)
{
    std::string message(MessageOf(ending));
    if (ending == Ending::ProfileFileFaulty) {
        message += "\n" + std::to_string(fault.line) + " 行目: " + std::string(shownLine) + "\n" +
                   FaultText(fault);
    }
    return message;
}

std::optional<Ending> EndingOf(const LockAttempt& attempt)
{
    switch (attempt.status) {
        case LockAttempt::Status::Held:
            return std::nullopt;
        case LockAttempt::Status::FolderUnreadable:
            return Ending::FolderUnreadable;
        case LockAttempt::Status::Busy:
            break;
    }
    return Ending::LogBusy;
}

std::optional<Ending> EndingOf(LogHeaderResult result)
{
    switch (result) {
        case LogHeaderResult::Read:
            return std::nullopt;
        case LogHeaderResult::NotLog:
            return Ending::WrongLog;
        case LogHeaderResult::ReadError:
            return Ending::CannotReadLog;
    }
    return Ending::CannotReadLog;
}

std::optional<Ending> EndingOf(BackupOutcome outcome)
{
    switch (outcome) {
        case BackupOutcome::Ready:
        case BackupOutcome::ReadyNotFlushed:
            return std::nullopt;
        case BackupOutcome::CannotOpen:
            return Ending::CannotOpenBackup;
        case BackupOutcome::CannotReadLog:
            return Ending::CannotReadLog;
        case BackupOutcome::CannotWrite:
            return Ending::CannotWriteBackup;
        case BackupOutcome::LogChanged:
            return Ending::LogChanged;
        case BackupOutcome::LogNotCommitted:
            break;
    }
    return Ending::CannotWriteLog;
}

}  // namespace tarvoli
