#include "app/framerate.h"
#include "app/steppacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace std::chrono;
using TimePoint = StepPacer::Clock::time_point;

namespace {

// A display in a test: where its frames come and the rate it says it has.
struct Display {
    const char* name;
    double reportedHz; // 0: says nothing, the frames' own rate is measured (the browser)
    double framesPerSecond;
    double jitterMs; // each frame comes up to this much early or late
    double stepsPerSecond;
    int mostStepsPerFrame;
    bool oneStepPerFrame;
};

void PrintTo(const Display& d, std::ostream* os) {
    *os << d.name;
}

// Drives a pacer with the frames of a display, counting what they take.
class FrameRun {
  public:
    FrameRun(double reportedHz, TimePoint start = TimePoint(hours(5)))
        : reportedHz(reportedHz), clock(start) {}

    StepPacer::Frame frameAt(TimePoint at) {
        clock = at;
        if (halted)
            pacer.halt();
        const StepPacer::Frame frame = pacer.frame(at, reportedHz);
        frames.push_back(frame);
        return frame;
    }
    StepPacer::Frame frameAfter(nanoseconds elapsed) { return frameAt(clock + elapsed); }

    // Frames at `fps` with a fixed jitter pattern, for `seconds`.
    void run(double fps, double jitterMs, double seconds) {
        const double period = 1e9 / fps;
        const TimePoint start = clock;
        uint32_t noise = 12345;
        for (long i = 1; i <= static_cast<long>(seconds * fps); i++) {
            noise = noise * 1664525u + 1013904223u;
            const double jitter = jitterMs * 1e6 * ((noise >> 8) / double(1 << 24) * 2.0 - 1.0);
            frameAt(start + nanoseconds(static_cast<long long>(i * period + jitter)));
        }
    }

    long stepsFrom(size_t first) const {
        long sum = 0;
        for (size_t i = first; i < frames.size(); i++)
            sum += frames[i].steps;
        return sum;
    }
    int mostSteps(size_t first) const {
        int most = 0;
        for (size_t i = first; i < frames.size(); i++)
            most = std::max(most, frames[i].steps);
        return most;
    }
    int leastSteps(size_t first) const {
        int least = 1000;
        for (size_t i = first; i < frames.size(); i++)
            least = std::min(least, frames[i].steps);
        return least;
    }

