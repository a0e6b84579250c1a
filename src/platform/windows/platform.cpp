#include "platform/platform.h"

#include "app/framepacer.h"
#include "app/globals.h"
#include "app/guardedthread.h"
#include "app/source.h"
#include "app/windowmonitor.h"

#include <GLFW/glfw3.h>

#include <sstream>
#include <windows.h>

void startPlatform(GLFWwindow*) {}

void runFrameLoop() {
    std::ostringstream titleStream;
    unsigned int frameIndex = 0;
    FramePacer pacer(refreshRateOf(monitorOf(window)));
    while (!glfwWindowShouldClose(window)) {
        // The window may have moved to another monitor, or gone fullscreen on one.
        if (frameIndex % 20 == 0)
            pacer.setRefreshRate(refreshRateOf(monitorOf(window)));
        runFrame(frameIndex, titleStream, &pacer);
        frameIndex++;
    }
}

// A file the game has closed is on disk already.
void keepSavedScores(const ScoreEntry&) {}

// Work done ahead of need yields the cores to the main thread, as on POSIX.
std::thread startWork(std::function<void()> work) {
    std::thread worker = startGuardedThread(
        [work] {
            SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
            work();
        },
        "its work is done on the main thread");
    if (!worker.joinable())
        work();
    return worker;
}
