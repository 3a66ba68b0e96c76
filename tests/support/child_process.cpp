/*
 * Runs a program as a child process with its output sent to files, so the parent has no pipe to
 * drain. Spawn returns the pid, which WaitFor then turns into a raw wait status. ShimEnvironment
 * prepares settings that can be passed to Spawn as its env.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace tarvoli::testing {

std::string CliProgram()
{
    return TARVOLI_CLI_PROGRAM;
}

std::string KillShim()
{
    return TARVOLI_KILL_SHIM;
}

pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& outPath, const std::string& errPath, long fileSizeLimit)
{
    // Everything the child needs is made before fork: other threads may hold the allocator.
    std::vector<std::string> environment = env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        // The key keeps its "=", so a given "PATH=x" replaces an inherited "PATH=y" but leaves
        // "PATH_INFO=z" alone.
        const std::string key = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const auto& given : env) {
            replaced = replaced || given.rfind(key, 0) == 0;
        }
        if (!replaced) {
            environment.push_back(entry);
        }
    }
    std::vector<char*> argv;
    for (const auto& arg : args) {
        argv.push_back(const_cast<char*>(arg.c_str()));
    }
    argv.push_back(nullptr);
    // These pointers lead into the strings of environment, which must not grow or change from here
    // until execve.
    std::vector<char*> envp;
    for (auto& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t pid = fork();
    if (pid == 0) {
        // The copies made by dup2 lack the close-on-exec flag, so they stay open in the new
        // program while out and err close.
        dup2(out, 1);
        dup2(err, 2);
        if (fileSizeLimit >= 0) {
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit),
                               static_cast<rlim_t>(fileSizeLimit)};
            // An ignored signal stays ignored across execve, so this reaches the program. The
            // limit covers the two output files as well.
            signal(SIGXFSZ, SIG_IGN);
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        execve(argv[0], argv.data(), envp.data());
        // Reached only if execve fails; _exit skips the exit handlers and stream buffers copied
        // from the parent.
        _exit(127);
    }
    close(out);
    close(err);
    return pid;
}

int WaitFor(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

std::vector<std::string> ShimEnvironment(const std::vector<std::string>& settings)
{
    std::vector<std::string> env{"LD_PRELOAD=" + KillShim()};
    // A sanitized program wants its runtime first; the shim only forwards calls.
    const char* asan = std::getenv("ASAN_OPTIONS");
    // Spawn drops an inherited variable that is given here, so the old value is carried along:
    // "a=1" becomes "a=1:verify_asan_link_order=0".
    env.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr ? asan : "") +
                  (asan != nullptr && *asan != '\0' ? ":" : "") + "verify_asan_link_order=0");
    env.insert(env.end(), settings.begin(), settings.end());
    return env;
}

}  // namespace tarvoli::testing
