#pragma once

#include <chrono>
#include <functional>

// Holds the frame loop to the monitor's refresh rate when buffer swaps do not wait for the
// vertical sync (virtual displays, drivers with vsync forced off, a minimised window). Where
// swaps do wait, frames are already a refresh period long and it never sleeps. It watches all
// the time: swaps may start or stop waiting at any point of a run.
class FramePacer {
  public:
    using Clock = std::chrono::steady_clock;
    using Now = std::function<Clock::time_point()>;
    using SleepUntil = std::function<void(Clock::time_point)>;

    explicit FramePacer(int refreshRateHz, Now now = Clock::now,
                        SleepUntil sleepUntil = defaultSleepUntil);

    // A rate of 0 (unknown, as a virtual display reports it) counts as 60 Hz.
    void setRefreshRate(int refreshRateHz);
    // Called once per frame, right after the buffer swap.
    void afterSwap();
    bool isHolding() const { return holding; }
    void setEnabled(bool on) { enabled = on; }

  private:
    // Frames whose lengths decide that swaps do not wait.
    static constexpr int watchedFrames = 8;

    static void defaultSleepUntil(Clock::time_point until);
    void watchFreeFrame(Clock::time_point now);
    void holdFrame(Clock::time_point now);
    std::chrono::nanoseconds waitingFrameFloor() const;

    Now now;
    SleepUntil sleepUntil;
    std::chrono::nanoseconds period{};
    // Ends of the last frames that ran without a sleep of ours, oldest first.
    Clock::time_point freeFrameEnds[watchedFrames + 1]{};
    int freeFrames = 0;
    Clock::time_point lastReturn{};
    Clock::time_point nextDeadline{};
    int heldFrames = 0;
    bool probing = false;
    bool holding = false;
    bool enabled = true;
};
