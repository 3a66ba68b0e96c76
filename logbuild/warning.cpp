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
    }
    return {};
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
