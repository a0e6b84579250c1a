#include "app/framepacer.h"

#include <algorithm>
#include <thread>

FramePacer::FramePacer(int refreshRateHz, Now now, SleepUntil sleepUntil)
    : now(std::move(now)), sleepUntil(std::move(sleepUntil)) {
    setRefreshRate(refreshRateHz);
}

// Some thread libraries (MinGW's) wake a little before the time asked for.
void FramePacer::defaultSleepUntil(Clock::time_point until) {
    while (Clock::now() < until)
        std::this_thread::sleep_until(until);
}

// 2 % under the period: held frames run at most that much above the rate, and the deadlines
// overtake the syncs of any monitor whose true rate lies less than that above the whole number
// it reports (at the reported rate, within a second from any start).
void FramePacer::setRefreshRate(int refreshRateHz) {
    const long long hz = refreshRateHz > 0 ? refreshRateHz : 60;
    interval = std::chrono::nanoseconds(1000000000LL * 98 / 100 / hz);
}

// A frame that comes late starts the spacing again from itself: late frames are never made up
// by early ones.
void FramePacer::beforeSwap() {
    const Clock::time_point at = now();
    if (at < deadline)
        sleepUntil(deadline);
    deadline = std::max(deadline, at) + interval;
}
