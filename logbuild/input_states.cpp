#include "logbuild/input_states.h"

namespace tarvoli {

Ending InputStates::Take(File& additions, File& log)
{
    additions_ = &additions;
    log_ = &log;
    if (!additions.Describe(additionsState_)) {
        return Ending::CannotReadAdditions;
    }
    if (!log.Describe(logState_)) {
        return Ending::CannotReadLog;
    }
    return Ending::WritingFinished;
}

Ending InputStates::TakeNextPage(File& page)
{
    FileState state;
    if (!page.Describe(state)) {
        return Ending::CannotReadAdditions;
    }
    nextPages_.emplace_back(&page, state);
    return Ending::WritingFinished;
}

Ending InputStates::Check()
{
    FileState now;
    if (!additions_->Describe(now)) {
        return Ending::CannotReadAdditions;
    }
    if (now != additionsState_) {
        return Ending::AdditionsChanged;
    }
    for (const auto& [page, state] : nextPages_) {
        if (!page->Describe(now)) {
            return Ending::CannotReadAdditions;
        }
        if (now != state) {
            return Ending::AdditionsChanged;
        }
    }
    if (!log_->Describe(now)) {
        return Ending::CannotReadLog;
    }
    return now == logState_ ? Ending::WritingFinished : Ending::LogChanged;
}

Ending InputStates::CheckReopenedLog(File& reopened) const
{
    FileState now;
    if (!reopened.Describe(now)) {
        return Ending::CannotReadLog;
    }
    return now == logState_ ? Ending::WritingFinished : Ending::LogChanged;
}

}  // namespace tarvoli
