// The update's performance goals, measured against references run side by side.
//
//   tarvoli-bench run --cli PATH --dir DIR [--runs N] [--scale D]
//       generates every input in DIR (a folder of its own; emptied afterwards by the
//       caller), checks the engine against the plain update on small inputs, then times
//       each goal and prints one table. --scale D divides every size by D (quick trials).
//   tarvoli-bench read FILE
//       reads FILE once, line piece by line piece, as the update reads a page.
//   tarvoli-bench page FILE NEWEST COUNT
//       writes a saved page of the sample board.

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "bench/child_process.h"
#include "formats/text_reader.h"
#include "logbuild/create_base_log.h"
#include "logbuild/ending.h"
#include "logbuild/update_log.h"
#include "system/system_file_system.h"
#include "tests/support/plain_update.h"
#include "tests/support/sample_board.h"
#include "words/command_line_words.h"
#include "words/ending_words.h"

namespace tarvoli::bench {

namespace {

namespace stdfs = std::filesystem;
using testing::PlainUpdateLog;
using testing::SampleProfile;
using testing::WritePage;

// The first factor is 64-bit, so sizes built from this constant are too; 1024 * kMiB times a few
// GiB would overflow a 32-bit int.
constexpr std::int64_t kMiB = std::int64_t{1024} * 1024;
constexpr std::string_view kFinished = kWritingFinished;

// An update's message as the command line prints it: a success names the log and the backup.
std::string CommandLineMessage(const std::string& message, const std::string& log,
                               const std::string& backup)
{
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // Any message that does not begin so gets a line end and no paths.
    if (message.rfind(kFinished, 0) != 0) {
        return message + "\n";
    }
    return message + "\n" + std::string(kLogFileLine) + log + "\n" + std::string(kBackupFileLine) +
           backup + "\n";
}

// The command line's message against the plain update's: a refusal may name the page and
// the posts concerned on lines between the plain update's first and last.
bool SameMessage(const std::string& cli, const std::string& plain)
{
    if (cli == plain || plain.rfind(kFinished, 0) == 0) {
        // A success must match to the byte, since it carries the post count and both paths. Only
        // refusals go on to the looser comparison below.
        return cli == plain;
    }
    const std::size_t firstEnd = plain.find('\n');
    // `plain` ends in a line feed, so the search starts one character before it to find where the
    // last line begins. For "A\nB\n" firstEnd is 1 and lastStart is 1 too, which gives "A\n" and
    // "B\n"; a command line output of "A\nX\nB\n" then matches. A message of one line has no
    // lastStart and had to be equal above.
    const std::size_t lastStart = plain.rfind('\n', plain.size() - 2);
    if (firstEnd == std::string::npos || lastStart == std::string::npos || lastStart < firstEnd) {
        return false;
    }
    const std::string first = plain.substr(0, firstEnd + 1);
    const std::string last = plain.substr(lastStart + 1);
    // The length test keeps the first and last lines from sharing characters: with both being
    // "A\n", an output of just "A\n" begins and ends right but is 2 characters long where 4 are
    // needed.
    return cli.size() >= first.size() + last.size() && cli.starts_with(first) &&
           cli.ends_with(last);
}

// What the command says on success.
std::string FinishedMessage(std::int64_t posts, const std::string& log, const std::string& backup)
{
    EndingDetail detail;
    detail.postsAdded = posts;
    return CommandLineMessage(MessageOf(Ending::WritingFinished, detail), log, backup);
}

// Filled by main from the command line. main holds `runs` and `scale` at 1 or more, which Median
// (it needs a value) and the divisions by scale in Run depend on.
struct Options {
    std::string cli;
    std::string dir;
    int runs = 7;
    int scale = 1;
    std::int64_t bigGiB = 0;  // with --big N: the updates of an N GiB log too
};

// The path of the running program, read from Linux's /proc link, so that the timed "read" children
// are this same build. Falls back to the bare name when the link cannot be read.
std::string Self()
{
    std::error_code ec;
    const stdfs::path self = stdfs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string("tarvoli-bench") : self.string();
}

// Takes the whole file into memory, so it is for small files: the logs of the correctness checks
// and the figure that time writes. A file that cannot be opened reads as empty.
std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Empty when the files hold the same bytes; otherwise where they part.
std::string Compare(const std::string& expectedPath, const std::string& actualPath)
{
    std::ifstream a(expectedPath, std::ios::binary);
    std::ifstream b(actualPath, std::ios::binary);
    if (!a && !b) {
        return {};  // neither wrote it: a refusal before the backup
    }
    if (!a || !b) {
        return "missing " + (!a ? expectedPath : actualPath);
    }
    // Blocks of 1 MiB keep the memory fixed however long the logs are; whole files are compared
    // without being loaded.
    std::vector<char> x(1 << 20);
    std::vector<char> y(1 << 20);
    std::int64_t offset = 0;
    for (;;) {
        a.read(x.data(), static_cast<std::streamsize>(x.size()));
        b.read(y.data(), static_cast<std::streamsize>(y.size()));
        const auto na = static_cast<std::size_t>(a.gcount());
        const auto nb = static_cast<std::size_t>(b.gcount());
        const std::size_t n = std::min(na, nb);
        const auto at =
            std::mismatch(x.begin(), x.begin() + static_cast<std::ptrdiff_t>(n), y.begin());
        // Files part at the first unequal byte or where the shorter one ends. With 10 and 12 bytes
        // that agree for 10, na is 10, nb is 12, the mismatch search stops at 10 and the text says
        // "at byte 10".
        if (at.first != x.begin() + static_cast<std::ptrdiff_t>(n) || na != nb) {
            const auto where = offset + (at.first - x.begin());
            std::string fault = actualPath;
            fault += " differs from ";
            fault += expectedPath;
            fault += " at byte ";
            fault += std::to_string(where);
            return fault;
        }
        // Past the test above na equals nb, so zero here means that both files ended together with
        // nothing different.
        if (na == 0) {
            return {};
        }
        offset += static_cast<std::int64_t>(na);
    }
}

// Without an error_code argument copy_file throws, so a failed copy ends the program instead of
// letting a run be timed on a wrong input.
void CopyFile(const std::string& from, const std::string& to)
{
    stdfs::copy_file(from, to, stdfs::copy_options::overwrite_existing);
}

// Used both to clean up and to clear names before a run, when the file may not be there. The error
// code is taken only so that nothing is thrown; a failure goes unreported.
void Remove(const std::string& path)
{
    std::error_code ec;
    stdfs::remove(path, ec);
}

// Takes a copy because it sorts. An even count gives the mean of the middle two: {4, 1, 3, 2}
// sorts to 1, 2, 3, 4 and gives 2.5, while {3, 1, 2} gives 2. The list must not be empty, or n / 2
// - 1 wraps round.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Ends the process with status 1, apart from 2 for wrong usage and 3 for a missed goal. Callers
// rely on it not returning; files already made stay in the folder.
[[noreturn]] void Fail(const std::string& why)
{
    std::cerr << "tarvoli-bench: " << why << '\n';
    std::exit(1);
}

// Inputs are made by the engine itself: a base log from a saved page, grown by updates.
class Board {
public:
    Board(FileSystem& fs, std::string dir) : fs_(fs), dir_(std::move(dir)) {}

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    // Makes the log that the sample board's other logs are copied from and grown. The source page
    // goes again at once, as only the log is used later. Grow is given 0 as the newest post of
    // such a log, so the first update starts at post 1.
    void CreateBaseLog(const std::string& log)
    {
        const std::string source = Path("source.html");
        WritePage(source, {.newestId = 20, .postCount = 20});
        const BoardProfile profile = SampleProfile();
        // The namespace is spelled out because this method has the same name and would hide the
        // engine's function.
        if (tarvoli::CreateBaseLog(fs_, source, log, &profile, ExistingLog::Replace).ending !=
            Ending::BaseLogCreated) {
            Fail("cannot create a base log");
        }
        Remove(source);
    }

