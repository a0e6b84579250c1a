#pragma once

// Stops in the debugger when one is attached; does nothing otherwise. The desktop asks the
// system whether it is traced and raises the trap signal (posix/debugger.cpp); the browser has
// no debugger to stop in and does nothing (web/debugger.cpp). Windows asks IsDebuggerPresent
// and breaks with DebugBreak (windows/debugger.cpp).
void breakIfDebuggerAttached();
