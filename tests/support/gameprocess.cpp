/*
 * Starts the tests' child programs with fork and exec, collects their output and makes sure they
 * are stopped and reaped. A GameProcess writes its output to two files in its work folder and
 * keeps the wait status for later questions, while startProgram hands back a bare process id that
 * the caller must pass to endProgram. Timed waits all go through waitUntil, which polls a
 * condition. A process can be reaped just once, so whoever collects it must record that it is
 * gone.
 */
#include "gameprocess.h"

#include "gldriver.h"
#include "scratchtree.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// In a child before exec: a value of nullptr removes the variable.
void setVariables(const std::map<std::string, const char*>& env) {
    for (const auto& [name, value] : env) {
        if (value)
            setenv(name.c_str(), value, 1);
        else
            unsetenv(name.c_str());
    }
}

} // namespace

GameProcess::GameProcess(const fs::path& workDir, const std::map<std::string, const char*>& env,
                         const std::string& binary, const std::function<void()>& inChild)
    : outPath(workDir / "stdout.txt"), errPath(workDir / "stderr.txt") {
    const std::string preload = glDriverPreload();
    processId = fork();
    if (processId == 0) {
        if (!preload.empty())
            setenv("LD_PRELOAD", preload.c_str(), 1);
        // Applied after the preload, so a caller's own LD_PRELOAD entry replaces it and a nullptr
        // entry removes it.
        setVariables(env);
        // Opened before the chdir, so a relative work folder still resolves from the parent's
        // directory; a relative binary resolves from the new one.
        int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(err, STDERR_FILENO);
        if (chdir(workDir.c_str()) != 0)
            _exit(126);
        if (inChild)
            inChild();
        execl(binary.c_str(), binary.c_str(), static_cast<char*>(nullptr));
        // Reached only when exec fails. _exit skips the exit handlers and stdio buffers copied
        // from the test process.
        _exit(127);
    }
    running = processId > 0;
}

GameProcess::~GameProcess() {
    if (running) {
        ::kill(processId, SIGKILL);
        waitpid(processId, &status, 0);
    }
}

// WNOHANG makes waitpid return 0 while the child runs. Once it is reaped, running turns false, so
// neither kill nor the destructor signals an id the system may have reused.
bool GameProcess::waitForExit(std::chrono::milliseconds timeout) {
    if (!running)
        return true;
    bool ended = waitUntil(
        [&] {
            int raw = 0;
            if (waitpid(processId, &raw, WNOHANG) != processId)
                return false;
            status = raw;
            return true;
        },
        timeout);
    running = !ended;
    return ended;
}

// -1 stands for an end by signal, which endingSignal then names.
int GameProcess::exitStatus() const {
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int GameProcess::endingSignal() const {
    return WIFSIGNALED(status) ? WTERMSIG(status) : 0;
}

std::string GameProcess::standardOutput() const {
    return ScratchTree::readFile(outPath);
}

std::string GameProcess::standardError() const {
    return ScratchTree::readFile(errPath);
}

void GameProcess::kill(int signal) {
    if (running)
        ::kill(processId, signal);
}

std::string commandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return output;
    char buffer[512];
    size_t count = 0;
    while ((count = fread(buffer, 1, sizeof(buffer), pipe)) > 0)
        output.append(buffer, count);
    pclose(pipe);
    return output;
}

bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        // Checks once more, since the condition may have come true during the last sleep.
        if (std::chrono::steady_clock::now() > deadline)
            return done();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

bool hasEnded(int processId) {
    int status = 0;
    int ended = waitpid(processId, &status, WNOHANG);
    // ECHILD means an earlier call already reaped the child, so asking again still answers true.
    return ended == processId || (ended < 0 && errno == ECHILD);
}

int startProgram(const std::vector<std::string>& arguments,
                 const std::map<std::string, const char*>& env, const fs::path& log) {
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    int processId = fork();
    if (processId == 0) {
        setVariables(env);
        int out = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(out, STDOUT_FILENO);
        dup2(out, STDERR_FILENO);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    return processId;
}

int startDisplayServer(std::vector<std::string> arguments, const fs::path& log, int& number) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return -1;
    // The server inherits the pipe's write end across exec and writes its display number there:
    // "99\n" makes number 99.
    arguments.insert(arguments.end(), {"-displayfd", std::to_string(pipeEnds[1])});
    const int pid = startProgram(arguments, {}, log);
    ::close(pipeEnds[1]);
    // Read up to the end of the line: Xvfb stops when it cannot write all of it.
    std::string text;
    char c = 0;
    while (text.size() < 16 && read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        text += c;
    ::close(pipeEnds[0]);
    // If the server exits without writing, the read meets end of file and number keeps its old
    // value.
    if (pid > 0 && !text.empty())
        number = std::stoi(text);
    return pid;
}

void endProgram(int processId, int signal) {
    // To kill, 0 or -1 would mean a whole group of processes, not one.
    if (processId <= 0)
        return;
    kill(processId, signal);
    if (!waitUntil([&] { return hasEnded(processId); }, 10s)) {
        kill(processId, SIGKILL);
        waitpid(processId, nullptr, 0);
    }
}
