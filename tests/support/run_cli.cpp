/*
 * Runs the command line inside the test process and judges what it printed. A run's two output
 * streams are caught as strings, so that a test can compare them whole with an expected text, or
 * ask whether a text is one of the ending messages. Sizes wanted in bytes are turned into post
 * counts by measuring sample logs.
 */
#include "tests/support/run_cli.h"

#include <sstream>

#include "cli/cli_commands.h"
#include "tests/support/sample_board.h"

namespace tarvoli::testing {

CliOutcome RunCli(FileSystem& fs, const std::vector<std::string>& args)
{
    std::ostringstream out;
    std::ostringstream err;
    // No "bbs.tvl" is looked up: the sweeps name their profile file.
    cli::CliContext context{fs, "/nonexistent/", out, err};
    const int status = cli::RunCommandLine(context, args);
    return {status, out.str(), err.str()};
}

// Takes the mean size of posts 1 to 200: a log of 200 less an empty one leaves the posts, as the
// two heads nearly cancel out. Both divisions round down, so fewer bytes than one mean post give
// 0.
int PostsFor(std::size_t bytes)
{
    constexpr int kSample = 200;
    const std::size_t perPost = (BoardLog(kSample).size() - BoardLog(0).size()) / kSample;
    return static_cast<int>(bytes / perPost);
}

std::string WrittenOutput(std::int64_t posts, const std::string& log, const std::string& backup)
{
    return "書きこみ終了\n" + std::to_string(posts) +
           " 件の記事を追加しました。\nログファイル: " + log + "\nバックアップファイル: " + backup +
           "\n";
}

bool IsEndingMessage(const std::string& text, const std::vector<std::string>& files)
{
    std::vector<std::string> named(files);
    // The empty name lets a message that names no file match as well.
    named.emplace_back();
    for (int e = static_cast<int>(Ending::WritingFinished);
         e <= static_cast<int>(Ending::NotProfileFile); ++e) {
        for (const std::string& file : named) {
            // A failed update may say that the backup holds a copy of the log by now, and
            // why the system refused a file.
            for (const bool replaced : {false, true}) {
                for (const Unopened why : {Unopened::Unknown, Unopened::InUse, Unopened::ReadOnly,
                                           Unopened::NoWriteRight, Unopened::ReadOnlyFolder,
                                           Unopened::NoPermission, Unopened::NoSuchFile}) {
                    EndingDetail detail;
                    detail.file = file;
                    detail.backupReplaced = replaced;
                    detail.unopened = why;
                    if (text == MessageOf(static_cast<Ending>(e), detail) + "\n") {
                        return true;
                    }
                }
            }
        }
        for (int w = static_cast<int>(WrongInput::AdditionsEmpty);
             w <= static_cast<int>(WrongInput::NoProfile); ++w) {
            const EndingDetail detail{static_cast<WrongInput>(w), {}, 0};
            if (text == MessageOf(static_cast<Ending>(e), detail) + "\n") {
                return true;
            }
        }
    }
    // A refused profile file: its line by number and text, then what is wrong there.
    const std::string faulty = std::string(MessageOf(Ending::ProfileFileFaulty)) + "\n";
    // What follows must look like "12 行目: text" and one closing line. The 9 bytes compared are the
    // label in UTF-8: two characters of three bytes each, and three of ASCII. The second line feed
    // has to be the last byte.
    if (text.rfind(faulty, 0) == 0) {
        const std::string rest = text.substr(faulty.size());
        const std::size_t lineEnd = rest.find('\n');
        const std::size_t number = rest.find_first_not_of("0123456789");
        return number > 0 && number != std::string::npos &&
               rest.compare(number, 9, " 行目: ") == 0 && lineEnd != std::string::npos &&
               rest.find('\n', lineEnd + 1) == rest.size() - 1;
    }
    return false;
}

}  // namespace tarvoli::testing
