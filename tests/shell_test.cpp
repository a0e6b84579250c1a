#include "app/framepacer.h"
#include "app/source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(FrameRateTitle, RateIsTruncatedAndNonFiniteShowsZero) {
    EXPECT_EQ(titleRate(62.5f), 62);
    EXPECT_EQ(titleRate(58.8f), 58);
    EXPECT_EQ(titleRate(1.0f), 1);
    EXPECT_EQ(titleRate(0.0000002f), 0);
    EXPECT_EQ(titleRate(std::numeric_limits<float>::infinity()), 0);
    EXPECT_EQ(titleRate(std::nanf("")), 0);
    EXPECT_EQ(titleRate(1e30f), 0);
}

TEST(FrameRateTitle, FirstMeasureCoversTheWholeClockAndTheNextOneIsShort) {
    float first = getFPS();
    EXPECT_EQ(titleRate(first), 0);
    float second = getFPS();
    // Two calls in the same millisecond give an infinite rate; otherwise at least 1 per second.
    EXPECT_TRUE(std::isinf(second) || second >= 1.0f) << second;
}

TEST(FramePacer, HoldsBackToBackSwapsOnTheRealClock) {
    FramePacer pacer(60);
    const auto start = FramePacer::Clock::now();
    for (int i = 0; i < 31; i++)
        pacer.beforeSwap();
    // 30 spacings of at least 98 % of a 60 Hz period; sleeping only ever takes longer.
    EXPECT_GE(FramePacer::Clock::now() - start, std::chrono::microseconds(490000));
}