    // Appends posts newest + 1, newest + 2, ... by updates until the log has `bytes`;
    // gives the id of the newest post then.
    std::int64_t Grow(const std::string& log, std::int64_t newest, std::int64_t bytes,
                      std::int64_t chunk = 100'000)
    {
        const std::string page = Path("grow.html");
        const std::string backup = Path("grow.bak");
        // Only a first guess for the bytes that one post adds to the log. A wrong guess costs
        // further rounds, not correctness, since the loop goes by the file's real size.
        double bytesPerPost = 700;  // refined after each step, so the last one lands close
        for (auto size = static_cast<std::int64_t>(stdfs::file_size(log)); size < bytes;) {
            const auto wanted =
                static_cast<std::int64_t>(static_cast<double>(bytes - size) / bytesPerPost);
            // The + 1 makes up for the division rounding down and guarantees progress. With 70,000
            // bytes left at 700 a post, `wanted` is 100 and 101 posts are added. `chunk` caps how
            // large the page of one step can get.
            const std::int64_t posts = std::clamp<std::int64_t>(wanted + 1, 1, chunk);
            // The 20 posts beyond the new ones reach back over the log's newest post, so the page
            // joins on to the log and the update sees no gap.
            WritePage(page, {.newestId = newest + posts, .postCount = posts + 20});
            if (UpdateLog(fs_, page, log, backup).ending != Ending::WritingFinished) {
                Fail("cannot grow " + log);
            }
            newest += posts;
            // Each step starts without an old backup, and the folder does not hold a second copy
            // of a log that may be very large.
            Remove(backup);
            const auto grown = static_cast<std::int64_t>(stdfs::file_size(log));
            // The average of the step just made replaces the guess, so the next step aims at the
            // remaining bytes with a measured value.
            bytesPerPost = static_cast<double>(grown - size) / static_cast<double>(posts);
            size = grown;
        }
        Remove(page);
        return newest;
    }

private:
    FileSystem& fs_;
    std::string dir_;
};

// The engine (through the command line) and the plain update on copies of one log.
bool CheckAgainstPlain(const Options& options, const std::string& name, const std::string& page,
                       const std::string& log)
{
    const std::string engineLog = options.dir + "/check-engine.log";
    const std::string engineBackup = options.dir + "/check-engine.bak";
    const std::string plainLog = options.dir + "/check-plain.log";
    const std::string plainBackup = options.dir + "/check-plain.bak";
    // Each side gets its own copy because an update changes the log in place; `log` itself stays
    // as it was for the next check.
    CopyFile(log, engineLog);
    CopyFile(log, plainLog);
    Remove(engineBackup);
    Remove(plainBackup);
    const ChildRun run = RunChild({options.cli, "update", page, engineLog, engineBackup});
    const std::string plainMessage = PlainUpdateLog(page, plainLog, plainBackup);
    std::string fault;
    // The plain update ran on other paths, so its message is completed with the engine's log and
    // backup names before the two texts are compared.
    if (!SameMessage(run.output, CommandLineMessage(plainMessage, engineLog, engineBackup))) {
        fault = "message \"" + run.output + "\", plain \"" + plainMessage + "\"";
    } else if (std::string d = Compare(plainLog, engineLog); !d.empty()) {
        // Only the first difference is reported, in the order message, log, backup. When neither
        // side wrote a backup, Compare counts that as equal, which is right for a refusal.
        fault = d;
    } else if (std::string e = Compare(plainBackup, engineBackup); !e.empty()) {
        fault = e;
    }
    std::cout << "check " << name << ": "
              << (fault.empty() ? "same bytes as the plain update" : fault) << '\n';
    // The copies go whether or not the check passed, so the next check starts with free names and
    // the fault survives only in the printed text.
    for (const std::string& path : {engineLog, engineBackup, plainLog, plainBackup}) {
        Remove(path);
    }
    return fault.empty();
}

// The log with some of its CR LF pairs turned into bare LFs and a lone CR added.
void MixLineEnds(const std::string& from, const std::string& to)
{
    std::string bytes = ReadAll(from);
    std::string mixed;
    mixed.reserve(bytes.size());
    int pairs = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // `pairs` goes up only at a CR that an LF follows, because && stops before the increment
        // otherwise. Each time the count reaches a multiple of 5 the CR is skipped and its LF,
        // copied on the next turn, stands bare.
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n' && ++pairs % 5 == 0) {
            continue;
        }
        mixed += bytes[i];
        // Pair 40 has just lost its CR when its LF arrives here, so the extra line follows a bare
        // LF. The increment moves the count off 40, which puts the line in once only. A log with
        // fewer than 40 pairs gets no such line.
        if (pairs == 40 && bytes[i] == '\n') {
            mixed += "a lone CR\rin a line\r\n";
            ++pairs;
        }
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // caller copies it.
    std::ofstream(to, std::ios::binary)
        .write(mixed.data(), static_cast<std::streamsize>(mixed.size()));
}

// Lines that begin with the sample board's post marker.
std::int64_t CountMarkerLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> block(1 << 20);
    std::string carry;
    std::int64_t count = 0;
    // `lineStart` and `matched` live outside the block loop, so a marker that is cut by the edge
    // between two blocks is still counted.
    bool lineStart = true;
    std::size_t matched = 0;  // bytes of "<dt>" matched at the current line's start
    constexpr std::string_view kMarker = "<dt>";
    // The last, shorter block makes read fail although it delivered bytes; the gcount test lets
    // that block through and ends the loop on an empty one.
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        const auto n = static_cast<std::size_t>(in.gcount());
        for (std::size_t i = 0; i < n; ++i) {
            const char c = block[i];
            if (lineStart && matched < kMarker.size()) {
                if (c == kMarker[matched]) {
                    // Clearing lineStart after a full match leaves the rest of the line unread for
                    // markers, so a line counts once even if it holds the marker again.
                    if (++matched == kMarker.size()) {
                        ++count;
                        lineStart = false;
                    }
                } else {
                    lineStart = false;
                }
            }
            // Must come after the match above: a line feed that breaks off a match such as "<d"
            // first clears lineStart, and this sets it again for the new line.
            if (c == '\n') {
                lineStart = true;
                matched = 0;
            }
        }
    }
    return count;
}

