/*
 * Turns the calls recorded in a clean run into a list of faults and arms a file system with one of
 * them. A fault's point is the index of its call in that record, so it hits the intended call only
 * if the later run makes the same calls up to there. Describe labels the fault for test output.
 */
#include "tests/support/fault_sweep.h"

#include <filesystem>

namespace tarvoli::testing {

std::string InjectedFault::Describe() const
{
    const char* what = "";
    switch (kind) {
        case Kind::FailsOnce:
            what = "fails once";
            break;
        case Kind::FailsFromThereOn:
            what = "fails from there on";
            break;
        case Kind::ShortWrite:
            what = "writes half, then fails";
            break;
        case Kind::ShortWriteFromThereOn:
            what = "writes half, then fails from there on";
            break;
        case Kind::FolderNotFlushed:
            what = "folder not flushed";
            break;
    }
    return "point " + std::to_string(point) + " (" + call.kind + " " +
           std::filesystem::u8path(call.path).filename().string() + "), " + what;
}

std::vector<InjectedFault> FaultsAt(const std::vector<FileOperation>& calls)
{
    using Kind = InjectedFault::Kind;
    // The calls open, write, commit give 2 + 4 + 3 = 9 faults, in call order.
    std::vector<InjectedFault> faults;
    for (std::size_t point = 0; point < calls.size(); ++point) {
        const FileOperation& call = calls[point];
        faults.push_back({point, call, Kind::FailsOnce});
        faults.push_back({point, call, Kind::FailsFromThereOn});
        if (call.kind == "write") {
            faults.push_back({point, call, Kind::ShortWrite});
            faults.push_back({point, call, Kind::ShortWriteFromThereOn});
        }
        // These strings must match the kinds that FaultyReplacement passes to Fails; a mismatch
        // would quietly leave these faults out.
        if (call.kind == "commit" || call.kind == "commit-keeping") {
            faults.push_back({point, call, Kind::FolderNotFlushed});
        }
    }
    return faults;
}

void Inject(FaultyFileSystem& fs, const InjectedFault& fault)
{
    const auto point = static_cast<std::int64_t>(fault.point);
    switch (fault.kind) {
        case InjectedFault::Kind::FailsOnce:
            fs.FailAt(point, Fault::IoError, false);
            break;
        case InjectedFault::Kind::FailsFromThereOn:
            fs.FailAt(point, Fault::IoError, true);
            break;
        case InjectedFault::Kind::ShortWrite:
            fs.FailAt(point, Fault::ShortWriteThenFull, false);
            break;
        case InjectedFault::Kind::ShortWriteFromThereOn:
            // With the last argument true, later writes are halved too, while later calls of other
            // kinds are simply refused.
            fs.FailAt(point, Fault::ShortWriteThenFull, true);
            break;
        case InjectedFault::Kind::FolderNotFlushed:
            // The commit itself is carried out here, and only a Done result is changed to
            // DoneNotFlushed.
            fs.NotFlushedAt(point);
            break;
    }
}

}  // namespace tarvoli::testing
