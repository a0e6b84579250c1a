#include "app/framepacer.h"

#include <thread>

namespace {
// Frames looked at before deciding, and how many of them must be clearly short.
constexpr int framesToMeasure = 30;
constexpr int shortFramesToHold = 20;
} // namespace

FramePacer::FramePacer(int refreshRateHz)
    : period(std::chrono::nanoseconds(1000000000LL / (refreshRateHz > 0 ? refreshRateHz : 60))) {}

void FramePacer::afterSwap() {
    if (!enabled)
        return;
    Clock::time_point now = Clock::now();
    if (holding) {
        if (now < nextDeadline) {
            std::this_thread::sleep_until(nextDeadline);
            nextDeadline += period;
        } else {
            nextDeadline = now + period; // fell behind: start counting from here
        }
        return;
    }
    if (framesMeasured > framesToMeasure)
        return; // decided: the swaps wait by themselves
    if (framesMeasured > 0 && now - lastSwap < period * 3 / 4)
        shortFrames++;
    lastSwap = now;
    if (++framesMeasured > framesToMeasure && shortFrames >= shortFramesToHold) {
        holding = true;
        nextDeadline = now + period;
    }
}
