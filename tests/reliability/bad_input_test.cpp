// Paths and files that are not what a command expects: each run ends with one of the
// commands' messages, and changes nothing on disk (an update that got as far as its backup
// leaves a whole copy of the log there, as it must).
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <random>

#include "logbuild/ending.h"
#include "system/system_file_system.h"
#include "tests/support/case_label.h"
#include "tests/support/file_bytes.h"
#include "tests/support/run_cli.h"
#include "tests/support/sample_board.h"
#include "tests/support/temp_dir.h"

namespace tarvoli::testing {
namespace {

namespace fs = std::filesystem;

// The expected messages are written out here, so a change of wording in the program fails these
// tests. Some hold two lines; the table test compares just the part before the first newline.
const std::string kFillIn = "掲示板情報を選んでください。";
const std::string kCannotOpenAdditions = "更新分のファイルが開けません。";
const std::string kCannotOpenLog = "ログファイルが開けません。";
const std::string kWrongLog = "ログファイルが違います。";
const std::string kUnsupported = "このファイルには対応してません。";
const std::string kCannotOpenBackup = "バックアップファイルが開けません。";
const std::string kCannotWriteLog = "書き込み用にログファイルが開けません。";
const std::string kNoFooter = "ログファイルにフッター文字列がないです。\n処理を中断しました。";
const std::string kBroken = "更新ファイルが壊れてます。\n処理を中断しました。";
const std::string kCannotOpenFile = "ファイルが開けません。";
const std::string kNotProfileFile = "掲示板情報ファイルではありません。";
const std::string kProfileFileFaulty = "掲示板情報ファイルに誤りがあります。";
const std::string kSourceNotCorrect = "作成元のファイルが正しくありません。";
const std::string kWritten = "書きこみ終了";
const std::string kPseudoFile = "このファイルは読めない種類のファイルです。";
// A file that the kernel makes as it is read, as /proc/kmsg is, which a read may wait on for
// ever; this one is safe to read, and is refused all the same.
const std::string kProcFile = "/proc/self/status";

// The folder of one case: the sample board's files, and a read-only corner when the
// system lets the test make one.
class Folder {
public:
    // Gives a case a complete set of good files, so that the one thing its prepare step spoils is
    // what decides the ending. The backup starts with other bytes than the log, which makes a
    // backup taken during the run visible in the snapshot.
    Folder()
    {
        WriteBytes(File("page.html"), BoardPage(12, 8));
        WriteBytes(File("log.html"), BoardLog(10));
        WriteBytes(File("log.bak"), BoardLog(0));
        WriteBytes(File("board.tvl"), BoardProfileFile());
    }
    // The destructor's body runs before dir_ is destroyed, so the mount is gone when the temporary
    // folder is removed. MNT_DETACH takes it off the tree even if something still holds it open.
    ~Folder()
    {
        if (readOnlyMounted_) {
            umount2(File("ro").c_str(), MNT_DETACH);
        }
    }
    // A copy would unmount the same folder a second time.
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;

    std::string File(const std::string& name) const { return dir_.File(name); }
    const fs::path& Path() const { return dir_.path(); }

