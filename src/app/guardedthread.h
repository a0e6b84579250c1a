#pragma once

#include <functional>
#include <thread>

// Threads of the game's own, guarded against what std::thread leaves to std::terminate (an abort
// and a core): a start the system refuses, as it does when no room is left for a thread's stack,
// and an exception the work lets out, as a failed allocation.

// Runs `work` on a thread of its own; should the work run out of memory, the game ends as
// endForWantOfMemory says. Where the system starts no thread, says so on standard error in one
// line, ending with `instead`, and returns a thread that is not joinable: the caller still has
// `work`, to do it itself or go without.
std::thread startGuardedThread(const std::function<void()>& work, const char* instead);

// Says on standard error that memory ran out and ends the process at once with status 1, from
// any thread: nothing is unwound, as the other threads are in the middle of their work.
[[noreturn]] void endForWantOfMemory();