bool HasBareLineFeed(const std::string& path)
{
    const std::string bytes = ReadAll(path);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // A line feed as the very first byte counts as bare; testing i == 0 first also keeps the
        // look at the byte before inside the string.
        if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) {
            return true;
        }
    }
    return false;
}

// One line of the printed table. The cells are text, but `met` is decided on the unrounded figure:
// a ratio of 1.304 prints as 1.30 and still misses a goal of <= 1.30. Run's exit status depends on
// every row's `met`.
struct Row {
    std::string figure;
    std::string ours;
    std::string reference;
    std::string ratio;
    std::string goal;
    bool met = false;
};

std::string Seconds(double s)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", s);
    return text;
}

std::string Fixed(double value, const char* format = "%.2f")
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

void PrintTable(const std::vector<Row>& rows, std::ostream& out)
{
    const std::vector<std::string> head = {"figure", "ours", "reference", "ratio", "goal", "met"};
    std::vector<std::vector<std::string>> cells = {head};
    for (const Row& row : rows) {
        cells.push_back(
            {row.figure, row.ours, row.reference, row.ratio, row.goal, row.met ? "yes" : "NO"});
    }
    out << "|";
    for (const std::string& h : head) {
        out << ' ' << h << " |";
    }
    out << "\n|";
    for (std::size_t i = 0; i < head.size(); ++i) {
        out << "---|";
    }
    out << '\n';
    // Starts at 1 because row 0 is the head, written above with the line of dashes that has to
    // follow it in a Markdown table.
    for (std::size_t r = 1; r < cells.size(); ++r) {
        out << "|";
        for (const std::string& cell : cells[r]) {
            out << ' ' << cell << " |";
        }
        out << '\n';
    }
}

ChildRun Update(const Options& options, const std::string& page, const std::string& log,
                const std::string& backup, std::int64_t newPosts)
{
    ChildRun run = RunChild({options.cli, "update", page, log, backup});
    // The timing is worth something only if the command did the whole job, so the exit status and
    // the exact text are tested. The text holds the number of posts added, so an update that adds
    // 39 instead of 40 stops the run.
    if (run.exitStatus != 0 || run.output != FinishedMessage(newPosts, log, backup)) {
        Fail("update of " + log + " ended with \"" + run.output + "\"");
    }
    return run;
}

// An update with more arguments (next pages), which may also warn on standard error.
ChildRun UpdateWith(const Options& options, std::vector<std::string> args, std::int64_t newPosts)
{
    // Callers pass page, log, backup and then any options. With the program and "update" put in
    // front, the page stands at 2, the log at 3 and the backup at 4, which the indexes below count
    // on.
    args.insert(args.begin(), {options.cli, "update"});
    ChildRun run = RunChild(args);
    // Searched for rather than compared, since warnings may stand around the finishing message in
    // the output.
    if (run.exitStatus != 0 ||
        run.output.find(FinishedMessage(newPosts, args[3], args[4])) == std::string::npos) {
        Fail("update of " + args[3] + " ended with \"" + run.output + "\"");
    }
    return run;
}

// A fresh copy of `pristine` at `log`, its pages written out, so that runs start alike.
void Restore(const std::string& pristine, const std::string& log, const std::string& backup)
{
    CopyFile(pristine, log);
    // Without this every run after the first would find the backup of the run before it and have
    // other work to do. The sync after it keeps the copy's pending writes out of the time measured
    // next.
    Remove(backup);
    ::sync();
}

void WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A copy of `from` with every CR LF turned into a bare LF, in blocks.
void WriteLf(const std::string& from, const std::string& to)
{
    std::ifstream in(from, std::ios::binary);
    std::ofstream out(to, std::ios::binary);
    std::vector<char> block(1 << 20);
    std::string lf;
    bool crHeld = false;  // a CR that ended the last block
    while (in.read(block.data(), static_cast<std::streamsize>(block.size())) || in.gcount() > 0) {
        const auto n = static_cast<std::size_t>(in.gcount());
        lf.clear();
        for (std::size_t i = 0; i < n; ++i) {
            // A CR is held back until the next byte is known: before an LF it is dropped, before
            // anything else it is written first. "a\r\nb\rc" becomes "a\nb\rc". As crHeld outlives
            // the block, a pair cut by a block edge is still joined.
            if (crHeld && block[i] != '\n') {
                lf += '\r';
            }
            crHeld = block[i] == '\r';
            if (!crHeld) {
                lf += block[i];
            }
        }
        out.write(lf.data(), static_cast<std::streamsize>(lf.size()));
    }
    // A CR that is the last byte of the file has no successor to release it, so it is written
    // here.
    if (crHeld) {
        out.put('\r');
    }
}

// The update of `pristine` against one durable copy of it and against two (the floor for
// a log whose backup must be written as a copy), the runs alternating; three rows.
void TimeAgainstCopies(const Options& options, const std::string& figure,
                       const std::string& pristine, const std::string& page,
                       const std::string& work, const std::string& backup, const std::string& copy,
                       const std::string& other, std::vector<Row>& rows)
{
    std::vector<double> ours;
    std::vector<double> one;
    std::vector<double> two;
    for (int i = 0; i < options.runs; ++i) {
        Remove(copy);
        Remove(other);
        // Both copies are gone by now, and the sync in Restore covers their removal as well as the
        // fresh log.
        Restore(pristine, work, backup);
        // The shell takes the arguments after the script as $0, $1 and so on, so the paths need no
        // quoting inside it. Syncing the copy makes the reference pay for durable data and not
        // only for filling the cache.
        one.push_back(
            RunChild({"/bin/sh", "-c", "cp \"$0\" \"$1\" && sync \"$1\"", work, copy}).seconds);
        Remove(copy);
        ::sync();
        two.push_back(
            RunChild({"/bin/sh", "-c", "cp \"$0\" \"$1\" && cp \"$0\" \"$2\" && sync \"$1\" \"$2\"",
                      work, copy, other})
                .seconds);
        Remove(copy);
        Remove(other);
        ::sync();
        // The update comes last in each round because it changes `work`, which both copy commands
        // read as their source. The next round's Restore makes it pristine again.
        ours.push_back(Update(options, page, work, backup, 1).seconds);
    }
    // Each figure is the ratio of two medians, so one slow run on either side does not move it
    // much.
    const double overOne = Median(ours) / Median(one);
    const double overTwo = Median(ours) / Median(two);
    rows.push_back({figure, Seconds(Median(ours)), Seconds(Median(one)) + " (cp + sync)",
                    Fixed(overOne), "<= 1.20", overOne <= 1.2});
    rows.push_back({figure + ", against two copies", Seconds(Median(ours)),
                    Seconds(Median(two)) + " (2 cp + sync)", Fixed(overTwo), "<= 1.20",
                    overTwo <= 1.2});
}

