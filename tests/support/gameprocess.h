#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

// The real vantrel binary started in a folder, with its output streams kept in files.
class GameProcess {
  public:
    // A value of nullptr in `env` removes that variable. `inChild` runs in the new process just
    // before the game is started in it (to become another user, to set limits).
    GameProcess(const std::filesystem::path& workDir,
                const std::map<std::string, const char*>& env = {},
                const std::string& binary = VANTREL_BINARY,
                const std::function<void()>& inChild = {});
    ~GameProcess();
    GameProcess(const GameProcess&) = delete;
    GameProcess& operator=(const GameProcess&) = delete;

    // Waits for the process to end; returns false if it is still running after the timeout.
    bool waitForExit(std::chrono::milliseconds timeout);
    // The exit code, or -1 when the process did not exit by itself (a signal ended it).
    int exitStatus() const;
    // The signal that ended the process, or 0 when it exited by itself.
    int endingSignal() const;
    std::string standardOutput() const;
    std::string standardError() const;
    int pid() const { return processId; }
    void kill(int signal);

  private:
    int processId = -1;
    int status = -1;
    bool running = false;
    std::filesystem::path outPath;
    std::filesystem::path errPath;
};

// Runs a shell command and returns what it printed on standard output.
std::string commandOutput(const std::string& command);

// Polls `done` until it is true or the timeout passes; returns its last answer.
bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

// Starts a program with the variables in `env` set (a value of nullptr removes one) and its
// output streams in `log`; returns its process id, or -1.
int startProgram(const std::vector<std::string>& arguments,
                 const std::map<std::string, const char*>& env, const std::filesystem::path& log);

// Starts an X server (Xvfb, Xorg) that picks a free display number itself and writes it to a pipe
// once it accepts clients; returns its process id, or -1, and sets `number` once it has said it.
int startDisplayServer(std::vector<std::string> arguments, const std::filesystem::path& log,
                       int& number);

// True once the program has ended, also when it was already waited for.
bool hasEnded(int processId);

// Sends `signal` and waits for the program to end; kills it when it does not end in time.
void endProgram(int processId, int signal);
