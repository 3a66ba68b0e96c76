#pragma once

#include <string_view>

namespace tarvoli {

// The messages of the commands' endings, each by the name of its ending. A message of two
// lines keeps its second line after the detail that the ending adds to the first.
inline constexpr std::string_view kWritingFinished = "書きこみ終了";
inline constexpr std::string_view kNothingNew = "更新分はありません";
// FillInProperly's message when no one field is to blame: an undo whose files coincide.
inline constexpr std::string_view kFillInProperly =
    "ログファイルとバックアップファイル名には、別々のファイルを入力してください。";
inline constexpr std::string_view kCannotOpenAdditions = "更新分のファイルが開けません。";
inline constexpr std::string_view kCannotOpenLog = "ログファイルが開けません。";
inline constexpr std::string_view kWrongLog = "ログファイルが違います。";
// The second line names the check that failed; the path stands between the two.
inline constexpr std::string_view kUnsupportedFile =
    "このファイルには対応してません。\n"
    "ページに、ログの掲示板情報の「記事の始まり」で始まる行がありません。"
    "tarvoli-cli check "
    "でページを確かめるか、基本ログ作成の「掲示板情報を作る」で掲示板情報を作り直して"
    "ください。";
inline constexpr std::string_view kCannotOpenBackup = "バックアップファイルが開けません。";
inline constexpr std::string_view kCannotReopenBackup = "バックアップしたファイルが開けません。";
inline constexpr std::string_view kCannotOpenLogForWriting =
    "書き込み用にログファイルが開けません。";
inline constexpr std::string_view kNoFooter =
    "ログファイルにフッター文字列がないです。\n処理を中断しました。";
inline constexpr std::string_view kAdditionsBroken =
    "更新ファイルが壊れてます。\n処理を中断しました。";
inline constexpr std::string_view kCannotReadAdditions =
    "更新分のファイルが読み込めません。\n処理を中断しました。";
inline constexpr std::string_view kCannotReadLog =
    "ログファイルが読み込めません。\n処理を中断しました。";
inline constexpr std::string_view kCannotWriteBackup =
    "バックアップファイルに書き込めません。\n処理を中断しました。";
inline constexpr std::string_view kCannotWriteLog =
    "ログファイルに書き込めません。\n処理を中断しました。";
inline constexpr std::string_view kLogBusy = "ログファイルは他で更新中です。\n処理を中断しました。";
inline constexpr std::string_view kAdditionsChanged =
    "更新分のファイルが途中で変わりました。\n処理を中断しました。";
inline constexpr std::string_view kLogChanged =
    "ログファイルが途中で変わりました。\n処理を中断しました。";
inline constexpr std::string_view kFolderUnreadable =
    "ログファイルのフォルダが読めません。\n処理を中断しました。";
inline constexpr std::string_view kGapNotAccepted =
    "ログの最新の記事がこのページにありません。\n"
    "ログとこのページの間の記事が抜けているかもしれないので、何も書き込んでいませ"
    "ん。";
inline constexpr std::string_view kBackupOfAnotherLog =
    "バックアップファイルがこのログのものではありません。\n"
    "ほかのログのバックアップを消さないように、何も書き込んでいません。";
// Said after the file that could not be opened, where the system tells why.
inline constexpr std::string_view kFileInUse =
    "ほかのプログラムがこのファイルを開いています。そのプログラムで閉じてから、もう一度試してくだ"
    "さい。";
inline constexpr std::string_view kFileReadOnly =
    "このファイルは読み取り専用です。ファイルのプロパティで「読み取り専用」を外してください。";
inline constexpr std::string_view kFileNoWriteRight =
    "このファイルに書き込む許可がありません。ファイルのアクセス許可を確かめてください。";
inline constexpr std::string_view kFolderReadOnly =
    "このファイルのフォルダに書き込めません。書き込めるフォルダを選ぶか、フォルダのアクセス許可を"
    "確かめてください。";
inline constexpr std::string_view kFileNoPermission =
    "このファイルを開く許可がありません。ファイルとフォルダのアクセス許可を確かめてください。";
inline constexpr std::string_view kFileNotThere =
    "このファイルはありません。ファイル名を確かめてください。";
// Said by a failed update after the file it names, when the backup was replaced already.
inline constexpr std::string_view kBackupNowCopyOfLog =
    "バックアップファイルは、今のログの写しに置き換わっています。";
inline constexpr std::string_view kPageIsLog =
    "更新分のファイルはログファイルです。保存したページを選んでください。";
inline constexpr std::string_view kPostsShareIdentity =
    "識別行が同じで中身の違う記事がこのページに二つあります。\n何も書き込んでいません。";
// After kPostsShareIdentity's first line and the page: the lines of the two posts' marker lines.
inline constexpr std::string_view kPostsShareIdentityPosts = "%1 行目と %2 行目の記事です。";
// A page, a log or a source on a pseudo file system (procfs, sysfs...), refused unread.
inline constexpr std::string_view kPseudoFile = "このファイルは読めない種類のファイルです。";
inline constexpr std::string_view kBaseLogCreated = "基本ログを作成しました。";
inline constexpr std::string_view kCannotOpenFile = "ファイルが開けません。";
inline constexpr std::string_view kSourceNotCorrect = "作成元のファイルが正しくありません。";
inline constexpr std::string_view kCannotReadSource =
    "作成元のファイルが読み込めません。\n処理を中断しました。";
inline constexpr std::string_view kLogExists = "ログファイルが既にあります。\n処理を中断しました。";
inline constexpr std::string_view kSourceIsLog =
    "作成元のファイルはログファイルです。保存したページを選んでください。";
inline constexpr std::string_view kCannotOpenProfileFile = "bbs.tvlが開けません。";
inline constexpr std::string_view kNotProfileFile = "掲示板情報ファイルではありません。";
inline constexpr std::string_view kProfileFileFaulty = "掲示板情報ファイルに誤りがあります。";

// What the user left out or gave twice: the whole message of FillInProperly, which names the
// field.
inline constexpr std::string_view kAdditionsEmpty = "追加分のファイルを入力してください。";
inline constexpr std::string_view kLogEmpty = "ログファイルを入力してください。";
inline constexpr std::string_view kBackupEmpty = "バックアップファイル名を入力してください。";
inline constexpr std::string_view kNextPageEmpty = "次のページのファイルを入力してください。";
inline constexpr std::string_view kBackupIsLog =
    "バックアップファイルとログファイルが同じファイルです。";
inline constexpr std::string_view kBackupIsAdditions =
    "バックアップファイルと追加分のファイルが同じファイルです。";
inline constexpr std::string_view kLogIsAdditions =
    "ログファイルと追加分のファイルが同じファイルです。";
inline constexpr std::string_view kNextPageRepeated =
    "次のページがほかのファイルと同じファイルです。";
inline constexpr std::string_view kSourceEmpty = "作成元のページを入力してください。";
inline constexpr std::string_view kBaseLogEmpty = "基本ログファイル名を入力してください。";
inline constexpr std::string_view kBaseLogIsSource =
    "基本ログファイルと作成元のファイルが同じファイルです。";
inline constexpr std::string_view kNoProfile = "掲示板情報を選んでください。";

// After kWritingFinished, on its second line.
inline constexpr std::string_view kPostsAdded = "%1 件の記事を追加しました。";

// What is wrong on the line of a profile file that kProfileFileFaulty names. "%1" is the
// setting's key as kFaultKeyName gives it, where the fault has one.
inline constexpr std::string_view kFaultKeyName = "「%1」";
inline constexpr std::string_view kFaultNotASetting =
    "設定の行ではありません。「[名前]」か「キー = 値」で書き、コメントは # で始めてください。";
inline constexpr std::string_view kFaultSpacingAroundEquals =
    "%1の = の前後には、半角スペースを 1 つずつ置いてください。";
inline constexpr std::string_view kFaultUnknownKey = "この名前の設定はありません。";
inline constexpr std::string_view kFaultSettingBeforeName =
    "最初の「[名前]」の行より前に設定があります。";
inline constexpr std::string_view kFaultEmptyName = "名前が空です。";
inline constexpr std::string_view kFaultMissingKey = "この掲示板情報に%1がありません。";
inline constexpr std::string_view kFaultRepeatedKey =
    "%1が 2 度目です。1 つの掲示板情報に 1 行だけ書いてください。";
// The key, then the least number it takes.
inline constexpr std::string_view kFaultBadNumber =
    "%1には %2 以上の数を半角数字だけで書いてください。";
inline constexpr std::string_view kFaultValueTooLong =
    "長すぎます。名前と値は 254 バイトまでです。";
inline constexpr std::string_view kFaultTooManyEndBlockLines =
    "終わりの行が 10 行を超えています。書けるのは 10 行までです。";
inline constexpr std::string_view kFaultTooManyProfiles =
    "掲示板情報が 50 個を超えています。1 つのファイルに書けるのは 50 個までです。";
inline constexpr std::string_view kFaultBadIdentityLines =
    "%1には 1 以上の数を半角数字で書いてください。いくつも書くときは「6, "
    "8」のようにコンマで区切ります。";
// The most there may be.
inline constexpr std::string_view kFaultTooManyIdentityLines =
    "識別行と識別行の始まりが合わせて %1 つを超えています。書けるのは %1 つまでです。";
inline constexpr std::string_view kFaultTooManyDropStarts =
    "削る行の始まりが %1 行を超えています。書けるのは %1 行までです。";
inline constexpr std::string_view kFaultBadLetterCase =
    "%1には「区別しない」か「区別する」と書いてください。";
// The key, then its two words.
inline constexpr std::string_view kFaultBadChoice = "%1には「%2」か「%3」と書いてください。";
inline constexpr std::string_view kFaultEmptyBeginning =
    "%1が空です。空の始まりはどの行にも当てはまってしまうので、行の始まりを 1 文字以上書いてくだ"
    "さい。";
inline constexpr std::string_view kFaultCarriageReturnLineEnds =
    "行末が CR だけです。行が分けられないので読めません。行末を CR LF か LF にして保存してくださ"
    "い。";
inline constexpr std::string_view kFaultReplyBoundaryUnusable =
    "返信の区切りと返信の始まりを合わせると 254 バイトを超えるか、改行 (\\) があります。"
    "これでは行の中の返信が見つからないので、短くするか、改行なしにしてください。";
// The key, then the most bytes its value may have in a log.
inline constexpr std::string_view kFaultValueTooLongForLog =
    "%1が長すぎます。この掲示板情報のログには設定を「キー = 値」の 1 行ずつ書くので、値は %2 "
    "バイトまでです。";

// Why suggest made no profile.
inline constexpr std::string_view kNoRepeatedBlock = "記事の区切りが見つかりません。";
inline constexpr std::string_view kNoIdLine =
    "どのページでも記事ごとに違う行 (識別行) が見つかりません。";
inline constexpr std::string_view kNoEndBlock =
    "最後の記事の後に、どのページにも同じ記事一覧の終わりが見つかりません。";

// suggest's trial of its profiles on the pages given, and what the one that stood finds.
// "%1" is a marker, "%2" a page, "%3" an ending's message.
inline constexpr std::string_view kSuggestNotProven =
    "保存したページで確かめられる掲示板情報を作れませんでした。";
inline constexpr std::string_view kTrialPageProblem =
    "記事の始まり「%1」では、ページ %2 に記事が失われるか二重になる問題があります "
    "(tarvoli-cli check で見られます)。";
inline constexpr std::string_view kTrialAcrossPages =
    "記事の始まり「%1」では、ページ %2 とほかのページで、同じ記事の識別行が違うか、違う記事の"
    "識別行が同じです。";
inline constexpr std::string_view kTrialPostGrew =
    "記事の始まり「%1」では、ページ %2 でログにある記事が長くなっています。スレッドの返信なら、"
    "ログにあるスレッドへの返信がログに入りません。";
inline constexpr std::string_view kTrialNotCreated =
    "記事の始まり「%1」では、ページ %2 から基本ログを作ると「%3」で終わります。";
inline constexpr std::string_view kTrialUpdateFailed =
    "記事の始まり「%1」では、ページ %2 での更新が「%3」で終わります。";
inline constexpr std::string_view kTrialFoundAgain =
    "記事の始まり「%1」では、ページ %2 での 2 度目の更新がまた記事を追加します。";
inline constexpr std::string_view kTrialPostLost =
    "記事の始まり「%1」では、ページ %2 の記事がログに入りません。";
inline constexpr std::string_view kTrialPostDoubled =
    "記事の始まり「%1」では、ページ %2 の記事がログに 2 度入ります。";
inline constexpr std::string_view kTrialReplyOutOfPlace =
    "記事の始まり「%1」では、ログの終わりに加える返信が、その最初のタグを入れられない囲みの中に"
    "入り、ログが 1 枚のページとして開けません (返信の見出し・返信の前の文字列)。";
inline constexpr std::string_view kTrialNoFolder = "試しのログを置く一時フォルダーが作れません。";
// "%1" is a path.
inline constexpr std::string_view kTrialNotRemoved = "試しのログを消せませんでした: %1";
inline constexpr std::string_view kSuggestByHand =
    "掲示板情報は手で書いて、tarvoli-cli check で確かめてください (docs/profiles.md)。";
inline constexpr std::string_view kSuggestProven =
    "保存したページ %1 枚で基本ログの作成と更新を試し、どの記事もログに 1 回ずつ入りました。";
inline constexpr std::string_view kSuggestPagePosts = "ページ %1: 記事 %2 件";
inline constexpr std::string_view kSuggestFirstId = "  最初の記事の識別行: ";
inline constexpr std::string_view kSuggestLastId = "  最後の記事の識別行: ";
inline constexpr std::string_view kSuggestSamplePost = "ログに入る記事の例 (いちばん古い記事):";

// The undo's endings that are its own; it shares the others with the update.
inline constexpr std::string_view kUndone = "元に戻しました。";
inline constexpr std::string_view kUndoCanUndo = "元に戻せます。";
inline constexpr std::string_view kUndoNoBackup =
    "バックアップファイルがないので、元に戻せません。";
inline constexpr std::string_view kUndoBackupOfAnotherLog =
    "バックアップファイルがこのログのものではないので、元に戻せません。";
inline constexpr std::string_view kUndoLogChangedSince =
    "ログファイルが最後の更新のあとで変わっているので、元に戻せません。";
inline constexpr std::string_view kUndoCannotReadBackup =
    "バックアップファイルが読み込めません。\n処理を中断しました。";
// After kUndone: what was taken away, and the files.
inline constexpr std::string_view kUndonePosts = "%1 件の記事を取り除きました。";
inline constexpr std::string_view kUndoneLog = "ログファイル: ";
inline constexpr std::string_view kUndoneBackup = "戻したバックアップ: ";
inline constexpr std::string_view kUndoneKept = "元に戻す前のログ: ";

}  // namespace tarvoli
