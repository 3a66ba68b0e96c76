#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "logbuild/ending.h"
#include "system/file_system.h"

namespace tarvoli {

// The update's two inputs as it opened them. A new log made from a page or a log that
// changed on the way (a browser saving over the page, another program writing the log) must
// not take the log's place: each must still be the same file, of the same size and
// modification time, when the new log is put in place.
class InputStates {
public:
    // Notes both states; CannotReadAdditions or CannotReadLog when a file cannot tell its own.
    std::optional<Ending> Take(File& additions, File& log);
    // Notes the state of one of the board's following pages, checked as the page is.
    std::optional<Ending> TakeNextPage(File& page);
    // AdditionsChanged or LogChanged when a file is no longer as taken (the page is asked
    // first); the same read endings as Take when it cannot tell; nothing when all are as taken.
    std::optional<Ending> Check();
    // LogChanged when `reopened`, opened again by the log's name, is not the log as taken.
    std::optional<Ending> CheckReopenedLog(File& reopened) const;
    // The log as taken: the only file a new log may replace.
    const FileState& LogState() const { return logState_; }

private:
    File* additions_ = nullptr;
    File* log_ = nullptr;
    FileState additionsState_;
    FileState logState_;
    std::vector<std::pair<File*, FileState>> nextPages_;
};

}  // namespace tarvoli
