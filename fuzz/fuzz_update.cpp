// A whole update over any log and page bytes. Either it refuses and the log is as it was,
// or the new log is the old one up to its footer line, then the new posts, then the footer;
// the backup is the previous one or a whole copy of the old log; and the same page again
// brings nothing new.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/log_header.h"
#include "fuzz/fuzz_check.h"
#include "tests/support/memory_file_system.h"
#include "logbuild/update_log.h"

using namespace tarvoli;

namespace {

constexpr std::string_view kPreviousBackup = "previous backup\r\n";

// The file as text mode reads it: each CR LF pair becomes a line feed.
std::string MemoryForm(std::string_view disk)
{
    std::string text;
    for (std::size_t i = 0; i < disk.size(); ++i) {
        if (disk[i] == '\r' && i + 1 < disk.size() && disk[i + 1] == '\n') {
            continue;
        }
        text += disk[i];
    }
    return text;
}

std::string DiskForm(std::string_view text)
{
    std::string disk;
    for (const char c : text) {
        if (c == '\n') {
            disk += '\r';
        }
        disk += c;
    }
    return disk;
}

// Line pieces as a line read gives them: up to a line feed, at most 255 bytes.
std::vector<std::string_view> Pieces(std::string_view text)
{
    std::vector<std::string_view> pieces;
    while (!text.empty()) {
        std::size_t n = text.find('\n');
        n = n == std::string_view::npos ? text.size() : n + 1;
        n = std::min<std::size_t>(n, 255);
        pieces.push_back(text.substr(0, n));
        text.remove_prefix(n);
    }
    return pieces;
}

// The old log from line 3 up to its footer line (the last equal to `footer`), on disk.
// False when there is no footer line.
bool KeptPart(std::string_view oldLog, std::string_view footer, std::string& kept)
{
    const std::string text = MemoryForm(oldLog);
    const auto pieces = Pieces(text);
    std::size_t next = 2;
    // Line 2 is one line however long.
    if (pieces.size() > 1 && pieces[1].size() == 255 && pieces[1].back() != '\n') {
        while (next < pieces.size() && pieces[next++].back() != '\n') {
        }
    }
    std::size_t footerAt = pieces.size();
    for (std::size_t i = next; i < pieces.size(); ++i) {
        if (pieces[i] == footer) {
            footerAt = i;
        }
    }
    if (footerAt == pieces.size()) {
        return false;
    }
    std::string joined;
    for (std::size_t i = next; i < footerAt; ++i) {
        joined += pieces[i];
    }
    kept = DiskForm(joined);
    return true;
}

bool ReadHeader(testing::MemoryFileSystem& fs, LogHeader& header)
{
    const auto file = fs.OpenRead("log");
    TextReader reader(*file);
    return ReadLogHeader(reader, header) == LogHeaderResult::Read;
}

void CheckNewLog(std::string_view oldLog, std::string_view newLog, const LogHeader& header)
{
    std::string kept;
    FUZZ_CHECK(KeptPart(oldLog, header.footerText.view(), kept));
    constexpr std::string_view kSignatureOnDisk = "<!--Tarvoli type0.6\r\n";
    FUZZ_CHECK(newLog.substr(0, kSignatureOnDisk.size()) == kSignatureOnDisk);
    const std::size_t line2End = newLog.find('\n', kSignatureOnDisk.size());
    FUZZ_CHECK(line2End != std::string_view::npos);
    FUZZ_CHECK(newLog.substr(line2End + 1, kept.size()) == kept);
    const std::string footer = DiskForm(header.footerText.view());
    const std::size_t rest = line2End + 1 + kept.size();
    FUZZ_CHECK(newLog.size() >= rest + footer.size());
    FUZZ_CHECK(newLog.substr(newLog.size() - footer.size()) == footer);
    FUZZ_CHECK(newLog[newLog.size() - footer.size() - 1] == '\n');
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

    testing::MemoryFileSystem fs;
    fs.Put("log", oldLog);
    fs.Put("page", page);
    fs.Put("log.bak", kPreviousBackup);
    LogHeader oldHeader;
    const bool isLog = ReadHeader(fs, oldHeader);

    const Ending ending = UpdateLog(fs, "page", "log", "log.bak");
    const std::string newLog = *fs.Get("log");
    const auto backup = fs.Get("log.bak");
    FUZZ_CHECK(fs.Get("page") == page);
    FUZZ_CHECK(fs.FileCount() == 3);
    FUZZ_CHECK(backup == kPreviousBackup || backup == DiskForm(MemoryForm(oldLog)));
    if (ending != Ending::WritingFinished) {
        FUZZ_CHECK(newLog == oldLog);
        return 0;
    }
    FUZZ_CHECK(isLog);
    FUZZ_CHECK(backup == DiskForm(MemoryForm(oldLog)));
    CheckNewLog(oldLog, newLog, oldHeader);

    // The newest post is in the log now.
    LogHeader newHeader;
    if (ReadHeader(fs, newHeader) && newHeader.footerText.view() == oldHeader.footerText.view() &&
        newHeader.postMarker.view() == oldHeader.postMarker.view() &&
        newHeader.idLineNumber == oldHeader.idLineNumber) {
        const Ending again = UpdateLog(fs, "page", "log", "log.bak");
        FUZZ_CHECK(again == Ending::NothingNew);
        FUZZ_CHECK(*fs.Get("log") == newLog);
    }
    return 0;
}
