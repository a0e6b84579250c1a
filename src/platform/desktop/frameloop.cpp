#include "platform/platform.h"

#include "app/framepacer.h"
#include "app/globals.h"
#include "app/source.h"
#include "app/steppacer.h"
#include "app/windowmonitor.h"

#include <GLFW/glfw3.h>

#include <sstream>

// The desktop's part of the platform seam, the same on Linux and Windows: GLFW runs the loop.

void startPlatform(GLFWwindow*) {}

void runFrameLoop() {
    std::ostringstream titleStream;
    unsigned int frameIndex = 0;
    int refreshRate = refreshRateOf(monitorOf(window));
    FramePacer pacer(refreshRate);
    StepPacer steps;
    while (!glfwWindowShouldClose(window)) {
        // The window may have moved to another monitor, or gone fullscreen on one.
        if (frameIndex % 20 == 0) {
            refreshRate = refreshRateOf(monitorOf(window));
            pacer.setRefreshRate(refreshRate);
        }
        // A virtual display's unknown rate counts as 60 Hz, as it does for the frame pacer.
        runFrame(frameIndex, titleStream, &pacer, &steps, refreshRate > 0 ? refreshRate : 60);
        frameIndex++;
    }
}

// A file the game has closed is on disk already.
void keepSavedScores(const ScoreEntry&, const std::string&) {}
