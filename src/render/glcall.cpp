// The desktop's guarded GL call; the browser build has its own in src/web/glcall.cpp.
#include "render/glcall.h"

#include <csignal>
#include <fstream>
#include <iostream>
#include <string>

// Each glGetError call returns and resets one recorded error, so it repeats until none is left; a
// leftover would be blamed on the next guarded call.
void clearGLErrors() {
    while (glGetError() != GL_NO_ERROR) {
    }
}

bool reportGLError(const char* callText, const char* sourceFile) {
    GLenum error = glGetError();
    if (error == GL_NO_ERROR)
        return true;
    std::cout << "[OpenGL error]: " << callText << " in " << sourceFile
              << "   GL CODE: " << static_cast<unsigned>(error) << std::endl;
    return false;
}

// On Linux the TracerPid line holds the tracing process's id, or 0 for none. If the file cannot be
// opened, the answer is false.
static bool debuggerAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = "TracerPid:";
    while (std::getline(status, line)) {
        if (line.compare(0, key.size(), key) == 0)
            return std::stoi(line.substr(key.size())) != 0;
    }
    return false;
}

void breakIfDebuggerAttached() {
    if (debuggerAttached())
        std::raise(SIGTRAP);
}
