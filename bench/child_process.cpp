/*
 * Runs one program to its end, timing it and collecting what it prints through a temporary file.
 * The file is created first, opened by name for the child, and read back and removed after the
 * wait. If it cannot be created, nothing is started and the default result comes back.
 */
#include "bench/child_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>

extern char** environ;

namespace tarvoli::bench {

ChildRun RunChild(const std::vector<std::string>& argv, const std::string& stdoutPath)
{
    ChildRun run;
    char captureName[] = "/tmp/tarvoli-bench-out-XXXXXX";
    const int capture = mkstemp(captureName);
    if (capture < 0) {
        return run;
    }
    close(capture);

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    // The argument array must end with a null pointer. The other entries point into argv's
    // strings, which outlive the call.
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string out = stdoutPath.empty() ? captureName : stdoutPath;
    const int outFlags = stdoutPath.empty() ? O_WRONLY | O_APPEND : O_WRONLY | O_CREAT | O_TRUNC;
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), outFlags, 0644);
    // Standard error lands in the capture file even when stdoutPath is set. Without stdoutPath
    // both streams open that file separately, and O_APPEND keeps them from overwriting each other.
    posix_spawn_file_actions_addopen(&actions, 2, captureName, O_WRONLY | O_APPEND, 0644);

    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ) == 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        run.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);

    std::ifstream in(captureName, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    run.output = text.str();
    std::remove(captureName);
    return run;
}

}  // namespace tarvoli::bench
