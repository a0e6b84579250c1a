#include "virtualscreen.h"

#include "gameprocess.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::chrono_literals;

void stopProcess(int pid) {
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    bool ended = waitUntil([&] { return waitpid(pid, nullptr, WNOHANG) == pid; }, 10s);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

VirtualScreen::VirtualScreen(int width, int height) : screenSize(width, height) {
    if (const char* current = std::getenv("DISPLAY")) {
        previousDisplay = current;
        hadDisplay = true;
    }
    start();
    if (ready())
        setenv("DISPLAY", name().c_str(), 1);
}

VirtualScreen::~VirtualScreen() {
    stopProcess(screenPid);
    if (hadDisplay)
        setenv("DISPLAY", previousDisplay.c_str(), 1);
    else
        unsetenv("DISPLAY");
}

// Xvfb picks a free display number itself and writes it to the pipe once it accepts clients.
void VirtualScreen::start() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0)
        return;
    std::string screen = std::to_string(screenSize.x) + "x" + std::to_string(screenSize.y) + "x24";
    std::string fd = std::to_string(pipeEnds[1]);
    screenPid = fork();
    if (screenPid == 0) {
        ::close(pipeEnds[0]);
        int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        dup2(quiet, STDERR_FILENO);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(),
               "-nolisten", "tcp", "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    ::close(pipeEnds[1]);
    // Read up to the end of the line: Xvfb stops when it cannot write all of it.
    std::string text;
    char c = 0;
    while (text.size() < 16 && read(pipeEnds[0], &c, 1) == 1 && c != '\n')
        text += c;
    ::close(pipeEnds[0]);
    if (screenPid > 0 && !text.empty())
        number = std::stoi(text);
}
