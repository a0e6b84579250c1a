#include "app/guardedthread.h"
#include "app/source.h"
#include "audio/yse.h"
#include "platform/diagnostics.h"
#include "platform/gamefolder.h"
#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>

// A thread of the sound engine left waiting for a device that does not answer may be inside the
// sound libraries, and their exit handlers and static destructors must not run under it. The
// table is on disk once a save has returned, so once the output is flushed the process ends at
// once and leaves that device to the system. Where no thread was left, it ends as usual.
static int endWith(int status) {
    if (!YSE::System().leftThreadsBehind())
        return status;
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    std::_Exit(status);
}

int main(int, char**) {
    sendDiagnosticsWhereSeen();
    try {
        YSE::System().quietLibraries();
        enterGameFolder();
        if (!init())
            return endWith(1);
        runFrameLoop();
        shutdown();
        return endWith(0);
    } catch (const std::bad_alloc&) {
        endForWantOfMemory();
    }
}
