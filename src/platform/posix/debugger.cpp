/*
 * Looks up the tracer's process number in /proc/self/status, where 0 means none, and raises
 * SIGTRAP only for another number; an unreadable file counts as no debugger.
 */
#include "platform/debugger.h"

#include <csignal>
#include <fstream>
#include <string>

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
