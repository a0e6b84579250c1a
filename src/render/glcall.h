#pragma once

#include "platform/debugger.h"

#include <GL/glew.h>

// The guarded GL call. Where reading GL's error flag is slow (the browser: WebGL waits for the
// GPU process each time), the platform says so (platform/glerrors.h): there the functions below
// do nothing and report no error, and the flag is read once a frame instead, after the whole
// frame, and reported in the same line.

// Reads the GL error flag once; on an error prints one report line and returns false.
bool reportGLError(const char* callText, const char* sourceFile);

void clearGLErrors();

// Clears stale errors, makes the call, then checks the flag once. Not wrapped in a block so
// that a declaration such as `int location = glGetUniformLocation(...)` stays visible after it.
#define guardedGLCall(call)                                                                        \
    clearGLErrors();                                                                               \
    call;                                                                                          \
    if (!reportGLError(#call, __FILE__))                                                           \
    breakIfDebuggerAttached()
