#pragma once

#include <chrono>
#include <functional>

// Holds the frame loop to the monitor's refresh rate when buffer swaps do not wait for the
// vertical sync (virtual displays, drivers with vsync forced off, a minimised window): before
// each swap it sleeps until a deadline a little under a refresh period after the last one. Where
// swaps do wait, the deadlines, coming a little faster than the syncs, drift ahead of them
// until every frame reaches its swap after its deadline: it then never sleeps, with no probe
// that would break the even spacing of the frames to find out whether swaps wait.
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;
    using SleepUntil = std::function<void(Clock::time_point)>;

    explicit FramePacer(int refreshRateHz, Now now = Clock::now,
                        SleepUntil sleepUntil = defaultSleepUntil);

    // A rate of 0 (unknown, as a virtual display reports it) counts as 60 Hz.
    void setRefreshRate(int refreshRateHz);
    // Called once per frame, right before the buffer swap.
    void beforeSwap();

  private:
    static void defaultSleepUntil(Clock::time_point until);

    Now now;
    SleepUntil sleepUntil;
    // The spacing of the deadlines.
    std::chrono::nanoseconds interval{};
    Clock::time_point deadline{};
};
