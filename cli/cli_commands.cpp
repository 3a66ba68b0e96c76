#include "cli/cli_commands.h"

#include <charconv>
#include <ostream>
#include <string_view>

#include "cli/shift_jis.h"
#include "formats/profile_file.h"
#include "logbuild/backup_path.h"
#include "logbuild/create_base_log.h"
#include "logbuild/update_log.h"

namespace tarvoli::cli {

namespace {

constexpr std::string_view kUsage =
    "使い方:\n"
    "  tarvoli-cli update ADDITIONS LOG [BACKUP]     BACKUP を省くと LOG の隣の \"log.bak\"\n"
    "  tarvoli-cli create SOURCE LOG [--profile N] [--profiles FILE] [--force]\n"
    "  tarvoli-cli profiles [FILE]\n"
    "  tarvoli-cli --help | --version\n"
    "\n"
    "update   保存したページ ADDITIONS の新しい投稿をログ LOG に追加します。\n"
    "         その前に LOG を BACKUP に写します。\n"
    "create   保存したページ SOURCE と掲示板情報から基本ログ LOG を作ります。\n"
    "         --profile N    掲示板情報の N 番目 (1 から数えます。既定は 1)\n"
    "         --profiles FILE  bbs.tvl の代わりに読む掲示板情報ファイル\n"
    "         --force        既にある LOG を作り直します\n"
    "profiles 掲示板情報の一覧を \"番号<TAB>名前\" で表示します。\n"
    "\n"
    "掲示板情報ファイル bbs.tvl の場所:\n"
    "  プログラムのフォルダに bbs.tvl があって書き込めるとき (持ち運び用) はそのフォルダ。\n"
    "  それ以外 (インストールしたとき) は、まず利用者のフォルダ\n"
    "  ($XDG_CONFIG_HOME/tarvoli/、既定は ~/.config/tarvoli/; Windows では "
    "%APPDATA%\\Tarvoli\\)、\n"
    "  なければインストール先のデータフォルダ (プログラムから見て ../share/tarvoli/;\n"
    "  Windows ではプログラムのフォルダ)。\n"
    "  デスクトップ版の設定ファイル tarvoli.ini は持ち運び用ならプログラムのフォルダ、\n"
    "  インストールしたときは利用者のフォルダに置かれます。\n";

constexpr std::string_view kDefaultBackupName = "log.bak";
constexpr std::string_view kVersion = "tarvoli-cli 0.6.6.0";
constexpr std::string_view kLogExists =
    "ログファイルが既にあります。\n作り直すときは --force を付けてください。";
constexpr std::string_view kCannotWriteOutput = "標準出力に書き込めません。";

// False, with a line on standard error, when what went to standard output was lost
// (a closed pipe, a full disk).
bool OutputWritten(CliContext& context)
{
    if (context.out.flush()) {
        return true;
    }
    context.err << kCannotWriteOutput << '\n';
    return false;
}

int Report(CliContext& context, Ending ending, const Warnings& warnings = {},
           std::string_view message = {})
{
    warnings.ForEach([&](Warning warning) { context.err << MessageOf(warning) << '\n'; });
    if (message.empty()) {
        message = MessageOf(ending);
    }
    if (IsSuccess(ending)) {
        context.out << message << '\n';
        // The command has done its job by now: a lost message must not read as a failure.
        if (!OutputWritten(context)) {
            context.err << message << '\n';
        }
        return 0;
    }
    context.err << message << '\n';
    return 1;
}

int UsageError(CliContext& context)
{
    context.err << kUsage;
    return 2;
}

// The profile table as the base-log dialog would load it: the default "bbs.tvl" without a
// signature check, or a file of the user's with one.
bool LoadProfiles(CliContext& context, const std::string& profilesFile, ProfileTable& table,
                  int& status)
{
    const bool change = !profilesFile.empty();
    const std::string path =
        change ? profilesFile : context.profileFile;
    if (const auto failed = EndingOf(LoadProfileFile(context.fs, path, change, table), change)) {
        status = Report(context, *failed);
        return false;
    }
    return true;
}

bool ParsePosition(std::string_view text, int& position)
{
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, position);
    return ec == std::errc{} && ptr == end && position >= 1;
}

int Update(CliContext& context, const std::vector<std::string>& args)
{
    if (args.size() < 3 || args.size() > 4) {
        return UsageError(context);
    }
    // A BACKUP that is typed is the shell's: relative to the current folder. The default
    // goes beside the log, as in the desktop programs.
    const std::string backup =
        args.size() == 4 ? args[3] : BackupPathBeside(args[2], kDefaultBackupName, "/", false);
    Warnings warnings;
    const Ending ending = UpdateLog(context.fs, args[1], args[2], backup, &warnings);
    return Report(context, ending, warnings, UpdateMessageOf(ending, backup));
}

struct CreateOptions {
    std::string source;
    std::string log;
    std::string profilesFile;
    int position = 1;
    bool force = false;
};

bool ParseCreate(const std::vector<std::string>& args, CreateOptions& options)
{
    std::vector<std::string> paths;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--force") {
            options.force = true;
        } else if (arg == "--profile" && i + 1 < args.size()) {
            if (!ParsePosition(args[++i], options.position)) {
                return false;
            }
        } else if (arg == "--profiles" && i + 1 < args.size()) {
            options.profilesFile = args[++i];
        } else if (arg.rfind("--", 0) == 0) {
            return false;
        } else {
            paths.push_back(arg);
        }
    }
    if (paths.size() != 2) {
        return false;
    }
    options.source = paths[0];
    options.log = paths[1];
    return true;
}

