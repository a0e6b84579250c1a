#include "app/framepacer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace std::chrono;
using TimePoint = FramePacer::Clock::time_point;

namespace {

// A stretch of a run: how long each frame's own work takes and whether the swap waits for the
// next vertical sync of the stand-in display.
struct Stretch {
    double seconds;
    double workMs;
    bool swapsWait;
};

struct PacerCase {
    const char* name;
    int reportedHz;   // what the monitor says (0: unknown)
    double displayHz; // where its vertical syncs really fall
    std::vector<Stretch> run;
};

void PrintTo(const PacerCase& c, std::ostream* os) {
    *os << c.name;
}

// The stand-in clock, sleep and swap: time moves only by work, swaps and sleeps.
class StandInDisplay {
  public:
    explicit StandInDisplay(const PacerCase& c)
        : vsync(nanoseconds(static_cast<long long>(1e9 / c.displayHz))),
          pacer(
              c.reportedHz, [this] { return clock; },
              [this](TimePoint until) {
                  if (until > clock) {
                      sleptNow += until - clock;
                      clock = until;
                  }
              }) {}

    void frame(double workMs, bool swapsWait) {
        clock += nanoseconds(static_cast<long long>(workMs * 1e6));
        sleptNow = nanoseconds(0);
        pacer.beforeSwap();
        slept.push_back(sleptNow);
        if (swapsWait) {
            nanoseconds since = clock.time_since_epoch();
            clock = TimePoint((since / vsync + 1) * vsync);
        }
        swaps.push_back(clock);
    }

    // The most swaps in any one second of [from, to).
    int mostSwapsInASecond(TimePoint from, TimePoint to) const {
        int most = 0;
        for (size_t i = 0; i < swaps.size(); i++) {
            if (swaps[i] < from || swaps[i] + seconds(1) > to)
                continue;
            auto end = std::lower_bound(swaps.begin(), swaps.end(), swaps[i] + seconds(1));
            most = std::max(most, static_cast<int>(end - (swaps.begin() + i)));
        }
        return most;
    }

    // The fewest swaps in any one second of [from, to).
    int fewestSwapsInASecond(TimePoint from, TimePoint to) const {
        int fewest = 1 << 30;
        for (TimePoint t = from; t + seconds(1) <= to; t += milliseconds(100)) {
            auto begin = std::lower_bound(swaps.begin(), swaps.end(), t);
            auto end = std::lower_bound(swaps.begin(), swaps.end(), t + seconds(1));
            fewest = std::min(fewest, static_cast<int>(end - begin));
        }
        return fewest;
    }

    // The shortest time from one swap to the next within [from, to).
    nanoseconds shortestGap(TimePoint from, TimePoint to) const {
        nanoseconds shortest = seconds(1);
        for (size_t i = 1; i < swaps.size(); i++)
            if (swaps[i - 1] >= from && swaps[i] < to)
                shortest = std::min(shortest, swaps[i] - swaps[i - 1]);
        return shortest;
    }

    nanoseconds sleptBetween(TimePoint from, TimePoint to) const {
        nanoseconds total(0);
        for (size_t i = 0; i < swaps.size(); i++)
            if (swaps[i] >= from && swaps[i] < to)
                total += slept[i];
        return total;
    }

    TimePoint clock{seconds(1000)};
    nanoseconds vsync;
    FramePacer pacer;
    std::vector<TimePoint> swaps;
    std::vector<nanoseconds> slept;

  private:
    nanoseconds sleptNow{0};
};

class PacerTable : public testing::TestWithParam<PacerCase> {};

// A pacer holds again within this time of a change of the display's behaviour.
constexpr auto settle = seconds(2);

} // namespace

