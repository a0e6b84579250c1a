#include "platform/platform.h"

#include "app/framepacer.h"
#include "app/globals.h"
#include "app/guardedthread.h"
#include "app/source.h"
#include "app/windowmonitor.h"

#include <GLFW/glfw3.h>

#include <sstream>
#include <sys/resource.h>
#include <unistd.h>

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