    // A read-only folder "ro" holding `files`; false where none can be made (not root).
    bool ReadOnly(const std::map<std::string, std::string>& files)
    {
        fs::create_directory(Path() / "ro");
        // The mount starts writable, because the files have to be put in before it is made
        // read-only. Without the right to mount, this call fails and the case can be skipped.
        if (mount("tarvoli-test", File("ro").c_str(), "tmpfs", 0, "size=64m") != 0) {
            return false;
        }
        // Set as soon as the first mount holds, not after the remount, so that the destructor also
        // undoes a mount whose remount failed.
        readOnlyMounted_ = true;
        for (const auto& [name, bytes] : files) {
            WriteBytes(File("ro/" + name), bytes);
        }
        // A remount changes only the flags of the mount at this path, so source, type and data can
        // be null.
        return mount(nullptr, File("ro").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    TempDir dir_;
    bool readOnlyMounted_ = false;
};

// Every file and folder under the case's folder, with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& root)
{
    std::map<std::string, std::string> entries;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator();
         ++it) {
        const std::string name = it->path().lexically_relative(root).string();
        // Links come first because the questions after this one follow a link to its target, and a
        // loop of links has no target to ask about. The link's text is recorded, so replacing a
        // link with a file shows as a change.
        if (it->is_symlink()) {
            entries[name] = "<link to " + fs::read_symlink(it->path()).string() + ">";
        } else if (it->is_directory()) {
            entries[name] = "<folder>";
        } else if (!it->is_regular_file()) {
            // A FIFO is noted by kind and not opened: reading one that nobody writes to would wait
            // for ever.
            entries[name] = "<special>";
        } else {
            // A file this process may not read gets the same marker before and after the run, so
            // for such a file the comparison covers its presence but not its bytes.
            entries[name] = ReadBytes(it->path().string()).value_or("<unreadable>");
        }
    }
    return entries;
}

// One row of the table. The command line comes from a function because the paths depend on the
// Folder, which is made only when the test runs.
struct BadInput {
    std::string name;
    // Prepares the folder and gives the command line; empty to skip the case, with the
    // reason in `skip`.
    std::function<std::vector<std::string>(Folder&, std::string& skip)> prepare;
    // The expected text on standard error, of which the first line is compared exactly.
    std::string message;
};

// The fixed seed gives the same bytes on each run, so a failure can be repeated. The standard
// defines the output of mt19937, which keeps the bytes the same across standard libraries too.
std::string Random(std::size_t size)
{
    std::mt19937 random(5);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        // Keeps the low eight bits of each 32-bit number.
        c = static_cast<char>(random());
    }
    return bytes;
}

// Little-endian UTF-16 with its byte order mark: "<d" becomes FF FE 3C 00 64 00. Bytes are widened
// one by one, which is true UTF-16 for ASCII text only.
std::string Utf16(const std::string& text)
{
    std::string wide = "\xFF\xFE";
    for (const char c : text) {
        wide += c;
        wide += '\0';
    }
    return wide;
}

// Drops a line feed that directly follows a carriage return and keeps the others: "a\r\nb" becomes
// "a\rb", while "a\nb" stays as it is.
std::string CrOnly(std::string text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Looks back in the input, not in the output. In "\r\n\n" the second line feed follows a
        // line feed there and is kept; in the output it would seem to follow the carriage return
        // and be dropped too.
        if (!(text[i] == '\n' && i > 0 && text[i - 1] == '\r')) {
            out += text[i];
        }
    }
    return out;
}

// The bytes of an input, made only when its case runs: some are of 10 MB.
using Bytes = std::function<std::string()>;

// An update whose `file` ("page.html", "log.html" or "log.bak") is replaced by `bytes`.
// `more` are options added after the paths.
BadInput UpdateWith(const std::string& name, const std::string& file, Bytes bytes,
                    const std::string& message, const std::vector<std::string>& more = {})
{
    // The lambda copies what it uses, since it runs long after this call has returned and its
    // reference parameters are gone.
    return {name,
            [=](Folder& f, std::string&) {
                WriteBytes(f.File(file), bytes());
                // A log read another way has a backup of its own: the log as it is.
                if (file == "log.html") {
                    WriteBytes(f.File("log.bak"), *ReadBytes(f.File(file)));
                }
                std::vector<std::string> args{"update", f.File("page.html"), f.File("log.html"),
                                              f.File("log.bak")};
                args.insert(args.end(), more.begin(), more.end());
                return args;
            },
            message};
}

// An update with the three paths given by `paths`, after `setup`.
BadInput UpdatePaths(const std::string& name, std::function<void(Folder&)> setup,
                     std::array<const char*, 3> paths, const std::string& message)
{
    // File() puts the three names under the case's folder, so cases with an absolute path such as
    // /dev/zero build their command line themselves. setup runs first and may create what the
    // names refer to.
    return {name,
            [=](Folder& f, std::string&) {
                setup(f);
                return std::vector<std::string>{"update", f.File(paths[0]), f.File(paths[1]),
                                                f.File(paths[2])};
            },
            message};
}

BadInput CreateWith(const std::string& name, std::function<void(Folder&)> setup, const char* source,
                    const char* log, const std::string& message)
{
    // The profiles file stays the good one unless setup changes it, so the message has to come
    // from the source or from the log's path.
    return {name,
            [=](Folder& f, std::string&) {
                setup(f);
                return std::vector<std::string>{"create",     f.File(source),      f.File(log),
                                                "--profiles", f.File("board.tvl"), "--force"};
            },
            message};
}

BadInput ProfilesFile(const std::string& name, Bytes bytes, const std::string& message)
{
    // The page is good and new.html does not exist yet, so the bytes of board.tvl decide the
    // ending. A file left at new.html would show up as an extra entry in the snapshot.
    return {name,
            [=](Folder& f, std::string&) {
                WriteBytes(f.File("board.tvl"), bytes());
                return std::vector<std::string>{"create", f.File("page.html"), f.File("new.html"),
                                                "--profiles", f.File("board.tvl")};
            },
            message};
}

void MakeFolder(Folder& f, const char* name)
{
    fs::create_directory(f.Path() / name);
}

// Nothing opens the other end, so a command that opened the FIFO in the ordinary blocking way
// would hang the test instead of failing it.
void MakeFifo(Folder& f, const char* name)
{
    mkfifo(f.File(name).c_str(), 0644);
}

// A profile file of the sample board with other numbers.
std::string ProfileWith(const std::string& count, const std::string& pageHeaderLines)
{
    std::string file = BoardProfileFile();
    // Skips the two bytes of the line end before the count and replaces the single digit: with
    // "-7", "\r\n1\r\n" becomes "\r\n-7\r\n". This relies on the sample's count being 1 and on
    // that being the first line holding just a 1.
    file.replace(file.find("\r\n1\r\n") + 2, 1, count);
    const std::string before = "</dl></body></html>\r\n3\r\n";
    // The text searched for ends in "3\r\n", so three bytes back from its end stands the digit.
    // The search runs on the text already edited above, because a longer count has moved
    // everything after it. A sample with another number of header lines needs another search text
    // here.
    file.replace(file.find(before) + before.size() - 3, 1, pageHeaderLines);
    return file;
}

// The sample board's log with other header numbers.
std::string LogWithNumbers(const std::string& numbers, const std::string& endBlockCount = "2")
{
    // Writes a header by hand and joins it to the sample's own body from "<html>" on. `numbers`
    // holds three lines, "3\n2\n1" in the ordinary case. The default count of 2 matches the two
    // lines after it, "</dl>" and "<hr>"; another count leaves those lines as they are, so that it
    // no longer agrees with them.
    return CrLf("<!--Tarvoli type0.6\n<!-- id=10 *->\n\n<dt>\n" + numbers + "\n<br>\\\n" +
                endBlockCount + "\n</dl>\n<hr>\n</dl></body></html>\n-->\n") +
           BoardLog(10).substr(BoardLog(10).find("<html>"));
}

// A log of posts 1 to 7 with `numbers`, whose end block the page does not show: the page's
// last post, new, runs to its end.
std::string LogOfSevenWithNumbers(const std::string& numbers)
{
    // The second of the three numbers is the kept lines and the third the dropped lines, as the
    // cases use them. 4294967297 is 2^32 + 1: cut down to 32 bits it would be 1, the ordinary
    // value, and the update could pass as if the header were good. The case therefore expects
    // kBroken.
    return CrLf("<!--Tarvoli type0.6\n<!-- id=7 *->\n\n<dt>\n" + numbers +
                "\n<br>\\\n2\n</dl>\n<nothing>\n</dl></body></html>\n-->\n") +
           BoardLog(7).substr(BoardLog(7).find("<html>"));
}

// The header up to the "<html>" that starts the body; the cuts at the end of Cases() are taken
// from it.
const std::string kHeader = BoardLog(10).substr(0, BoardLog(10).find("<html>"));

// Builds the table without touching the disk: files are written and large inputs made only when a
// case's prepare runs. The list goes from paths of the wrong kind through missing folders and
// permissions to spoiled contents, first for updates and then for creating a log and its profiles
// file. The header cuts are added last.
std::vector<BadInput> Cases()
{
    // For cases whose path is wrong just because nothing was created there.
    const auto none = [](Folder&) {};
    // Folders, FIFOs, devices and loops of links give the same cannot-open messages as a path in a
    // missing folder; files of /proc have a message of their own. In NulInTheSignature the length
    // 21 is given because a plain literal would end at its zero byte: 11 bytes before it, the
    // zero, 7 of "type0.6" and 2 of line end. The rest of the log is then taken from byte 21, so
    // just the one byte differs.
    std::vector<BadInput> cases = {
        UpdatePaths(
            "AdditionsIsAFolder", [](Folder& f) { MakeFolder(f, "d"); },
            {"d", "log.html", "log.bak"}, kCannotOpenAdditions),
        UpdatePaths(
            "LogIsAFolder", [](Folder& f) { MakeFolder(f, "d"); }, {"page.html", "d", "log.bak"},
            kCannotOpenLog),
        UpdatePaths(
            "BackupIsAFolder", [](Folder& f) { MakeFolder(f, "d"); },
            {"page.html", "log.html", "d"}, kCannotOpenBackup),
        UpdatePaths(
            "AdditionsIsAFifo", [](Folder& f) { MakeFifo(f, "fifo"); },
            {"fifo", "log.html", "log.bak"}, kCannotOpenAdditions),
        UpdatePaths(
            "LogIsAFifo", [](Folder& f) { MakeFifo(f, "fifo"); }, {"page.html", "fifo", "log.bak"},
            kCannotOpenLog),
        UpdatePaths(
            "BackupIsAFifo", [](Folder& f) { MakeFifo(f, "fifo"); },
            {"page.html", "log.html", "fifo"}, kCannotOpenBackup),
        {"AdditionsIsEndlessDevice",
         [](Folder& f, std::string&) {
             // /dev/zero has no end, so it has to be refused for its kind; a command that tried to
             // read it whole would not come back.
             return std::vector<std::string>{"update", "/dev/zero", f.File("log.html"),
                                             f.File("log.bak")};
         },
         kCannotOpenAdditions},
        {"CreateFromAnEndlessDevice",
         [](Folder& f, std::string&) {
             return std::vector<std::string>{"create", "/dev/zero", f.File("new.html"),
                                             "--profiles", f.File("board.tvl")};
         },
         kCannotOpenFile},
        {"AdditionsIsAProcFile",
         [](Folder& f, std::string&) {
             // By its mode a file of /proc is a regular file, so asking whether the path is a
             // regular file does not single it out.
             return std::vector<std::string>{"update", kProcFile, f.File("log.html"),
                                             f.File("log.bak")};
         },
         kPseudoFile},
        {"LogIsAProcFile",
         [](Folder& f, std::string&) {
             // This log lies outside the case's folder and so is not in the snapshot; the test's
             // check of a changed backup passes over this case.
             return std::vector<std::string>{"update", f.File("page.html"), kProcFile,
                                             f.File("log.bak")};
         },
         kPseudoFile},
        {"NextPageIsAProcFile",
         [](Folder& f, std::string&) {
             // The page, log and backup are good, so the refusal is about the additional page. It
             // has to come before the backup is made, as the test does not accept a changed backup
             // with this message.
             return std::vector<std::string>{"update",           f.File("page.html"),
                                             f.File("log.html"), f.File("log.bak"),
                                             "--next",           kProcFile};
         },
         kPseudoFile},
        {"CreateFromAProcFile",
         [](Folder& f, std::string&) {
             return std::vector<std::string>{"create", kProcFile, f.File("new.html"), "--profiles",
                                             f.File("board.tvl")};
         },
         kPseudoFile},
        {"ProfilesFileIsAFifo",
         [](Folder& f, std::string&) {
             MakeFifo(f, "fifo");
             return std::vector<std::string>{"create", f.File("page.html"), f.File("new.html"),
                                             "--profiles", f.File("fifo")};
         },
         kCannotOpenFile},
        UpdatePaths(
            "LogIsALoopOfLinks",
            [](Folder& f) {
                // The two links point at each other, so following either one fails without
                // reaching a file. The targets are relative and are resolved from the links' own
                // folder.
                fs::create_symlink("loop2", f.Path() / "loop1");
                fs::create_symlink("loop1", f.Path() / "loop2");
            },
            {"page.html", "loop1", "log.bak"}, kCannotOpenLog),
        UpdatePaths(
            "BackupIsALoopOfLinks",
            [](Folder& f) {
                // The snapshot records where both links point, so a backup that took the place of
                // loop1 would be noticed.
                fs::create_symlink("loop2", f.Path() / "loop1");
                fs::create_symlink("loop1", f.Path() / "loop2");
            },
            {"page.html", "log.html", "loop1"}, kCannotOpenBackup),
        UpdatePaths("AdditionsInAMissingFolder", none, {"missing/page.html", "log.html", "log.bak"},
                    kCannotOpenAdditions),
        UpdatePaths("LogInAMissingFolder", none, {"page.html", "missing/log.html", "log.bak"},
                    kCannotOpenLog),
        UpdatePaths("BackupInAMissingFolder", none, {"page.html", "log.html", "missing/log.bak"},
                    kCannotOpenBackup),
        {"LogUnreadable",
         [](Folder& f, std::string& skip) -> std::vector<std::string> {
             // An empty command line together with a reason makes the test skip the case.
             if (geteuid() == 0) {
                 skip = "running as root: permission bits do not stop root from reading";
                 return {};
             }
             // Done in prepare, ahead of the first snapshot, so the changed mode affects both
             // snapshots alike.
             chmod(f.File("log.html").c_str(), 0);
             return {"update", f.File("page.html"), f.File("log.html"), f.File("log.bak")};
         },
         kCannotOpenLog},
        {"AdditionsUnreadable",
         [](Folder& f, std::string& skip) -> std::vector<std::string> {
             if (geteuid() == 0) {
                 skip = "running as root: permission bits do not stop root from reading";
                 return {};
             }
             chmod(f.File("page.html").c_str(), 0);
             return {"update", f.File("page.html"), f.File("log.html"), f.File("log.bak")};
         },
         kCannotOpenAdditions},
        {"LogReadOnly",
         [](Folder& f, std::string& skip) -> std::vector<std::string> {
             if (geteuid() == 0) {
                 // Root can write to a file whatever its mode, so a read-only mount has to refuse
                 // the write instead.
                 if (!f.ReadOnly({{"log.html", BoardLog(10)}})) {
                     skip = "running as root, and no read-only file system can be mounted";
                     return {};
                 }
                 // Only the log is on the read-only mount. The backup stays in the writable
                 // folder, so the update can get past it and fail on the log itself.
                 return {"update", f.File("page.html"), f.File("ro/log.html"), f.File("log.bak")};
             }
             // Reading stays allowed, so the log is accepted and the writing is what fails. Its
             // folder is writable, where a rename over the log would succeed, so the refusal has
             // to come from the mode of the file.
             chmod(f.File("log.html").c_str(), 0444);
             return {"update", f.File("page.html"), f.File("log.html"), f.File("log.bak")};
         },
         kCannotWriteLog},
        {"BackupFolderReadOnly",
         [](Folder& f, std::string& skip) -> std::vector<std::string> {
             if (geteuid() == 0) {
                 // The mount gets a backup of its own, so the refusal is about writing there and
                 // not about a missing file.
                 if (!f.ReadOnly({{"log.bak", BoardLog(0)}})) {
                     skip = "running as root, and no read-only file system can be mounted";
                     return {};
                 }
             } else {
                 // Folder and file are made before the mode changes, since nothing new can be
                 // created in the folder afterwards. log.bak keeps its own write permission; what
                 // the folder refuses is a new or changed name.
                 MakeFolder(f, "ro");
                 WriteBytes(f.File("ro/log.bak"), BoardLog(0));
                 chmod(f.File("ro").c_str(), 0555);
             }
             return {"update", f.File("page.html"), f.File("log.html"), f.File("ro/log.bak")};
         },
         kCannotOpenBackup},
        UpdateWith(
            "EmptyLog", "log.html", [] { return std::string(); }, kWrongLog),
        UpdateWith(
            "EmptyAdditions", "page.html", [] { return std::string(); }, kUnsupported),
        UpdateWith(
            "BinaryLog", "log.html", [] { return Random(65536); }, kWrongLog),
        UpdateWith(
            "BinaryAdditions", "page.html", [] { return Random(65536); }, kUnsupported),
        UpdateWith(
            "Utf16Log", "log.html", [] { return Utf16(BoardLog(10)); }, kWrongLog),
        UpdateWith(
            "Utf16Additions", "page.html", [] { return Utf16(BoardPage(12, 8)); }, kUnsupported),
        UpdateWith(
            "NulInTheSignature", "log.html",
            [] { return std::string("<!--Tarvoli\0type0.6\r\n", 21) + BoardLog(10).substr(21); },
            kWrongLog),
        UpdateWith(
            "AdditionsOfNulBytes", "page.html", [] { return std::string(65536, '\0'); },
            kUnsupported),
        UpdateWith(
            "LogOfOneLineOf10MB", "log.html",
            [] { return "<!--Tarvoli type0.6" + std::string(10 << 20, 'x'); }, kWrongLog),
        UpdateWith(
            "AdditionsOfOneLineOf10MB", "page.html", [] { return std::string(10 << 20, 'x'); },
            kUnsupported),
        UpdateWith("AdditionsOfOneMarkerLineOf10MB", "page.html",
                   [] { return "<dt>" + std::string(10 << 20, 'x'); }, kBroken, {"--accept-gap"}),
        UpdateWith(
            "LogWithCrOnlyLineEnds", "log.html", [] { return CrOnly(BoardLog(10)); }, kWrongLog),
        UpdateWith(
            "AdditionsWithCrOnlyLineEnds", "page.html", [] { return CrOnly(BoardPage(12, 8)); },
            kUnsupported),
        UpdateWith("KeptLinesBeyond32Bits", "log.html",
                   [] { return LogOfSevenWithNumbers("3\n99999999999\n1"); }, kBroken,
                   {"--accept-gap"}),
        UpdateWith("DroppedLinesBeyond32Bits", "log.html",
                   [] { return LogOfSevenWithNumbers("3\n2\n4294967297"); }, kBroken,
                   {"--accept-gap"}),
        UpdateWith(
            "EndBlockCountBeyond32Bits", "log.html",
            [] { return LogWithNumbers("3\n2\n1", "99999999999"); }, kWrongLog),
        UpdateWith(
            "EndBlockCountNegative", "log.html", [] { return LogWithNumbers("3\n2\n1", "-3"); },
            kNoFooter),
        UpdateWith(
            "NumbersBelow32Bits", "log.html",
            [] { return LogWithNumbers("-99999999999\n2\n1", "-99999999999"); }, kNoFooter),
        CreateWith(
            "CreateFromAFolder", [](Folder& f) { MakeFolder(f, "d"); }, "d", "new.html",
            kCannotOpenFile),
        CreateWith(
            "CreateIntoAFolder", [](Folder& f) { MakeFolder(f, "d"); }, "page.html", "d",
            kCannotOpenFile),
        CreateWith("CreateInAMissingFolder", none, "page.html", "missing/new.html",
                   kCannotOpenFile),
        CreateWith("CreateFromAMissingSource", none, "missing.html", "new.html", kCannotOpenFile),
        CreateWith(
            "CreateFromAnEmptySource", [](Folder& f) { WriteBytes(f.File("page.html"), ""); },
            "page.html", "new.html", kSourceNotCorrect),
        {"CreateInAReadOnlyFolder",
         [](Folder& f, std::string& skip) -> std::vector<std::string> {
             if (geteuid() == 0) {
                 // No files are needed here, because the log to be created must not exist yet.
                 if (!f.ReadOnly({})) {
                     skip = "running as root, and no read-only file system can be mounted";
                     return {};
                 }
             } else {
                 MakeFolder(f, "ro");
                 chmod(f.File("ro").c_str(), 0555);
             }
             // Source and profiles file are outside "ro", which leaves the new log as the one
             // thing that cannot be made.
             return {"create", f.File("page.html"), f.File("ro/new.html"), "--profiles",
                     f.File("board.tvl")};
         },
         kCannotOpenFile},
        {"ProfilesFileIsAFolder",
         [](Folder& f, std::string&) {
             MakeFolder(f, "d");
             return std::vector<std::string>{"create", f.File("page.html"), f.File("new.html"),
                                             "--profiles", f.File("d")};
         },
         kCannotOpenFile},
        ProfilesFile(
            "EmptyProfilesFile", [] { return std::string(); }, kNotProfileFile),
        ProfilesFile(
            "BinaryProfilesFile", [] { return Random(65536); }, kNotProfileFile),
        ProfilesFile(
            "Utf16ProfilesFile", [] { return Utf16(BoardProfileFile()); }, kNotProfileFile),
        ProfilesFile(
            "ProfilesFileWithCrOnlyLineEnds", [] { return CrOnly(BoardProfileFile()); },
            kProfileFileFaulty),
        ProfilesFile(
            "ProfilesFileOfOneLineOf10MB", [] { return std::string(10 << 20, 'x'); },
            kNotProfileFile),
        ProfilesFile(
            "ProfileCountNegative", [] { return ProfileWith("-7", "3"); }, kFillIn),
        ProfilesFile(
            "ProfileCountBeyond32Bits", [] { return ProfileWith("-99999999999", "3"); }, kFillIn),
        ProfilesFile(
            "PageHeaderLinesBeyond32Bits", [] { return ProfileWith("1", "99999999999"); },
            kSourceNotCorrect),
    };
    // A few header cuts through the command line, one of each kind (log_header_test cuts it
    // after each of its bytes): nothing, within the signature, after it, within the numbers,
    // just before the footer-text line, within it, and all but its last byte.
    const std::size_t footer = kHeader.find("</dl></body></html>");
    // The 6 steps over "<dt>" and its two-byte line end. A cut exactly at `footer` leaves out the
    // whole footer-text line and expects kWrongLog; at footer + 5 the piece "</dl>" remains of
    // that line, so the header counts as read and kNoFooter is expected.
    for (const std::size_t cut :
         {std::size_t{0}, std::size_t{10}, kHeader.find('\n') + 1, kHeader.find("<dt>") + 6, footer,
          footer + 5, kHeader.size() - 1}) {
        // Cut within the footer-text line or after it, the header reads, and no footer follows.
        const bool headerWhole = cut > footer;
        // The offset in the name tells the cuts apart in the test report. `cut` is captured by
        // value because the loop variable is gone when the case runs.
        cases.push_back(UpdateWith(
            "HeaderCutAfter" + std::to_string(cut), "log.html",
            [cut] { return kHeader.substr(0, cut); }, headerWhole ? kNoFooter : kWrongLog));
    }
    return cases;
}

using ::tarvoli::testing::PrintTo;

class BadInputTable : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputTable, EndsWithAMessageAndChangesNothing)
{
    // Made in the test body, so that its destructor also unmounts and cleans up when the case is
    // skipped.
    Folder folder;
    std::string skip;
    const std::vector<std::string> args = GetParam().prepare(folder, skip);
    if (args.empty()) {
        GTEST_SKIP() << skip;
    }
    // Taken after prepare, so the damage done on purpose belongs to the expected state and only
    // what the command does counts as a change.
    const auto before = Snapshot(folder.Path());
    const auto system = MakeSystemFileSystem();
    const CliOutcome outcome = RunCli(*system, args);
    EXPECT_EQ(outcome.status, 1);
    // The message's first line is the case's; the file it is about, one of the command's,
    // follows on the next line.
    const std::string& message = GetParam().message;
    // Without a newline find gives npos and substr takes the whole text, so messages of one line
    // and of two go through the same comparison.
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n')), message.substr(0, message.find('\n')));
    // The command word is left out; the file named in the message may be any of the arguments
    // after it.
    EXPECT_TRUE(IsEndingMessage(outcome.err, {args.begin() + 1, args.end()})) << outcome.err;
    EXPECT_EQ(outcome.out, "");
    auto after = Snapshot(folder.Path());
    // The update makes its backup before it rewrites the log; an ending after that keeps it.
    const std::string backup = args.size() > 3 && args[0] == "update"
                                   ? fs::path(args[3]).lexically_relative(folder.Path()).string()
                                   : "";
    // Paths are made relative to match the snapshot's keys, so the log in the case's folder
    // becomes "log.html". For other commands the name stays empty and matches no entry, which
    // turns the backup check off.
    const std::string log = args.size() > 3 && args[0] == "update"
                                ? fs::path(args[2]).lexically_relative(folder.Path()).string()
                                : "";
    // Reached only if the backup's bytes changed and the log was in the first snapshot.
    // before.at(backup) needs a backup that existed before the run; a new case without one would
    // throw here if its run made one.
    if (after.count(backup) && before.count(log) && after[backup] != before.at(backup)) {
        // Only these endings can come after the backup is made.
        EXPECT_TRUE(GetParam().message == kNoFooter || GetParam().message == kBroken ||
                    GetParam().message == kCannotWriteLog)
            << "backup changed on an ending before the backup";
        // The backup has CRLF line ends whatever the log had: a log of "a\nb\r\n" is expected
        // there as "a\r\nb\r\n".
        EXPECT_EQ(after[backup], CrLf(ToLf(before.at(log)))) << "the backup is not a whole copy";
        // Puts the old entry back, so the last comparison forgives this one change and still finds
        // others, a leftover temporary file among them.
        after[backup] = before.at(backup);
    }
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(Inputs, BadInputTable, ::testing::ValuesIn(Cases()), CaseLabel());

// The commands that only read say of a pseudo file what it is, rather than read it.
TEST(PseudoFiles, CheckAndSuggestSayWhatKindOfFileItIs)
{
    Folder folder;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool onStandardError;  // else in the page's part of the report
    };
    // Built after the folder, because the arguments contain its paths.
    const std::vector<Case> cases = {
        {"CheckAPage", {"check", kProcFile, "--profiles", folder.File("board.tvl")}, false},
        {"CheckAgainstALog", {"check", folder.File("page.html"), "--log", kProcFile}, true},
        {"SuggestFromAPage", {"suggest", kProcFile}, true},
    };
    const auto system = MakeSystemFileSystem();
    const auto before = Snapshot(folder.Path());
    for (const Case& c : cases) {
        const CliOutcome outcome = RunCli(*system, c.args);
        EXPECT_EQ(outcome.status, 1) << c.name;
        if (c.onStandardError) {
            // Compared whole: the message, then the path on a line of its own, and nothing more.
            EXPECT_EQ(outcome.err, kPseudoFile + "\n" + kProcFile + "\n") << c.name;
        } else {
            // Looks for the page's heading with the problem right below it, and leaves the rest of
            // the report open.
            EXPECT_NE(outcome.out.find("ページ " + kProcFile + ":\n  問題: " + kPseudoFile + "\n"),
                      std::string::npos)
                << c.name << ": " << outcome.out;
        }
    }
    EXPECT_EQ(Snapshot(folder.Path()), before);
}

