#include "platform/platform.h"

#include "app/guardedthread.h"

#include <windows.h>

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