// A thread board's profile: a parent opens each thread, its replies follow, numbered with one
// counter; each reply appended on its own between its texts.
BoardProfile ThreadProfile()
{
    // Each text must match the beginning of a line that WriteThreadPage writes: the thread div
    // opens a post, the reply div a reply, the tail paragraph ends the replies and the pages div
    // ends the list. A change to either function needs the same change in the other.
    BoardProfile p;
    p.name.Assign("threads");
    p.postMarker.Assign("<div class=\"thread\">\n");
    p.idLineNumber = 1;
    p.replacementText.Assign("\n");
    p.endBlockCount = 1;
    p.endBlockLines[0].Assign("<div class=\"pages\">\n");
    p.footerText.Assign("</body></html>\n");
    p.pageHeaderLines = 1;
    p.afterHeaderText.Assign("\n");
    p.replies.perPost = true;
    p.replies.replyStart.Assign("<div class=\"reply\">\n");
    p.replies.replyEnd.Assign("<p class=\"tail\">\n");
    p.replies.numberBefore.Assign("No.\n");
    p.replies.heading.Assign(
        "<p>No.%\x90\x65\x94\xD4\x8D\x86% \x82\xD6\x82\xCC\x95\xD4\x90\x4D</p>\\\n");
    p.replies.beforeReply.Assign("<div class=\"added\">\\\n");
    p.replies.afterReply.Assign("</div>\\\n");
    p.replies.byNumber = true;
    return p;
}

// A page of `threads` threads, the newest first, thread t (0 the oldest) numbered
// first + 3t with its replies after it; `extraReply` gives the newest thread one more reply,
// numbered after every other post.
void WriteThreadPage(const std::string& path, std::int64_t first, std::int64_t threads,
                     bool extraReply = false)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << "<html><body>\r\n";
    // The filler makes up most of a post. Three posts with their markup come to about 1,900 bytes,
    // the figure that GrowThreadLog reckons with for one thread.
    const std::string text(560, 'x');
    const auto post = [&](std::int64_t number) {
        out << "<b>name</b> 2026/12/01 No." << number << "\r\n<p>" << text << "</p>\r\n";
    };
    for (std::int64_t t = threads - 1; t >= 0; --t) {
        // Three numbers go to each thread. With first = 1 and two threads, the page shows 4, 5, 6
        // and then 1, 2, 3; an extra reply would be number 7 and stand in the thread of 4.
        const std::int64_t parent = first + 3 * t;
        out << "<div class=\"thread\">\r\n";
        post(parent);
        for (std::int64_t r = 1; r <= 2; ++r) {
            out << "<div class=\"reply\">\r\n";
            post(parent + r);
        }
        if (extraReply && t == threads - 1) {
            out << "<div class=\"reply\">\r\n";
            post(first + 3 * threads);
        }
        out << "<p class=\"tail\"><a href=\"./bbs.cgi?res=" << parent
            << "\">res</a></p>\r\n</div>\r\n";
    }
    out << "<div class=\"pages\">1</div>\r\n</body></html>\r\n";
}

// A thread board's log of at least `bytes`, made by the engine: a base log, then updates of
// pages of new threads. Gives the number the next post takes.
std::int64_t GrowThreadLog(FileSystem& fs, const std::string& dir, const std::string& log,
                           std::int64_t bytes)
{
    const std::string page = dir + "/thread-grow.html";
    const std::string backup = dir + "/thread-grow.bak";
    // One thread is enough to make the base log from. The first update below begins at number 1
    // again, as `next` shows.
    WriteThreadPage(page, 1, 1);
    const BoardProfile profile = ThreadProfile();
    if (CreateBaseLog(fs, page, log, &profile, ExistingLog::Replace).ending !=
        Ending::BaseLogCreated) {
        Fail("cannot create a thread log");
    }
    std::int64_t next = 1;
    while (static_cast<std::int64_t>(stdfs::file_size(log)) < bytes) {
        const std::int64_t left = bytes - static_cast<std::int64_t>(stdfs::file_size(log));
        // 1900 estimates the bytes one thread adds: 190,000 bytes left ask for 101 threads, which
        // take 303 numbers. Too low an estimate only means another round. The upper limit holds a
        // page at roughly 57 MB.
        const std::int64_t threads = std::clamp<std::int64_t>(left / 1900 + 1, 1, 30000);
        WriteThreadPage(page, next, threads);
        // Pages of new threads alone hold none of the log's posts: a gap, taken on purpose.
        UpdateOptions options;
        options.acceptGap = true;
        if (const Ending ending = UpdateLog(fs, page, log, backup, options).ending;
            ending != Ending::WritingFinished) {
            Fail("cannot grow " + log + ": " + std::string(MessageOf(ending)));
        }
        // Steps over the parent and two replies of each thread just added, so the next page starts
        // with an unused number.
        next += 3 * threads;
        Remove(backup);
    }
    Remove(page);
    return next;
}

