#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "system/file_system.h"
#include "tests/support/faulty_file_system.h"

namespace tarvoli::testing {

// One way a run meets the seam failing, at the call numbered `point` of a clean run. These are
// all the faults the seam can tell apart.
struct InjectedFault {
    enum class Kind {
        FailsOnce,
        FailsFromThereOn,
        // A write of which half reaches the file (writes only), once or from there on.
        ShortWrite,
        ShortWriteFromThereOn,
        // A commit that renames, then cannot flush its folder (commits only): a success.
        FolderNotFlushed,
    };
    std::size_t point = 0;
    FileOperation call;  // as the clean run made it
    Kind kind = Kind::FailsOnce;

    // "point 12 (write log.html), fails once"
    std::string Describe() const;
};

// Every fault the seam can express at each of `calls`.
std::vector<InjectedFault> FaultsAt(const std::vector<FileOperation>& calls);
// Sets `fs` up to give `fault`.
void Inject(FaultyFileSystem& fs, const InjectedFault& fault);

// A command run again and again under a sweep. `Outcome` is what the run gives back.
template <class Outcome>
struct FaultScenario {
    // Puts the files as they were before the command.
    std::function<void()> reset;
    std::function<Outcome(FileSystem&)> run;
    std::function<bool(const Outcome&)> succeeded;
    // After a success: the new state is whole.
    std::function<void(const Outcome&, const InjectedFault&)> expectNew;
    // After a failure: the old state is untouched, and the failure reported is the right one.
    std::function<void(const Outcome&, const InjectedFault&)> expectOld;
    // Optional, after each faulty run and its check: for instance a clean run that must then
    // finish the work.
    std::function<void(const InjectedFault&)> afterEach;
};

struct SweepResult {
    std::vector<FileOperation> calls;  // of the clean run
    std::size_t runs = 0;              // faulty runs
};

// Records the calls of a clean run over `real`, then runs the command once for every fault of
// FaultsAt, from the state `reset` gives, and checks each outcome both ways. Stops at the
// first fault whose run fails a check.
template <class Outcome>
SweepResult SweepFaults(FileSystem& real, const FaultScenario<Outcome>& scenario)
{
    SweepResult result;
    scenario.reset();
    FaultyFileSystem recorder(real);
    const Outcome clean = scenario.run(recorder);
    EXPECT_TRUE(scenario.succeeded(clean)) << "the run without faults failed";
    result.calls = recorder.Operations();
    if (::testing::Test::HasFailure()) {
        return result;
    }
    for (const InjectedFault& fault : FaultsAt(result.calls)) {
        SCOPED_TRACE(fault.Describe());
        scenario.reset();
        FaultyFileSystem faulty(real);
        Inject(faulty, fault);
        const Outcome outcome = scenario.run(faulty);
        const bool succeeded = scenario.succeeded(outcome);
        if (fault.kind == InjectedFault::Kind::FolderNotFlushed) {
            EXPECT_TRUE(succeeded) << "the rename was done: the command has happened";
        } else {
            EXPECT_TRUE(faulty.Failed()) << "the fault was never reached";
        }
        if (succeeded) {
            scenario.expectNew(outcome, fault);
        } else {
            scenario.expectOld(outcome, fault);
        }
        if (scenario.afterEach) {
            scenario.afterEach(fault);
        }
        ++result.runs;
        if (::testing::Test::HasFailure()) {
            break;
        }
    }
    return result;
}

}  // namespace tarvoli::testing
