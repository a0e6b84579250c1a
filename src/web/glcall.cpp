// The browser's guarded GL call. WebGL's getError waits for Chromium's GPU process each time:
// asked before and after every call, it held the game to a frame or two a second. The browser
// build asks once a frame instead, after the whole frame (src/web/platform.cpp), and reports in
// the game's line.
#include "render/glcall.h"

void clearGLErrors() {}

bool reportGLError(const char*, const char*) {
    return true;
}

void breakIfDebuggerAttached() {}
