// A whole update over any log and page bytes, read whole and in short chunks. It ends as
// the plain update does; on success the new log and the backup are the plain update's, byte
// for byte, and the same page again brings nothing new; on any other ending the log is as it
// was and the backup the previous one or the plain update's whole copy.
#include <cstdint>
#include <string>
#include <string_view>

#include "formats/log_header.h"
#include "fuzz/fuzz_check.h"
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

    // The plain model takes a gap, as an update told to accept it does.
    UpdateOptions options;
    options.acceptGap = true;
    const Ending ending = UpdateLog(fs, "page", "log", "log.bak", options);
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
        const Ending again = UpdateLog(fs, "page", "log", "log.bak", options);
        FUZZ_CHECK(again == Ending::NothingNew);
        FUZZ_CHECK(*fs.Get("log") == newLog);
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
