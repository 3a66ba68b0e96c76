#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace tarvoli::testing {

// tarvoli-cli as built, and the shim that the kill and lock tests preload into it.
std::string CliProgram();
std::string KillShim();

// Starts `args` (the program first) with `env` added to this process's environment, its
// output going to `outPath` and `errPath`. With a `fileSizeLimit` (bytes), no file can grow
// beyond it (as with ulimit -f), and a write past it fails instead of raising SIGXFSZ.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& outPath, const std::string& errPath, long fileSizeLimit = -1);

// Waits for the child; its wait status.
int WaitFor(pid_t pid);

// The environment that preloads the kill shim, with `settings` ("TARVOLI_SHIM_...=...").
std::vector<std::string> ShimEnvironment(const std::vector<std::string>& settings);

}  // namespace tarvoli::testing
