#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tarvoli {
struct LogHeader;
}

namespace tarvoli::testing {

// What the plain update gives: the message it ends with, and the backup and the new log on
// "書きこみ終了" (a failed update leaves the backup it found).
struct PlainUpdate {
    std::string message;
    std::optional<std::string> backup;
    std::optional<std::string> newLog;
    // On a failure after the backup was copied: that copy of the log (the one exception to
    // "a failed update leaves the backup it found", where the backup cannot be swapped in).
    std::optional<std::string> copiedBackup;
    // On "書きこみ終了": the new posts as written, between the old log's posts and the footer.
    std::string appended;
    // On "書きこみ終了": how many posts were appended.
    int postsAdded = 0;
    // None of the log's posts ends the new ones: posts between may be missing, and an update
    // not told to accept that writes nothing.
    bool gap = false;
};

// The update done the plain way, to check the engine against: its own text-mode reading of
// one line piece (255 bytes at most) at a time, a piece-by-piece copy of the log to the
// backup, the new log written from the backup, and each new post sought by reading the
// page again from the top; the footer on a line of its own. A post shown twice is taken once
// when both show the same bytes, and stops the update when they differ; a post without an
// identity is never taken. Slow on purpose; use it on small inputs. Files are as on disk.
PlainUpdate PlainUpdateOf(std::string_view page, std::string_view log);

// The same under `header`, a log's header as the engine holds it in memory, its identity rule
// with it; the log's own header only tells where its posts begin.
PlainUpdate PlainUpdateUnder(const LogHeader& header, std::string_view page, std::string_view log);

// The same over files, as the command's update: gives its message (on "書きこみ終了" with the
// line that tells how many posts were added), and leaves the log as it was on every ending
// but "書きこみ終了".
std::string PlainUpdateLog(const std::string& additionsPath, const std::string& logPath,
                           const std::string& backupPath);

}  // namespace tarvoli::testing
