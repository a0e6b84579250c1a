/*
 * Keeps the latest intervals in a ring with their running sum, so the mean rate needs no pass over
 * them.
 */
#include "app/framerate.h"

namespace {

// Longer than any frame of a display, shorter than a stall.
constexpr std::chrono::milliseconds longestFrame{250};

} // namespace

void FrameRate::frame(Clock::time_point now) {
    const Clock::duration elapsed = now - last;
    const bool wasTiming = timing;
    last = now;
    timing = true;
    if (!wasTiming)
        return;
    // A stall or a repeated time empties the ring; `last` has already moved on, so the next
    // interval counts from this frame.
    if (elapsed <= Clock::duration::zero() || elapsed > longestFrame) {
        count = 0;
        next = 0;
        sum = Clock::duration::zero();
        return;
    }
    if (count == span)
        sum -= intervals[next];
    else
        count++;
    intervals[next] = elapsed;
    sum += elapsed;
    next = (next + 1) % span;
}

double FrameRate::hz() const {
    if (count < fewest)
        return 0.0;
    return count / std::chrono::duration<double>(sum).count();
}
