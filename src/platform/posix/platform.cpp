#include "platform/platform.h"

#include "app/guardedthread.h"

#include <sys/resource.h>
#include <unistd.h>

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