// A file of tmpfs is a real file, and stays one.
TEST(PseudoFiles, AFileOfTmpfsIsRead)
{
    const auto system = MakeSystemFileSystem();
    // Checked ahead of the skip below, so the refusal is tested even where /dev/shm does not
    // exist.
    EXPECT_TRUE(system->IsPseudoFile(kProcFile));
    EXPECT_FALSE(system->OpenRead(kProcFile));
    if (!fs::is_directory("/dev/shm")) {
        GTEST_SKIP() << "no tmpfs at /dev/shm here";
    }
    // The process id keeps test runs going on at the same time from using each other's file.
    const std::string file = "/dev/shm/tarvoli-test-" + std::to_string(getpid());
    WriteBytes(file, "<dt>1\r\n");
    EXPECT_FALSE(system->IsPseudoFile(file));
    const auto opened = system->OpenRead(file);
    // Removed before the assertion, which would leave the file behind if it failed. The open file
    // can still be read after its name is gone.
    fs::remove(file);
    ASSERT_TRUE(opened);
    char bytes[16];
    // "<dt>1\r\n" is 4 + 1 + 2 = 7 bytes, and the buffer has room for 16, so the count shows that
    // the whole file was read and no more.
    EXPECT_EQ(opened->Read(bytes, sizeof bytes), 7);
}

}  // namespace
}  // namespace tarvoli::testing
