#include "platform/platform.h"

#include "app/framepacer.h"
#include "app/globals.h"
#include "app/guardedthread.h"
#include "app/source.h"
#include "app/steppacer.h"
#include "app/windowmonitor.h"

#include <GLFW/glfw3.h>

#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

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

// Work done ahead of need yields the cores to the main thread, which opens the window and draws
// the frames; it still runs whenever the main thread waits, for it or for the display. Without a
// thread it is done at once, as in the browser.
std::thread startWork(std::function<void()> work) {
    std::thread worker = startGuardedThread(
        [work] {
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
            work();
        },
        "its work is done on the main thread");
    if (!worker.joinable())
        work();
    return worker;
}
