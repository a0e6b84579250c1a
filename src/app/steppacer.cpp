#include "app/steppacer.h"

namespace {

// A frame longer than this is a stall (a window dragged, a machine woken from sleep): it is not
// made up.
constexpr std::chrono::seconds stallLimit{1};

} // namespace

// The frames of a display near 60 Hz may come a little off its rate (a pacer holding them to
// it, a browser's own timing) and keep one step each; a machine too slow to keep up with the
// display counts its time instead.
bool StepPacer::locksToFrames(double displayHz) const {
    const double framesHz = measured.hz();
    const double hz = displayHz > 0 ? displayHz : framesHz;
    return hz >= 59.0 && hz <= 61.0 && (framesHz == 0 || (framesHz >= 57.0 && framesHz <= 63.0));
}

StepPacer::Frame StepPacer::restart(Clock::time_point now, int steps) {
    last = now;
    timing = true;
    firstFrame = false;
    owed = step;
    return {steps, 1.0f};
}

void StepPacer::halt() {
    timing = false;
}

StepPacer::Frame StepPacer::frame(Clock::time_point now, double displayHz) {
    measured.frame(now);
    // The first frame takes its step as every frame did before there was a pacer.
    if (!timing)
        return restart(now, firstFrame ? 1 : 0);
    const Clock::duration elapsed = now - last;
    if (elapsed <= Clock::duration::zero() || elapsed > stallLimit)
        return restart(now, 0);
    last = now;

    // Each frame at the step's own rate shows the step it took, exactly as the game was made.
    if (locksToFrames(displayHz)) {
        owed = step;
        return {1, 1.0f};
    }
    owed += std::chrono::duration_cast<std::chrono::nanoseconds>(elapsed).count() * stepsPerSecond;
    int steps = 0;
    while (owed > step && steps < mostStepsPerFrame) {
        owed -= step;
        steps++;
    }
    // Slower than the catch-up allows: the game slows down rather than jump.
    if (owed > step)
        owed = step;
    return {steps, static_cast<float>(static_cast<double>(owed) / static_cast<double>(step))};
}
