#pragma once

#include <array>
#include <chrono>

// The rate at which frames come, measured from their times, for a display that does not say
// its own (the browser's animation frames): the mean over the last half second or so of
// frames, with stalls left out.
class FrameRate {
  public:
    using Clock = std::chrono::steady_clock;

    // Called once per frame, at its start.
    void frame(Clock::time_point now);
    // Frames per second; 0 until a few frames have come since the start or the last stall.
    double hz() const;

  private:
    static constexpr int span = 30;
    static constexpr int fewest = 8;

    Clock::time_point last{};
    bool timing = false;
    std::array<Clock::duration, span> intervals{};
    int count = 0;
    int next = 0;
    Clock::duration sum{};
};
