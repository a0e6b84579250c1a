#pragma once

// Stand-ins for the system calls that mark a save's steps, for a test that kills a save at one of
// them: each passes on to the C library's own call unless it is the step the save is to die at.
// Included by one source file of a test program, as the stand-ins replace the calls for the
// whole program.

#include <csignal>
#include <cstring>

#include <dlfcn.h>
#include <sys/types.h>

namespace {

// The step a save dies at: the system call's name and which call of it, counting from 1.
const char* dieAt = nullptr;
int dieAtCall = 0;

void reached(const char* step) {
    if (dieAt && std::strcmp(dieAt, step) == 0 && --dieAtCall == 0)
        raise(SIGKILL);
}

template <typename Function> Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" int flock(int fd, int operation) noexcept {
    reached("flock");
    return real<int (*)(int, int)>("flock")(fd, operation);
}

extern "C" int fsync(int fd) {
    reached("fsync");
    return real<int (*)(int)>("fsync")(fd);
}

extern "C" int ftruncate(int fd, off_t length) noexcept {
    reached("ftruncate");
    return real<int (*)(int, off_t)>("ftruncate")(fd, length);
}

extern "C" int rename(const char* from, const char* to) noexcept {
    reached("rename");
    return real<int (*)(const char*, const char*)>("rename")(from, to);
}
