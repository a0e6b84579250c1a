#include "app/guardedthread.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <new>
#include <system_error>

std::thread startGuardedThread(const std::function<void()>& work, const char* instead) {
    try {
        return std::thread([work] {
            try {
                work();
            } catch (const std::bad_alloc&) {
                endForWantOfMemory();
            }
        });
    } catch (const std::system_error& error) {
        std::cerr << "Could not start a thread (" << error.what() << "): " << instead << std::endl;
        return {};
    }
}

void endForWantOfMemory() {
    // Two threads out of memory at once say it once: the second waits here for the end.
    static std::mutex ending;
    ending.lock();
    std::fflush(stdout);
    // No formatting, which could ask for memory itself.
    std::fputs("Out of memory: the game ends\n", stderr);
    std::_Exit(1);
}
