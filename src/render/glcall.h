#pragma once

#include <GL/glew.h>

// The guarded GL call. Defined for the desktop in src/render/glcall.cpp; the browser build takes
// src/web/glcall.cpp instead, where asking WebGL for its error flag waits for the GPU process
// each time: there the three functions below do nothing and report no error, and the flag is
// read once a frame instead, after the whole frame, and reported in the same line.

// Reads the GL error flag once; on an error prints one report line and returns false.
bool reportGLError(const char* callText, const char* sourceFile);

// Stops in the debugger when one is attached; does nothing otherwise.
void breakIfDebuggerAttached();

void clearGLErrors();

// Clears stale errors, makes the call, then checks the flag once. Not wrapped in a block so
// that a declaration such as `int location = glGetUniformLocation(...)` stays visible after it.
#define guardedGLCall(call)                                                                        \
    clearGLErrors();                                                                               \
    call;                                                                                          \
    if (!reportGLError(#call, __FILE__))                                                           \
    breakIfDebuggerAttached()