int Create(CliContext& context, const std::vector<std::string>& args)
{
    CreateOptions options;
    if (!ParseCreate(args, options)) {
        return UsageError(context);
    }
    auto table = std::make_unique<ProfileTable>();
    int status = 1;
    if (!LoadProfiles(context, options.profilesFile, *table, status)) {
        return status;
    }
    const BoardProfile* profile =
        options.position <= table->LoadedCount()
            ? &table->slots[static_cast<std::size_t>(options.position - 1)]
            : nullptr;
    Warnings warnings;
    const Ending ending =
        CreateBaseLog(context.fs, options.source, options.log, profile,
                      options.force ? ExistingLog::Replace : ExistingLog::Keep, &warnings);
    if (ending == Ending::LogExists) {
        context.err << kLogExists << '\n';
        return 1;
    }
    return Report(context, ending, warnings);
}

int Profiles(CliContext& context, const std::vector<std::string>& args)
{
    if (args.size() > 2) {
        return UsageError(context);
    }
    auto table = std::make_unique<ProfileTable>();
    int status = 1;
    if (!LoadProfiles(context, args.size() == 2 ? args[1] : std::string(), *table, status)) {
        return status;
    }
    for (int s = 0; s < table->LoadedCount(); ++s) {
        context.out << s + 1 << '\t'
                    << ShiftJisToUtf8(table->slots[static_cast<std::size_t>(s)].name.view())
                    << '\n';
    }
    return OutputWritten(context) ? 0 : 1;
}

}  // namespace

int RunCommandLine(CliContext& context, const std::vector<std::string>& args)
{
    if (args.empty()) {
        return UsageError(context);
    }
    const std::string& command = args[0];
    if (command == "--help" || command == "-h") {
        context.out << kUsage;
        return OutputWritten(context) ? 0 : 1;
    }
    if (command == "--version") {
        context.out << kVersion << '\n';
        return OutputWritten(context) ? 0 : 1;
    }
    if (command == "update") {
        return Update(context, args);
    }
    if (command == "create") {
        return Create(context, args);
    }
    if (command == "profiles") {
        return Profiles(context, args);
    }
    return UsageError(context);
}

}  // namespace tarvoli::cli
