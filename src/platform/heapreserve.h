#pragma once

#include <atomic>
#include <cstddef>
#include <thread>

// Room taken into the heap ahead of need: its pages are touched on a thread of the lowest
// priority and then given back to the heap, which keeps them as long as its trim threshold is
// above the room. Whatever later takes memory from that room finds it resident and does not
// wait for fresh pages from the system. Defined in posix/heapreserve.cpp; the browser's,
// web/heapreserve.cpp, takes no room and starts no thread: WebGL keeps
// its drawing memory outside the game's heap. Windows' (windows/heapreserve.cpp) takes none
// either: its heap gives blocks this large straight back to the system.
class HeapReserve {
  public:
    explicit HeapReserve(size_t bytes);
    // Stops touching, gives back what is left and waits for the thread.
    ~HeapReserve();
    HeapReserve(const HeapReserve&) = delete;
    HeapReserve& operator=(const HeapReserve&) = delete;

    // Whether every page of the room has been touched and the room given back to the heap.
    bool inPlace() const { return touched; }

  private:
    std::atomic<bool> stopping{false};
    std::atomic<bool> touched{false};
    std::thread toucher;
};
