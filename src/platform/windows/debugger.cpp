/*
 * Breaks only under a debugger, since an unhandled breakpoint would end the process.
 */
#include "platform/debugger.h"

#include <windows.h>

void breakIfDebuggerAttached() {
    if (IsDebuggerPresent())
        DebugBreak();
}
