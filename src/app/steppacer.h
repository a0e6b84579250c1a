#pragma once

#include "app/framerate.h"

#include <chrono>
#include <cstdint>

// Decides how many 1/60 s steps of the game's logic each displayed frame takes, and how far the
// picture is then from the last step towards the next. On a display of 59 to 61 Hz whose frames
// come at about its rate, every frame takes exactly one step, as the game was made for; elsewhere
// the frames take as many steps as the time says, exactly over any length of play. Catch-up is
// bounded at 20 frames a second (below, the game slows down), and a frame after a stall, a clock
// that jumped or a halt takes no step at all: nothing comes in a burst.
class StepPacer {
  public:
    using Clock = std::chrono::steady_clock;

    struct Frame {
        int steps;
        // 1 at a step, less while the display is between two.
        float fraction;
    };

    static constexpr int stepsPerSecond = 60;
    // Enough to hold the pace at 20 frames a second.
    static constexpr int mostStepsPerFrame = 3;

    // Called once per displayed frame, at its start, with the display's refresh rate (0 where it
    // is unknown: the rate the frames come at then stands for it).
    Frame frame(Clock::time_point now, double displayHz);
    // While paused, minimised, hidden or without a context: the frames between take no step, and
    // the first frame after starts the timing again.
    void halt();

  private:
    // Time in sixtieths of a nanosecond, so that one step is a whole billion of them and the
    // sum of the frames never drifts.
    using Units = std::int64_t;
    static constexpr Units step = 1000000000;

    bool locksToFrames(double displayHz) const;
    Frame restart(Clock::time_point now, int steps);

    bool firstFrame = true;
    bool timing = false;
    Clock::time_point last{};
    // The time not yet stepped, in (0, step] between frames: a full step means the picture is
    // at the last step.
    Units owed = step;
    FrameRate measured;
};
