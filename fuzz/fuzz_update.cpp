// A whole update over any log and page bytes, read whole and in short chunks. It ends as
// the plain update does, a gap where the plain update finds one; on success the new log and
// the backup are the plain update's, byte for byte, and the same page again brings nothing
// new; on any other ending the log is as it was and the backup the previous one or the plain
// update's whole copy.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/log_header.h"
#include "fuzz/fuzz_check.h"
#include "logbuild/find_new_posts.h"
#include "logbuild/page_posts.h"
#include "logbuild/update_log.h"
#include "tests/support/memory_file_system.h"
#include "tests/support/plain_update.h"

using namespace tarvoli;

namespace {

constexpr std::string_view kPreviousBackup = "previous backup\r\n";

bool ReadHeader(testing::MemoryFileSystem& fs, LogHeader& header)
{
    const auto file = fs.OpenRead("log");
    TextReader reader(*file);
    return ReadLogHeader(reader, header) == LogHeaderResult::Read;
}

bool HasLongLine(std::string_view bytes)
{
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t lf = bytes.find('\n', start);
        const std::size_t end = lf == std::string_view::npos ? bytes.size() : lf;
        if (end - start >= 255) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

// Whether line 2 of the log names its last post, as every update leaves it; or the log holds
// none. A log edited otherwise may name a post it does not hold.
bool NamesItsLastPost(std::string_view log)
{
    testing::MemoryFileSystem fs;
    fs.Put("log", log);
    const auto file = fs.OpenRead("log");
    TextReader in(*file);
    LogHeader header;
    if (ReadLogHeader(in, header) != LogHeaderResult::Read) {
        return false;
    }
    bool any = false;
    LineBuffer last;
    ForEachPost(in, ReadingRuleOf(header), [&](const LineBuffer& idLine) {
        any = true;
        last = idLine;
        return true;
    });
    return !any ? header.storedIdLine.view() == "\n" : IsNewestInLog(last, header);
}

// Whether the log's replacement text ends its line. Where it does not, a post copied with it
// last runs on into the next post's marker line, which then opens no post in the log.
bool ReplacementEndsLine(std::string_view log)
{
    testing::MemoryFileSystem fs;
    fs.Put("log", log);
    LogHeader header;
    if (!ReadHeader(fs, header)) {
        return false;
    }
    const std::string_view text = header.replacementText.view();
    return text.empty() || text.back() == '\n';
}

// Whether no two posts of the page share an identifying line, read with the log's profile:
// where some do, the page cannot tell which of them the log holds.
bool IdLinesDiffer(std::string_view log, std::string_view page)
{
    testing::MemoryFileSystem fs;
    fs.Put("log", log);
    fs.Put("page", page);
    const auto logFile = fs.OpenRead("log");
    TextReader logIn(*logFile);
    LogHeader header;
    if (ReadLogHeader(logIn, header) != LogHeaderResult::Read) {
        return false;
    }
    const auto pageFile = fs.OpenRead("page");
    TextReader in(*pageFile);
    std::vector<std::string> seen;
    bool differ = true;
    // A post without its identity lines is new at every update.
    ForEachPostHead(in, ReadingRuleOf(header), [&](const PostHead& post) {
        const std::string line(post.idLine.view());
        differ = post.identity.count > 0 && std::find(seen.begin(), seen.end(), line) == seen.end();
        seen.push_back(line);
        return differ;
    });
    return differ;
}

// One update with reads of at most `chunk` bytes (0: whole), checked against `plain`.
void CheckUpdate(std::string_view oldLog, std::string_view page, std::size_t chunk,
                 const testing::PlainUpdate& plain)
{
    testing::MemoryFileSystem fs;
    fs.SplitReads(chunk);
    fs.Put("log", oldLog);
    fs.Put("page", page);
    fs.Put("log.bak", kPreviousBackup);
    LogHeader oldHeader;
    const bool isLog = ReadHeader(fs, oldHeader);

    // A gap writes nothing; told to accept it, the update goes on as the plain model does. The
    // plain model takes any file at the backup's name for the log's backup.
    UpdateOptions options;
    options.forceBackup = true;
    Ending ending = UpdateLog(fs, "page", "log", "log.bak", options).ending;
    FUZZ_CHECK((ending == Ending::GapNotAccepted) == plain.gap);
    if (plain.gap) {
        FUZZ_CHECK(fs.Get("log") == oldLog);
        FUZZ_CHECK(fs.Get("log.bak") == kPreviousBackup);
        options.acceptGap = true;
        ending = UpdateLog(fs, "page", "log", "log.bak", options).ending;
    }
    const std::string newLog = *fs.Get("log");
    const auto backup = fs.Get("log.bak");
    FUZZ_CHECK(MessageOf(ending) == plain.message);
    FUZZ_CHECK(fs.Get("page") == page);
    FUZZ_CHECK(fs.FileCount() == 3);
    if (ending != Ending::WritingFinished) {
        FUZZ_CHECK(newLog == oldLog);
        FUZZ_CHECK(backup == kPreviousBackup || backup == plain.backup ||
                   (plain.copiedBackup && backup == plain.copiedBackup));
        return;
    }
    FUZZ_CHECK(isLog);
    FUZZ_CHECK(newLog == plain.newLog);
    FUZZ_CHECK(backup == plain.backup);

    // The newest post is in the log now.
    LogHeader newHeader;
    if (ReadHeader(fs, newHeader) && newHeader.footerText.view() == oldHeader.footerText.view() &&
        newHeader.postMarker.view() == oldHeader.postMarker.view() &&
        newHeader.idLineNumber == oldHeader.idLineNumber) {
        const testing::PlainUpdate plainAgain = testing::PlainUpdateOf(page, newLog);
        options.acceptGap = true;
        const Ending again = UpdateLog(fs, "page", "log", "log.bak", options).ending;
        FUZZ_CHECK(MessageOf(again) == plainAgain.message);
        FUZZ_CHECK(*fs.Get("log") ==
                   (again == Ending::WritingFinished ? plainAgain.newLog : newLog));
        // Posts are known by their identifying lines as the log holds them: a line longer
        // than one piece may be cut otherwise there, and its post then reads as another.
        // An identifying line that holds "*->" reads back from the log with "-->" instead. A
        // thread board's log knows its posts by their numbers, which the plain update checks.
        if (!oldHeader.replies.perPost && !HasLongLine(page) &&
            page.find("*->") == std::string_view::npos && NamesItsLastPost(oldLog) &&
            IdLinesDiffer(oldLog, page) && ReplacementEndsLine(oldLog)) {
            FUZZ_CHECK(again == Ending::NothingNew);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2) {
        return 0;
    }
    const std::string_view input(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::size_t logSize = (std::size_t{data[0]} << 8 | data[1]) % (input.size() + 1);
    const std::string_view oldLog = input.substr(0, logSize);
    const std::string_view page = input.substr(logSize);
    const testing::PlainUpdate plain = testing::PlainUpdateOf(page, oldLog);
    CheckUpdate(oldLog, page, 0, plain);
    // Chunks that cut pieces, CR LF pairs and markers at places that change with the input.
    CheckUpdate(oldLog, page, 1 + size % 300, plain);
    return 0;
}
