/*
 * Remembers what each input looked like when it was taken and compares it with a fresh description
 * later. Take must come before Check, which uses the pointers stored there, and the files must
 * live until the last Check. No check renews a stored state.
 */
#include "logbuild/input_states.h"

namespace tarvoli {

std::optional<Ending> InputStates::Take(File& additions, File& log)
{
    additions_ = &additions;
    log_ = &log;
    if (!additions.Describe(additionsState_)) {
        return Ending::CannotReadAdditions;
    }
    if (!log.Describe(logState_)) {
        return Ending::CannotReadLog;
    }
    return std::nullopt;
}

std::optional<Ending> InputStates::TakeNextPage(File& page)
{
    FileState state;
    if (!page.Describe(state)) {
        return Ending::CannotReadAdditions;
    }
    nextPages_.emplace_back(&page, state);
    return std::nullopt;
}

// Returns the first trouble in the order additions, following pages, log; following pages share
// the endings of the additions.
std::optional<Ending> InputStates::Check()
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
    if (now != logState_) {
        return Ending::LogChanged;
    }
    return std::nullopt;
}

// Describes `reopened` instead of the file behind log_, so another file that now stands under the
// log's name is found.
std::optional<Ending> InputStates::CheckReopenedLog(File& reopened) const
{
    FileState now;
    if (!reopened.Describe(now)) {
        return Ending::CannotReadLog;
    }
    if (now != logState_) {
        return Ending::LogChanged;
    }
    return std::nullopt;
}

}  // namespace tarvoli