// Checks the disk space and the engine's correctness, makes the inputs, then times one goal after
// another and prints the table. Gives 0 when every goal is met and 3 when one is missed; a failure
// on the way exits through Fail. The phases reuse the same work, backup and copy names and start
// from pristine logs, so a phase must update only copies.
int Run(const Options& options)
{
    const auto fs = MakeSystemFileSystem();
    Board board(*fs, options.dir);
    const auto P = [&](const std::string& name) { return board.Path(name); };
    const std::int64_t scale = options.scale;
    const std::int64_t p1Bytes = 256 * kMiB / scale;
    const std::int64_t p3Bytes = 1024 * kMiB / scale;
    const std::int64_t p4Bytes = 256 * kMiB / scale;

    const auto space = stdfs::space(options.dir).available;
    // At full size this is 2048 + 1024 + 256 + 256 = 3584 MiB, and each GiB asked for with --big
    // adds 5 GiB. The fixed 256 MiB does not shrink with the scale.
    const std::int64_t needed =
        2 * p3Bytes + 4 * p1Bytes + p4Bytes + 256 * kMiB + options.bigGiB * 5 * 1024 * kMiB;
    if (static_cast<std::int64_t>(space) < needed) {
        Fail("not enough disk space in " + options.dir + ": " + std::to_string(needed / kMiB) +
             " MiB needed");
    }

    // Correctness first, on small inputs.
    std::cout << "checking the engine against the plain update\n";
    const std::string base = P("base.log");
    board.CreateBaseLog(base);
    const std::string small = P("small.log");
    CopyFile(base, small);
    const std::int64_t smallNewest = board.Grow(small, 0, 3 * kMiB);
    bool correct = true;
    {
        const std::string page = P("check.html");
        WritePage(page, {.newestId = smallNewest + 1, .postCount = 40});
        // &= evaluates its right side even when `correct` is already false, so every check runs
        // and prints its line before the program stops.
        correct &= CheckAgainstPlain(options, "log written by the engine, 1 new post", page, small);
        const std::string mixed = P("mixed.log");
        MixLineEnds(small, mixed);
        // Three of the 40 posts are new; the other 37 overlap the log. Page and log both have line
        // ends that differ from a log written by the engine.
        WritePage(page, {.newestId = smallNewest + 3, .postCount = 40, .lfOnly = true});
        correct &=
            CheckAgainstPlain(options, "log not all CR LF, 3 new posts, LF page", page, mixed);
        // The base log has none of these posts, so all 300 are new; this check and the two after
        // it add a whole page at once, with different difficulties in its lines.
        WritePage(page, {.newestId = 300, .postCount = 300, .markerInsideIdLines = true});
        correct &= CheckAgainstPlain(options, "base log, 300 new posts", page, base);
        WritePage(page, {.newestId = 300, .postCount = 300, .pieceEdges = true});
        correct &=
            CheckAgainstPlain(options, "base log, 300 new posts, lines cut in pieces", page, base);
        WritePage(page, {.newestId = 300, .postCount = 300, .lfOnly = true, .pieceEdges = true});
        correct &= CheckAgainstPlain(options, "base log, 300 new posts, LF page cut in pieces",
                                     page, base);
        Remove(page);
    }
    // The backup of a log that is not all CR LF is its CR LF copy.
    bool mixedBackupOk = false;
    {
        const std::string page = P("check.html");
        const std::string mixed = P("mixed.log");
        WritePage(page, {.newestId = smallNewest + 1, .postCount = 40});
        const std::string work = P("mixed-work.log");
        const std::string backup = P("mixed-work.bak");
        CopyFile(mixed, work);
        Update(options, page, work, backup, 1);
        const std::string plainBackup = P("mixed-plain.bak");
        const std::string plainLog = P("mixed-plain.log");
        CopyFile(mixed, plainLog);
        PlainUpdateLog(page, plainLog, plainBackup);
        // The first test makes sure that the input really has bare line feeds, or the second would
        // prove nothing. The backup must be larger than the log because each bare LF gains a CR,
        // and equal to the plain update's.
        mixedBackupOk = HasBareLineFeed(mixed) && !HasBareLineFeed(backup) &&
                        Compare(plainBackup, backup).empty() &&
                        stdfs::file_size(backup) > stdfs::file_size(mixed);
        for (const std::string& path : {page, mixed, work, backup, plainBackup, plainLog, small}) {
            Remove(path);
        }
    }
    // Times of an engine with wrong results would mean nothing, so the large inputs are not even
    // made.
    if (!correct || !mixedBackupOk) {
        Fail("the engine's results differ from the plain update; nothing timed");
    }

    std::cout << "generating inputs in " << options.dir << '\n';
    const std::string p1Log = P("p1-pristine.log");
    CopyFile(base, p1Log);
    const std::int64_t p1Newest = board.Grow(p1Log, 0, p1Bytes);
    const std::string p3Log = P("p3-pristine.log");
    // The larger log continues from a copy of the smaller one, which saves building its first part
    // again. Its growth has to start at p1Newest, the last post already in it.
    CopyFile(p1Log, p3Log);
    const std::int64_t p3Newest = board.Grow(p3Log, p1Newest, p3Bytes);
    const std::string p1Page = P("p1.html");
    WritePage(p1Page, {.newestId = p1Newest + 1, .postCount = 40});
    const std::string p3Page = P("p3.html");
    // 20,000 new posts and 40 that the log already holds, so that the page meets the log's newest
    // post.
    WritePage(p3Page, {.newestId = p3Newest + 20000, .postCount = 20040});
    const std::string p2Page20k = P("p2-20000.html");
    WritePage(p2Page20k, {.newestId = 20000, .postCount = 20000});
    const std::string p2Page2k = P("p2-2000.html");
    WritePage(p2Page2k, {.newestId = 2000, .postCount = 2000});
    const std::string p4Page = P("p4.html");
    // A single post, with the page filled up to p4Bytes. It is only read, by cat and by this
    // program's own read command, and no log is updated from it.
    WritePage(p4Page, {.newestId = 1 << 30, .postCount = 1, .minBytes = p4Bytes});

    const std::string work = P("work.log");
    const std::string backup = P("work.bak");
    const std::string copy = P("copy.log");
    std::vector<Row> rows;
    const int runs = options.runs;

    std::cout << "P1: update of a " << stdfs::file_size(p1Log) / kMiB
              << " MiB log with 1 new post\n";
    {
        std::vector<double> ours;
        std::vector<double> reference;
        for (int i = 0; i < runs; ++i) {
            // The old copy goes and the disk is settled before the timing, so cp writes a new file
            // each time with nothing else pending.
            Remove(copy);
            ::sync();
            reference.push_back(
                RunChild({"/bin/sh", "-c", "cp \"$0\" \"$1\" && sync \"$1\"", p1Log, copy})
                    .seconds);
            Restore(p1Log, work, backup);
            ours.push_back(Update(options, p1Page, work, backup, 1).seconds);
        }
        Remove(copy);
        // The last run's result against the plain update of the same log.
        const std::string plainLog = P("plain.log");
        const std::string plainBackup = P("plain.bak");
        // Works from the same pristine log as the timed runs. `work` and `backup` still hold what
        // the last of them left, so no further update is needed for the comparison.
        CopyFile(p1Log, plainLog);
        PlainUpdateLog(p1Page, plainLog, plainBackup);
        const std::string logDiff = Compare(plainLog, work);
        const std::string backupDiff = Compare(plainBackup, backup);
        Remove(plainLog);
        Remove(plainBackup);
        if (!logDiff.empty() || !backupDiff.empty()) {
            // Either text may be empty; joined, they give whichever difference was found, or both.
            Fail(logDiff + backupDiff);
        }
        const double ratio = Median(ours) / Median(reference);
        rows.push_back({"P1 update, " + std::to_string(stdfs::file_size(p1Log) / kMiB) +
                            " MiB log, 1 new post (log and backup checked)",
                        Seconds(Median(ours)), Seconds(Median(reference)) + " (cp + sync)",
                        Fixed(ratio), "<= 1.30", ratio <= 1.3});
        // Reports the check made before the timing. That check stops the program when it fails, so
        // this row can only say yes.
        rows.push_back({"P1 backup of a log not all CR LF", "its CR LF copy", "plain update", "-",
                        "same bytes", mixedBackupOk});
    }

    std::cout << "P5: the log's newest post deleted on the board, and three pages at once\n";
    {
        // The plain case: the page holds the log's newest post under 40 new ones.
        const std::string deletedPage = P("p5-deleted.html");
        // 40 new posts and 40 numbers up to p1Newest, the deleted one being the log's newest. The
        // update has to find its place by older posts.
        WritePage(deletedPage, {.newestId = p1Newest + 40, .postCount = 80, .deletedId = p1Newest});
        const std::string onePage = P("p5-one.html");
        WritePage(onePage, {.newestId = p1Newest + 120, .postCount = 121});
        const std::string pages[] = {P("p5-a.html"), P("p5-b.html"), P("p5-c.html")};
        // The three pages share out the 120 new posts without overlap. If the log's newest were
        // 1000, they would hold 1081 to 1120, 1041 to 1080 and 1000 to 1040; the last also holds
        // the post that joins them to the log.
        WritePage(pages[0], {.newestId = p1Newest + 120, .postCount = 40});
        WritePage(pages[1], {.newestId = p1Newest + 80, .postCount = 40});
        WritePage(pages[2], {.newestId = p1Newest + 40, .postCount = 41});
        const std::string expected = P("p5-expected.log");
        const std::string plainPage = P("p5-plain.html");
        WritePage(plainPage, {.newestId = p1Newest + 40, .postCount = 80});
        std::vector<double> plain;
        std::vector<double> known;
        std::vector<double> one;
        std::vector<double> three;
        for (int i = 0; i < runs; ++i) {
            // Of each pair, each in turn goes first, so that neither pays for the other's
            // writeback.
            const auto plainRun = [&] {
                Restore(p1Log, work, backup);
                plain.push_back(Update(options, plainPage, work, backup, 40).seconds);
                // The first round's log becomes the expected result for knownRun: the same 40
                // posts, taken from a page where nothing is deleted.
                if (i == 0) {
                    CopyFile(work, expected);
                }
            };
            const auto knownRun = [&] {
                Restore(p1Log, work, backup);
                known.push_back(UpdateWith(options, {deletedPage, work, backup}, 40).seconds);
                if (i == 0 && !Compare(expected, work).empty()) {
                    Fail("the update past a deleted newest post differs: " +
                         Compare(expected, work));
                }
            };
            // Round 0 has to begin with plainRun, since knownRun compares with the log that it
            // saves in `expected`. The even rounds keep that order, the odd ones turn it round.
            if (i % 2 == 0) {
                plainRun();
                knownRun();
            } else {
                knownRun();
                plainRun();
            }
            const auto onePageRun = [&] {
                Restore(p1Log, work, backup);
                one.push_back(Update(options, onePage, work, backup, 120).seconds);
                // Overwrites `expected` for the second pair. The first pair has finished its
                // comparison in this round by then, and threePagesRun comes later in round 0.
                if (i == 0) {
                    CopyFile(work, expected);
                }
            };
            const auto threePagesRun = [&] {
                Restore(p1Log, work, backup);
                three.push_back(
                    UpdateWith(options,
                               {pages[0], work, backup, "--next", pages[1], "--next", pages[2]},
                               120)
                        .seconds);
                if (i == 0 && !Compare(expected, work).empty()) {
                    Fail("the update from three pages differs: " + Compare(expected, work));
                }
            };
            if (i % 2 == 0) {
                onePageRun();
                threePagesRun();
            } else {
                threePagesRun();
                onePageRun();
            }
        }
        const double knownRatio = Median(known) / Median(plain);
        const double pagesRatio = Median(three) / Median(one);
        const std::string size = std::to_string(stdfs::file_size(p1Log) / kMiB) + " MiB log";
        rows.push_back({"P5 update, " + size + ", newest post deleted, 40 new (known posts)",
                        Seconds(Median(known)), Seconds(Median(plain)) + " (newest on the page)",
                        Fixed(knownRatio), "<= 2", knownRatio <= 2.0});
        rows.push_back({"P5 update, " + size + ", 120 new posts on 3 pages with --next",
                        Seconds(Median(three)), Seconds(Median(one)) + " (one page)",
                        Fixed(pagesRatio), "<= 1.5", pagesRatio <= 1.5});
        for (const std::string& path :
             {deletedPage, onePage, pages[0], pages[1], pages[2], expected, plainPage}) {
            Remove(path);
        }
    }

    std::cout << "P2: first update with 20,000 and 2,000 new posts\n";
    {
        std::vector<double> many;
        std::vector<double> few;
        std::vector<double> read;
        // The base log may already contain lines that begin with the marker, so only the
        // difference counts as posts added.
        const std::int64_t before = CountMarkerLines(base);
        // One untimed update with each page, to see that the log really gained that many posts and
        // not only that the message says so.
        for (const auto& [page, posts] : {std::pair{p2Page20k, 20000}, std::pair{p2Page2k, 2000}}) {
            Restore(base, work, backup);
            Update(options, page, work, backup, posts);
            if (CountMarkerLines(work) - before != posts) {
                Fail("the update of the base log with " + page + " did not add all its posts");
            }
        }
        for (int i = 0; i < runs; ++i) {
            Restore(base, work, backup);
            many.push_back(Update(options, p2Page20k, work, backup, 20000).seconds);
            Restore(base, work, backup);
            few.push_back(Update(options, p2Page2k, work, backup, 2000).seconds);
            // Read as a child process, like the updates, so that both times include starting a
            // program.
            read.push_back(RunChild({Self(), "read", p2Page20k}).seconds);
        }
        // Ten times the posts should cost about ten times the time at most. A cost that grew with
        // the square would push the ratio towards 100, far over the limit of 12.
        const double linear = Median(many) / Median(few);
        const double overRead = Median(many) / Median(read);
        rows.push_back({"P2 20,000 vs 2,000 new posts", Seconds(Median(many)),
                        Seconds(Median(few)) + " (2,000)", Fixed(linear), "<= 12", linear <= 12});
        rows.push_back({"P2 20,000 new posts vs reading the page once", Seconds(Median(many)),
                        Seconds(Median(read)) + " (read)", Fixed(overRead), "<= 3", overRead <= 3});
    }

    std::cout << "P3: peak memory, update of a " << stdfs::file_size(p3Log) / kMiB
              << " MiB log with 20,000 new posts\n";
    {
        const std::string rssFile = P("rss.txt");
        long peak = 0;
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            Restore(p3Log, work, backup);
            // time's %M is the peak resident size in KiB. It goes to a file with -o so that it
            // does not mix with the command's own output.
            const ChildRun run = RunChild({"/usr/bin/time", "-f", "%M", "-o", rssFile, options.cli,
                                           "update", p3Page, work, backup});
            if (run.exitStatus != 0) {
                Fail("update of the 1 GiB log failed: " + run.output);
            }
            times.push_back(run.seconds);
            // The largest value of all runs counts, not the median, because the goal is a limit
            // that no run may pass.
            peak = std::max(peak, std::strtol(ReadAll(rssFile).c_str(), nullptr, 10));
        }
        Remove(rssFile);
        // Looks at the log of the last run only. It must happen before `work` and the pristine log
        // are removed below.
        if (CountMarkerLines(work) - CountMarkerLines(p3Log) != 20000) {
            Fail("the update of the 1 GiB log did not add 20,000 posts");
        }
        // From KiB to MiB: a reading of 12288 gives 12.0 MiB.
        const double mib = static_cast<double>(peak) / 1024.0;
        rows.push_back({"P3 peak RSS, " + std::to_string(stdfs::file_size(p3Log) / kMiB) +
                            " MiB log, 20,000 new posts (largest of all runs)",
                        Fixed(mib, "%.1f MiB"), Seconds(Median(times)) + " (its time)", "-",
                        "<= 16 MiB", mib <= 16.0});
    }
    // The largest files of the run go now, which leaves their space to the later phases.
    Remove(work);
    Remove(backup);
    Remove(p3Log);
    Remove(p3Page);

    std::cout << "P4: line reading over a " << stdfs::file_size(p4Page) / kMiB << " MiB page\n";
    {
        std::vector<double> ours;
        std::vector<double> cat;
        // An untimed pass that brings the page into the system's cache, so that the first timed
        // run does not read from the disk while the others read from memory.
        RunChild({"cat", p4Page}, "/dev/null");
        for (int i = 0; i < runs; ++i) {
            cat.push_back(RunChild({"cat", p4Page}, "/dev/null").seconds);
            ours.push_back(RunChild({Self(), "read", p4Page}).seconds);
        }
        const double bytes = static_cast<double>(stdfs::file_size(p4Page));
        // Decimal gigabytes per second. A page of 268,435,456 bytes read in 0.2 s gives 1.34. The
        // goal is tested on this rate; the ratio to cat is shown for comparison only.
        const double rate = bytes / Median(ours) / 1e9;
        const double catRate = bytes / Median(cat) / 1e9;
        rows.push_back(
            {"P4 ReadLine over a " + std::to_string(stdfs::file_size(p4Page) / kMiB) + " MiB page",
             Seconds(Median(ours)) + " (" + Fixed(rate) + " GB/s)",
             Seconds(Median(cat)) + " (cat, " + Fixed(catRate) + " GB/s)",
             Fixed(Median(ours) / Median(cat)), ">= 1 GB/s", rate >= 1.0});
    }

    std::cout << "P6: check and create on pages of 1, 10 and 50 MB\n";
    {
        const std::string profiles = P("board.tvl");
        WriteFile(profiles, testing::BoardProfileFile());
        const std::string page = P("p9.html");
        const std::string log = P("p6.log");
        for (const std::int64_t mb : {1, 10, 50}) {
            // The sample board's posts are about 630 bytes on a page.
            const std::int64_t posts = std::max<std::int64_t>(20, mb * 1'600 / scale);
            WritePage(page, {.newestId = posts, .postCount = posts});
            std::vector<double> grep;
            std::vector<double> check;
            std::vector<double> create;
            for (int i = 0; i < runs; ++i) {
                // grep reads the page once and tests each line's start, so it stands for the least
                // work that finding the posts can take.
                grep.push_back(RunChild({"grep", "-c", "^<dt>", page}).seconds);
                const ChildRun checked =
                    RunChild({options.cli, "check", page, "--profiles", profiles});
                if (checked.exitStatus != 0) {
                    Fail("check of " + page + " found a problem: " + checked.output);
                }
                check.push_back(checked.seconds);
                // Each create starts with no log at that name, so it neither meets an existing
                // file nor has to replace one.
                Remove(log);
                const ChildRun created =
                    RunChild({options.cli, "create", page, log, "--profiles", profiles});
                if (created.exitStatus != 0) {
                    Fail("create from " + page + " failed: " + created.output);
                }
                create.push_back(created.seconds);
            }
            // Uses the file's real size, since the posts were chosen by an estimate and the scale
            // may have made the page much smaller.
            const std::string size =
                Fixed(static_cast<double>(stdfs::file_size(page)) / 1e6, "%.1f") + " MB page, " +
                std::to_string(posts) + " posts";
            const double checkRatio = Median(check) / Median(grep);
            const double createRatio = Median(create) / Median(grep);
            rows.push_back({"P6 check, " + size, Seconds(Median(check)),
                            Seconds(Median(grep)) + " (grep -c)", Fixed(checkRatio), "<= 10",
                            checkRatio <= 10});
            rows.push_back({"P6 create, " + size, Seconds(Median(create)),
                            Seconds(Median(grep)) + " (grep -c)", Fixed(createRatio), "<= 10",
                            createRatio <= 10});
        }
        for (const std::string& path : {profiles, page, log}) {
            Remove(path);
        }
    }

    std::cout << "P7: update of an LF log with 1 new post\n";
    {
        const std::string lfLog = P("p7-pristine.log");
        // Only the line ends change, so the posts are those of p1Log and p1Page still has exactly
        // one new post for this log.
        WriteLf(p1Log, lfLog);
        const std::string other = P("copy2.log");
        const std::string plainLog = P("plain.log");
        const std::string plainBackup = P("plain.bak");
        TimeAgainstCopies(options,
                          "P7 update, " + std::to_string(stdfs::file_size(lfLog) / kMiB) +
                              " MiB LF log, 1 new post",
                          lfLog, p1Page, work, backup, copy, other, rows);
        // The result against the plain update, on a log small enough for it to read.
        const std::string smallLf = P("p7-small.log");
        {
            const std::string smallCr = P("p7-small-cr.log");
            CopyFile(base, smallCr);
            const std::int64_t newest = board.Grow(smallCr, 0, 3 * kMiB);
            // The small log is grown with CR LF and converted afterwards, in the same way as the
            // large one that was timed, so the check covers the same kind of input.
            WriteLf(smallCr, smallLf);
            Remove(smallCr);
            const std::string smallPage = P("p7-small.html");
            WritePage(smallPage, {.newestId = newest + 1, .postCount = 40});
            if (!CheckAgainstPlain(options, "LF log, 1 new post", smallPage, smallLf)) {
                Fail("the update of an LF log differs from the plain update");
            }
            Remove(smallPage);
        }
        for (const std::string& path : {lfLog, smallLf, work, backup, plainLog, plainBackup}) {
            Remove(path);
        }
    }

    if (options.bigGiB > 0) {
        std::cout << "P8: updates of a " << options.bigGiB << " GiB log, CR LF and LF\n";
        const std::string bigLog = P("p8-pristine.log");
        CopyFile(p1Log, bigLog);
        // The size asked for with --big is taken as it is and not divided by the scale. Steps of
        // up to a million posts, ten times the default, keep the number of updates down.
        const std::int64_t bigNewest =
            board.Grow(bigLog, p1Newest, options.bigGiB * 1024 * kMiB, 1'000'000);
        const std::string bigPage = P("p8.html");
        WritePage(bigPage, {.newestId = bigNewest + 1, .postCount = 40});
        const std::string other = P("copy2.log");
        const std::string size = std::to_string(stdfs::file_size(bigLog) / kMiB) + " MiB";
        TimeAgainstCopies(options, "P8 update, " + size + " log, 1 new post", bigLog, bigPage, work,
                          backup, copy, other, rows);
        const std::string bigLf = P("p8-lf.log");
        WriteLf(bigLog, bigLf);
        // The CR LF log goes before the LF runs, so the disk need not hold two pristine logs
        // beside the work file, its backup and the copies.
        Remove(bigLog);
        TimeAgainstCopies(options, "P8 update, " + size + " LF log, 1 new post", bigLf, bigPage,
                          work, backup, copy, other, rows);
        for (const std::string& path : {bigLf, bigPage, work, backup}) {
            Remove(path);
        }
    }

    std::cout << "P9: update of a thread board's log of " << p1Bytes / kMiB << " MiB\n";
    {
        const std::string threadLog = P("p9-pristine.log");
        const std::int64_t next = GrowThreadLog(*fs, options.dir, threadLog, p1Bytes);
        // The newest 40 threads, the newest of them with a new reply, and one new thread.
        const std::string newPage = P("p9.html");
        // The page starts 39 threads back, so its newest thread takes the next free number. With
        // next = 301 it goes from 184 up to the thread of 301, 302 and 303, whose extra reply is
        // 304: the four new posts that the timed update must report.
        WriteThreadPage(newPage, next - 3 * 39, 40, true);
        const std::string samePage = P("p9-same.html");
        // One thread further back and no extra reply: the page's last number is next - 1, which
        // the log already holds, so there is nothing to add.
        WriteThreadPage(samePage, next - 3 * 40, 40);
        // Checked against the plain update first, on a small copy of the layout.
        const std::string smallLog = P("p9-small.log");
        const std::int64_t smallNext = GrowThreadLog(*fs, options.dir, smallLog, 2 * kMiB);
        const std::string smallPage = P("p9-small.html");
        WriteThreadPage(smallPage, smallNext - 3 * 39, 40, true);
        if (!CheckAgainstPlain(options, "thread log, a new thread and a new reply", smallPage,
                               smallLog)) {
            Fail("the engine's results differ from the plain update on a thread log");
        }
        Remove(smallLog);
        Remove(smallPage);
        std::vector<double> ours;
        std::vector<double> nothing;
        std::vector<double> reference;
        std::vector<double> reading;
        for (int i = 0; i < runs; ++i) {
            Remove(copy);
            ::sync();
            reference.push_back(
                RunChild({"/bin/sh", "-c", "cp \"$0\" \"$1\" && sync \"$1\"", threadLog, copy})
                    .seconds);
            // The reference for the run with nothing new: such an update has the log to go through
            // but no new posts to write, so it is held against one plain reading and not against a
            // copy.
            reading.push_back(RunChild({Self(), "read", threadLog}).seconds);
            Restore(threadLog, work, backup);
            ours.push_back(Update(options, newPage, work, backup, 4).seconds);
            Restore(threadLog, work, backup);
            // Run directly and not through Update, which accepts nothing but a finishing message.
            // The output has to contain one of the two byte sequences below, or the benchmark
            // stops.
            const ChildRun same = RunChild({options.cli, "update", samePage, work, backup});
            if (same.output.find("\x8D\x58\x90\x56\x95\xAA") == std::string::npos &&
                same.output.find("\xE6\x9B\xB4\xE6\x96\xB0\xE5\x88\x86") == std::string::npos) {
                Fail("the thread log's update with nothing new ended with \"" + same.output + "\"");
            }
            nothing.push_back(same.seconds);
        }
        Remove(copy);
        const double ratio = Median(ours) / Median(reference);
        const double nothingRatio = Median(nothing) / Median(reading);
        const std::string size = std::to_string(stdfs::file_size(threadLog) / kMiB) + " MiB";
        rows.push_back({"P9 update of a thread board's log, " + size +
                            ", a new thread and a new reply (checked on a small log)",
                        Seconds(Median(ours)), Seconds(Median(reference)) + " (cp + sync)",
                        Fixed(ratio), "<= 2", ratio <= 2.0});
        rows.push_back({"P9 the same log, nothing new", Seconds(Median(nothing)),
                        Seconds(Median(reading)) + " (ReadLine over the log)", Fixed(nothingRatio),
                        "<= 2.5", nothingRatio <= 2.5});
        for (const std::string& path : {threadLog, newPage, samePage, work, backup}) {
            Remove(path);
        }
    }

    std::cout << '\n' << "median of " << runs << " runs";
    if (scale != 1) {
        std::cout << ", sizes divided by " << scale << " (not the goals' sizes)";
    }
    std::cout << "\n\n";
    PrintTable(rows, std::cout);
    // A missed goal gives a status of its own, so a script can tell a slow engine from a run that
    // broke off with 1.
    return std::all_of(rows.begin(), rows.end(), [](const Row& r) { return r.met; }) ? 0 : 3;
}

