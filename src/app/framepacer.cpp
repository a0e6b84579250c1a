#include "app/framepacer.h"

#include <algorithm>
#include <thread>

namespace {
// While holding, one frame in this many skips its sleep, to see whether the swap waits by itself.
constexpr int probeEvery = 60;
} // namespace

FramePacer::FramePacer(int refreshRateHz, Now now, SleepUntil sleepUntil)
    : now(std::move(now)), sleepUntil(std::move(sleepUntil)) {
    setRefreshRate(refreshRateHz);
}

void FramePacer::defaultSleepUntil(Clock::time_point until) {
    std::this_thread::sleep_until(until);
}

void FramePacer::setRefreshRate(int refreshRateHz) {
    period = std::chrono::nanoseconds(1000000000LL / (refreshRateHz > 0 ? refreshRateHz : 60));
}

// Frames locked to the vertical sync span at least a period each on average. The margin covers a
// monitor whose true rate lies a little above the whole number it reports.
std::chrono::nanoseconds FramePacer::waitingFrameFloor() const {
    return period * 97 / 100;
}

void FramePacer::afterSwap() {
    if (!enabled)
        return;
    Clock::time_point at = now();
    if (holding)
        holdFrame(at);
    else
        watchFreeFrame(at);
    lastReturn = now();
}

// Swaps do not wait when the last frames, run without sleeping, took less time together than the
// same number of refresh periods.
void FramePacer::watchFreeFrame(Clock::time_point at) {
    if (freeFrames == watchedFrames + 1) {
        std::rotate(freeFrameEnds, freeFrameEnds + 1, freeFrameEnds + watchedFrames + 1);
        freeFrames--;
    }
    freeFrameEnds[freeFrames++] = at;
    if (freeFrames <= watchedFrames || at - freeFrameEnds[0] >= waitingFrameFloor() * watchedFrames)
        return;
    holding = true;
    heldFrames = 0;
    probing = false;
    // Count the frames just run as if they had been held, so no second shows them on top: the
    // next frame comes no sooner than a period for each frame since any of them.
    nextDeadline = at + period;
    for (int i = 0; i < watchedFrames; i++)
        nextDeadline = std::max(nextDeadline, freeFrameEnds[i] + period * (watchedFrames + 1 - i));
    freeFrames = 0;
}

void FramePacer::holdFrame(Clock::time_point at) {
    if (probing) {
        probing = false;
        if (at - lastReturn >= waitingFrameFloor()) {
            // This frame took a whole period with no sleep: the swap waits by itself.
            holding = false;
            freeFrames = 0;
            return;
        }
    }
    Clock::time_point deadline = nextDeadline;
    nextDeadline = std::max(deadline, at) + period;
    if (++heldFrames % probeEvery == 0) {
        probing = true;
        return;
    }
    if (at < deadline)
        sleepUntil(deadline);
}
