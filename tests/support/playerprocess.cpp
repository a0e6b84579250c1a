/*
 * Forks a child that gives up root, runs a test's action as an ordinary user and reports the
 * answer through its exit code. asPlayer waits for the child and collects its output from files;
 * startAsPlayer returns at once and leaves the waiting to the caller. Both go through runAsPlayer,
 * which never returns, so the child does not run on into the parent's code.
 */
#include "playerprocess.h"

#include "scratchtree.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

// In the child: becomes the player, runs the action and ends with its answer (2: could not).
[[noreturn]] static void runAsPlayer(const Environment& env, const std::function<bool()>& action) {
    umask(022);
    for (const auto& [name, value] : env) {
        if (value.empty())
            unsetenv(name.c_str());
        else
            setenv(name.c_str(), value.c_str(), 1);
    }
    // The user id goes last: once it is given up, the process may no longer change its groups.
    if (setgroups(0, nullptr) != 0 || setgid(playerId) != 0 || setuid(playerId) != 0)
        _exit(2);
    bool done = action();
    // _exit skips the usual clean-up, the flushing of streams included, so buffered output would
    // be lost without this.
    std::cout.flush();
    std::cerr.flush();
    _exit(done ? 0 : 1);
}

PlayerResult asPlayer(const fs::path& scratch, const Environment& env,
                      const std::function<bool()>& action) {
    const fs::path outputFile = scratch / "output.txt", errorsFile = scratch / "errors.txt";
    // Opened before the fork with the caller's rights. The player could not open a 0600 file of
    // another user, but can write through the inherited descriptor.
    int outputFd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    int errorsFd = open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_t child = fork();
    if (child == 0) {
        dup2(outputFd, STDOUT_FILENO);
        dup2(errorsFd, STDERR_FILENO);
        runAsPlayer(env, action);
    }
    close(outputFd);
    close(errorsFd);
    int status = 0;
    waitpid(child, &status, 0);
    // Exit codes 0 and 1 are the action's answer; 2 or death by a signal fails the test.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 2) << "could not become the player";
    PlayerResult result;
    result.done = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.output = ScratchTree::readFile(outputFile);
    result.errors = ScratchTree::readFile(errorsFile);
    return result;
}

pid_t startAsPlayer(const Environment& env, const std::function<bool()>& action) {
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        runAsPlayer(env, action);
    }
    return child;
}