    double reportedHz;
    TimePoint clock;
    bool halted = false;
    StepPacer pacer;
    std::vector<StepPacer::Frame> frames;
};

class DisplayRates : public testing::TestWithParam<Display> {};

// Five minutes of play: the pace is the game's own whatever the display, exact over the whole
// time, and the frames of a display near 60 Hz take one step each, as they always did.
TEST_P(DisplayRates, StepsAtTheGamesPace) {
    const Display& d = GetParam();
    FrameRun run(d.reportedHz);
    run.frameAfter(nanoseconds(0));
    // The frames' measured rate settles within their first second.
    run.run(d.framesPerSecond, d.jitterMs, 1.0);
    const size_t settled = run.frames.size();
    const double seconds = 300.0;
    run.run(d.framesPerSecond, d.jitterMs, seconds);

    // Within a step or two of the time, over 18,000 steps: no drift.
    EXPECT_NEAR(run.stepsFrom(settled), d.stepsPerSecond * seconds, 2.0);
    EXPECT_EQ(run.mostSteps(settled), d.mostStepsPerFrame);
    if (d.oneStepPerFrame) {
        EXPECT_EQ(run.leastSteps(settled), 1);
    }
    for (size_t i = settled; i < run.frames.size(); i++) {
        ASSERT_GT(run.frames[i].fraction, 0.0f);
        ASSERT_LE(run.frames[i].fraction, 1.0f);
        if (d.oneStepPerFrame) {
            ASSERT_EQ(run.frames[i].fraction, 1.0f) << "frame " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Displays, DisplayRates,
                         testing::Values(Display{"hz30", 30, 30, 0, 60, 2, false},
                                         Display{"hz59_94", 59.94, 59.94, 0, 59.94, 1, true},
                                         Display{"hz60", 60, 60, 0, 60, 1, true},
                                         Display{"hz75", 75, 75, 0, 60, 1, false},
                                         Display{"hz120", 120, 120, 0, 60, 1, false},
                                         Display{"hz144", 144, 144, 0, 60, 1, false},
                                         Display{"hz240", 240, 240, 0, 60, 1, false},
                                         Display{"jittery60", 60, 60, 3.0, 60, 1, true},
                                         Display{"browserJittery60", 0, 60, 3.0, 60, 1, true},
                                         Display{"browser30", 0, 30, 1.0, 60, 3, false},
                                         Display{"browser120", 0, 120, 1.0, 60, 1, false},
                                         Display{"slowMachine20fps", 60, 20, 0, 60, 3, false},
                                         Display{"slowMachine10fps", 60, 10, 0, 30, 3, false}),
                         [](const testing::TestParamInfo<Display>& info) {
                             return std::string(info.param.name);
                         });

// Between two steps the picture moves on in every frame: at 120 Hz every other frame is half a
// step from the last.
TEST(StepPacer, FractionMovesBetweenSteps) {
    FrameRun run(120);
    run.frameAfter(nanoseconds(0));
    run.run(120, 0, 1.0);
    for (size_t i = 10; i + 1 < run.frames.size(); i += 2) {
        const StepPacer::Frame a = run.frames[i], b = run.frames[i + 1];
        EXPECT_EQ(a.steps + b.steps, 1);
        EXPECT_NEAR(std::min(a.fraction, b.fraction), 0.5f, 1e-3f);
        EXPECT_NEAR(std::max(a.fraction, b.fraction), 1.0f, 1e-3f);
    }
}

TEST(StepPacer, FirstFrameTakesItsStep) {
    StepPacer pacer;
    const StepPacer::Frame first = pacer.frame(TimePoint(seconds(7)), 60);
    EXPECT_EQ(first.steps, 1);
    EXPECT_EQ(first.fraction, 1.0f);
}

// What may go wrong with a display or a clock, after steady 60 Hz play.
struct Upset {
    const char* name;
    double reportedHz; // the display's rate, also after the upset
    nanoseconds frame; // the upset frame's length (negative: the clock went back)
};

void PrintTo(const Upset& u, std::ostream* os) {
    *os << u.name;
}

class Upsets : public testing::TestWithParam<Upset> {};

// No burst: the frame of the upset takes no step, those after it no more than their time, and
// the pace comes back at once.
TEST_P(Upsets, NeverBurst) {
    const Upset& u = GetParam();
    FrameRun run(u.reportedHz);
    run.frameAfter(nanoseconds(0));
    run.run(60, 0, 2.0);
    const StepPacer::Frame upset = run.frameAfter(u.frame);
    EXPECT_LE(upset.steps, u.frame > seconds(1) || u.frame <= nanoseconds(0) ? 0 : 3);
    const size_t after = run.frames.size();
    run.run(60, 0, 2.0);
    EXPECT_LE(run.mostSteps(after), 1);
    EXPECT_NEAR(run.stepsFrom(after), 120, 1);
}

INSTANTIATE_TEST_SUITE_P(
    BadInput, Upsets,
    testing::Values(Upset{"tenSecondFrame", 60, seconds(10)},
                    Upset{"windowDragged", 60, milliseconds(2500)},
                    Upset{"clockBack", 60, -seconds(5)}, Upset{"clockStill", 60, nanoseconds(0)},
                    Upset{"hoursAhead", 60, hours(3)}, Upset{"monitorAt0Hz", 0, seconds(10)},
                    Upset{"monitorAt1000Hz", 1000, seconds(10)},
                    Upset{"halfSecondHitch", 60, milliseconds(500)}),
    [](const testing::TestParamInfo<Upset>& info) { return std::string(info.param.name); });

// Paused, minimised, hidden or without a context: no step however long, and none owed after.
TEST(StepPacer, HaltedFramesTakeNoSteps) {
    FrameRun run(60);
    run.frameAfter(nanoseconds(0));
    run.run(60, 0, 1.0);
    run.halted = true;
    const size_t halt = run.frames.size();
    run.run(60, 0, 3.0);
    EXPECT_EQ(run.mostSteps(halt), 0);
    run.halted = false;
    const size_t back = run.frames.size();
    run.run(60, 0, 1.0);
    EXPECT_EQ(run.mostSteps(back), 1);
    EXPECT_EQ(run.leastSteps(back), 1);
}

TEST(FrameRate, MeasuresTheFramesAndForgetsStalls) {
    FrameRate rate;
    TimePoint t(seconds(1));
    EXPECT_EQ(rate.hz(), 0.0);
    for (int i = 0; i < 4; i++)
        rate.frame(t += microseconds(8333));
    EXPECT_EQ(rate.hz(), 0.0);
    for (int i = 0; i < 40; i++)
        rate.frame(t += microseconds(8333));
    EXPECT_NEAR(rate.hz(), 120.0, 0.1);
    rate.frame(t += seconds(3));
    EXPECT_EQ(rate.hz(), 0.0);
    for (int i = 0; i < 40; i++)
        rate.frame(t += microseconds(33333));
    EXPECT_NEAR(rate.hz(), 30.0, 0.1);
}

} // namespace
