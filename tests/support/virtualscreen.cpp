#include "virtualscreen.h"

#include "gameprocess.h"

#include <csignal>
#include <cstdlib>
#include <unistd.h>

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
    endProgram(screenPid, SIGTERM);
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
    screenPid = startProgram({"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-nolisten", "tcp",
                              "-noreset"},
                             {}, "/dev/null");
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