int Read(const std::string& path)
{
    const auto fs = MakeSystemFileSystem();
    const auto file = fs->OpenRead(path);
    if (!file) {
        Fail("cannot open " + path);
    }
    TextReader reader(*file);
    LineBuffer line;
    std::int64_t pieces = 0;
    std::int64_t bytes = 0;
    // A line longer than the buffer comes in several pieces, so the first figure counts pieces and
    // not lines.
    while (reader.ReadLine(line)) {
        ++pieces;
        bytes += static_cast<std::int64_t>(line.length);
    }
    std::cout << pieces << " pieces, " << bytes << " bytes\n";
    // ReadLine ends the loop at the end of the file and on a read error alike; Failed tells the
    // two apart, and an error gives status 1.
    return reader.Failed() ? 1 : 0;
}

}  // namespace

}  // namespace tarvoli::bench

int main(int argc, char** argv)
{
    using namespace tarvoli::bench;
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 2 && args[0] == "read") {
        return Read(args[1]);
    }
    if (args.size() == 4 && args[0] == "page") {
        // std::stoll throws on text that is no number, and nothing here catches it, so a wrong
        // NEWEST or COUNT ends the program.
        WritePage(args[1], {.newestId = std::stoll(args[2]), .postCount = std::stoll(args[3])});
        return 0;
    }
    if (!args.empty() && args[0] == "run") {
        Options options;
        // Options come as name and value, two at a time. An unknown name is passed over with its
        // value, and a last name without a value is not looked at, so "run --cli A --dir" leaves
        // `dir` empty and ends in the usage text.
        for (std::size_t i = 1; i + 1 < args.size(); i += 2) {
            if (args[i] == "--cli") {
                options.cli = args[i + 1];
            } else if (args[i] == "--dir") {
                options.dir = args[i + 1];
            } else if (args[i] == "--runs") {
                // Zero or a negative number becomes 1, which keeps the lists of times from being
                // empty; --scale is held the same way against a division by zero.
                options.runs = std::max(1, std::stoi(args[i + 1]));
            } else if (args[i] == "--scale") {
                options.scale = std::max(1, std::stoi(args[i + 1]));
            } else if (args[i] == "--big") {
                options.bigGiB = std::max(0, std::stoi(args[i + 1]));
            }
        }
        if (!options.cli.empty() && !options.dir.empty()) {
            return Run(options);
        }
    }
    std::cerr << "usage: tarvoli-bench run --cli PATH --dir DIR [--runs N] [--scale D] [--big G]\n"
                 "       tarvoli-bench read FILE\n"
                 "       tarvoli-bench page FILE NEWEST COUNT\n";
    return 2;
}
