#include "platform/heapreserve.h"

#include "app/guardedthread.h"

#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

// Taken here, on the caller's thread, so that the room is in that thread's heap, and in pieces
// below the mapping threshold, so that they come from the heap at all.
HeapReserve::HeapReserve(size_t bytes) {
    constexpr size_t pieceBytes = 2 * 1024 * 1024;
    std::vector<char*> room;
    for (size_t taken = 0; taken < bytes; taken += pieceBytes)
        if (void* piece = std::malloc(pieceBytes))
            room.push_back(static_cast<char*>(piece));
    toucher = startGuardedThread(
        [this, room] {
            setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 19);
            const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
            for (char* piece : room) {
                // Volatile, or the compiler drops the writes to memory freed right after.
                for (size_t at = 0; at < pieceBytes && !stopping; at += page)
                    static_cast<volatile char*>(piece)[at] = 0;
                std::free(piece);
            }
            touched = !stopping;
        },
        "the room for drawing is not taken ahead");
    // Touching it here would hold up the frame; the pages come when they are first used.
    if (!toucher.joinable())
        for (char* piece : room)
            std::free(piece);
}

HeapReserve::~HeapReserve() {
    stopping = true;
    if (toucher.joinable())
        toucher.join();
}
