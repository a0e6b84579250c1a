#pragma once

#include <chrono>

// Holds the frame loop to the monitor's refresh rate when buffer swaps do not wait for the
// vertical sync (virtual displays, drivers with vsync forced off). Where swaps do wait, the
// measured frames are already a refresh period long and it never sleeps.
class FramePacer {
  public:
    explicit FramePacer(int refreshRateHz);

    // Called once per frame, right after the buffer swap.
    void afterSwap();
    bool isHolding() const { return holding; }
    void setEnabled(bool on) { enabled = on; }

  private:
    using Clock = std::chrono::steady_clock;

    std::chrono::nanoseconds period;
    Clock::time_point lastSwap{};
    Clock::time_point nextDeadline{};
    int framesMeasured = 0;
    int shortFrames = 0;
    bool holding = false;
    bool enabled = true;
};
