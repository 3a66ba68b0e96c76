#include "logbuild/ending.h"

#include <algorithm>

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
        case Ending::CannotOpenProfileFile:
            return "bbs.tvlが開けません。";
        case Ending::NotProfileFile:
            return "掲示板情報ファイルではありません。";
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
    }
    return std::nullopt;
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
        case BackupOutcome::LogNotCommitted:
            break;
    }
    return Ending::CannotWriteLog;
}

}  // namespace tarvoli
