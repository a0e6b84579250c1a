/*
 * Construction saves DISPLAY, starts Xvfb and points DISPLAY at it only once a display number is
 * known; destruction ends the server, then restores or unsets the variable.
 */
#include "virtualscreen.h"

#include "gameprocess.h"

#include <csignal>
#include <cstdlib>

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

void VirtualScreen::start() {
    const std::string screen =
        std::to_string(screenSize.x) + "x" + std::to_string(screenSize.y) + "x24";
    // Without -noreset the server would reset itself each time its last client disconnects.
    screenPid = startDisplayServer({"Xvfb", "-screen", "0", screen, "-nolisten", "tcp", "-noreset"},
                                   "/dev/null", number);
}
