#include "app/framepacer.h"
#include "app/source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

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

TEST(FramePacer, HoldsFramesOnlyWhenSwapsDoNotWait) {
    FramePacer fast(60);
    for (int i = 0; i < 40; i++)
        fast.afterSwap(); // back-to-back swaps: far shorter than a 60 Hz frame
    EXPECT_TRUE(fast.isHolding());

    FramePacer waiting(1000);
    for (int i = 0; i < 40; i++) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2)); // longer than a 1 kHz frame
        waiting.afterSwap();
    }
    EXPECT_FALSE(waiting.isHolding());

    FramePacer off(60);
    off.setEnabled(false);
    for (int i = 0; i < 40; i++)
        off.afterSwap();
    EXPECT_FALSE(off.isHolding());
}
