#include "logbuild/warning.h"

namespace tarvoli {

std::string_view MessageOf(Warning warning)
{
    switch (warning) {
        case Warning::FolderNotFlushed:
            return "ログファイルは書き込みましたが、フォルダーをディスクに書き出せませんでした。";
        case Warning::PostsMayBeMissing:
            return "ログの最新の記事がこのページにありません。\n"
                   "ログとこのページの間の記事が抜けているかもしれません。\n"
                   "掲示板の次のページも保存するか、記事の多いページを保存して、一緒に更新してくだ"
                   "さい。";
        case Warning::NewestPostGone:
            return "ログの最新の記事が掲示板のページにありません (削除されたようです)。\n"
                   "ログにある記事のうち最も新しいものより上の記事だけを追加しました。";
        case Warning::LogAclNotKept:
            return "ログファイルのアクセス権 (ACL) を新しいログファイルに引き継げませんでした。\n"
                   "グループの権限は元より広くしていませんが、ACL で許していた人は"
                   "開けなくなっているかもしれません。";
        case Warning::LogAttributesNotKept:
            return "ログファイルの拡張属性 (user.) "
                   "の一部を新しいログファイルに引き継げませんでした。";
        case Warning::BackupAclNotKept:
            return "ログファイルのアクセス権 (ACL) をバックアップファイルに引き継げませんでした。\n"
                   "グループの権限はログファイルより広くしていません。";
        case Warning::BackupAttributesNotKept:
            return "ログファイルの拡張属性 (user.) "
                   "の一部をバックアップファイルに引き継げませんでした。";
        case Warning::PageOlderThanLog:
            return "ログの最新の記事がこのページにありません。\n"
                   "このページの記事はすべてログにあるので、何も追加していません "
                   "(最新の記事が削除されたか、ログより古いページです)。";
        case Warning::PostsAlreadyInLog:
            return "掲示板がこの記事を最新の記事の上に固定しているのなら、このままで問題ありません"
                   "。\n"
                   "そうでなければ、このページは記事を古い順に並べているか、ログのコピーです。\n"
                   "または、掲示板の何件もの記事が同じ識別行を持っています。その場合は、"
                   "記事ごとに違う行を識別行に選んでください。";
        case Warning::PostsWithoutIdentity:
            return "識別行の始まりで始まる行のない記事は、どの記事か見分けられないので追加しませ"
                   "ん。\n"
                   "削除された記事の跡なら、このままで問題ありません。そうでなければ、掲示板情報の"
                   "「識別行の始まり」を確かめてください。";
    }
    return {};
}

void AddAccessWarnings(Warnings& warnings, ReplacementFile::Access access, Warning acl,
                       Warning attributes)
{
    switch (access) {
        case ReplacementFile::Access::Kept:
            break;
        case ReplacementFile::Access::NotKept:
            warnings.Add(acl);
            break;
        case ReplacementFile::Access::AttributesNotKept:
            warnings.Add(attributes);
            break;
    }
}

std::string_view PreviewMessageOf(Warning warning)
{
    if (warning == Warning::NewestPostGone) {
        return "ログの最新の記事が掲示板のページにありません (削除されたようです)。\n"
               "ログにある記事のうち最も新しいものより上の記事だけが追加されます。";
    }
    return MessageOf(warning);
}

}  // namespace tarvoli
