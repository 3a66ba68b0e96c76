#pragma once

namespace tarvoli::testing {

// How a run of update_child ended, as its exit status.
enum ChildStatus : unsigned {
    kWritten = 0,
    kNothingNew = 1,
    kOtherEnding = 2,
    kNotRunnable = 3,
    // Ended just before the call it was told to stop at.
    kKilled = 137,
};

}  // namespace tarvoli::testing
