#pragma once

#include <string>
#include <vector>

namespace tarvoli::bench {

struct ChildRun {
    double seconds = 0;   // wall time from start to exit
    int exitStatus = -1;  // -1 when it did not exit normally
    std::string output;   // what it wrote to its standard output and error
};

// Runs a program (no shell) and waits for it. `stdoutPath` receives its standard output
// when given; otherwise output and errors are captured into `output`.
ChildRun RunChild(const std::vector<std::string>& argv, const std::string& stdoutPath = {});

}  // namespace tarvoli::bench