TEST_P(PacerTable, NoSecondHasMoreThanTheRefreshRateAndWaitingSwapsNeverSleep) {
    const PacerCase& c = GetParam();
    StandInDisplay display(c);
    int rate = c.reportedHz > 0 ? c.reportedHz : 60;
    TimePoint start = display.clock;
    for (const Stretch& stretch : c.run) {
        TimePoint begin = display.clock;
        TimePoint end = begin + nanoseconds(static_cast<long long>(stretch.seconds * 1e9));
        while (display.clock < end)
            display.frame(stretch.workMs, stretch.swapsWait);
        double from = (begin - start).count() / 1e9;
        if (stretch.swapsWait) {
            EXPECT_EQ(display.sleptBetween(begin + settle, end).count(), 0)
                << "slept while swaps waited, stretch from " << from << " s";
        }
        if (stretch.workMs < 1000.0 / rate && stretch.seconds > 3) {
            EXPECT_GE(display.fewestSwapsInASecond(begin + settle, end), rate * 95 / 100)
                << "held below the refresh rate, stretch from " << from << " s";
        }
        // Held frames come evenly: none shows early, to be made up by a late one.
        if (!stretch.swapsWait && stretch.workMs < 1000.0 / rate) {
            EXPECT_GE(display.shortestGap(begin + settle, end).count(), 0.9e9 / rate)
                << "a frame came early, stretch from " << from << " s";
        }
    }
    EXPECT_LE(display.mostSwapsInASecond(start, display.clock), rate * 105 / 100);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PacerTable,
    testing::Values(
        PacerCase{"FastSwaps", 60, 60, {{6, 2, false}}},
        PacerCase{"FastSwapsOfAnUnknownRate", 0, 60, {{6, 2, false}}},
        PacerCase{"FastSwapsAt144Hz", 144, 144, {{6, 1, false}}},
        PacerCase{"FramesJustShorterThanAPeriod", 60, 60, {{6, 15, false}}},
        PacerCase{"WaitingSwaps", 60, 60, {{6, 5, true}}},
        PacerCase{"WaitingSwapsThatMissAVsyncEachFrame", 60, 60, {{6, 20, true}}},
        PacerCase{"WaitingSwapsOfAMonitorALittleFast", 60, 60.4, {{6, 5, true}}},
        PacerCase{"SwapsStartWaitingMidRun", 60, 60, {{4, 2, false}, {6, 5, true}}},
        PacerCase{"SwapsStartWaitingWithHeavyFrames", 60, 60, {{4, 2, false}, {6, 14, true}}},
        PacerCase{"SwapsStopWaitingMidRun", 60, 60, {{4, 5, true}, {6, 2, false}}},
        PacerCase{"SlowFirstFrames", 60, 60, {{3, 40, false}, {6, 2, false}}},
        PacerCase{"SlowFramesNowAndThen",
                  60,
                  60,
                  {{2, 2, false}, {1, 30, false}, {2, 2, false}, {1, 30, false}, {4, 2, false}}}),
    [](const testing::TestParamInfo<PacerCase>& info) { return info.param.name; });

TEST(FramePacerRate, FollowsTheMonitorTheWindowMovesTo) {
    PacerCase c{"", 60, 60, {}};
    StandInDisplay display(c);
    for (int i = 0; i < 300; i++)
        display.frame(1, false);
    display.pacer.setRefreshRate(120);
    TimePoint moved = display.clock;
    for (int i = 0; i < 600; i++)
        display.frame(1, false);
    EXPECT_LE(display.mostSwapsInASecond(moved, display.clock), 126);
    EXPECT_GE(display.fewestSwapsInASecond(moved + seconds(1), display.clock), 114);
}

// A frame slower than a period at any point of the pacer's second (where a probe of whether swaps
// wait might fall) never lets the frames around it run unpaced.
TEST(FramePacerRate, NoSecondRunsFastAroundSlowFramesAnywhereInTheSecond) {
    for (int slowAt = 0; slowAt < 60; slowAt += 3) {
        for (double slowMs : {18.0, 25.0, 40.0}) {
            PacerCase c{"", 60, 60, {}};
            StandInDisplay display(c);
            for (int i = 0; i < 600; i++)
                display.frame(i % 60 == slowAt || i % 60 == (slowAt + 1) % 60 ? slowMs : 2.0,
                              false);
            EXPECT_LE(display.mostSwapsInASecond(display.swaps.front(), display.clock), 63)
                << "slow frames of " << slowMs << " ms at " << slowAt << " in each 60";
        }
    }
}
