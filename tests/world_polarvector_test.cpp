/*
 * Checks a polar vector type: building it from x and y, adding two vectors, replacing the x
 * component and converting back. Expected values come from a table, from hand-worked sums and from
 * seeded random pairs. A vector is judged either by its stored magnitude and angle or by magnitude
 * times cosine and sine, which stays meaningful when the magnitude is negative.
 */
#include "app/globals.h"
#include "world/polarvector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

// The angle is held as a float, because the test compares the result with exactly that float
// widened to double.
struct FromXYCase {
    float x, y;
    double magnitude;
    float angle;
};

// Includes the ship's part offsets, whose last digits depend on the precision of each step.
const FromXYCase fromXYCases[] = {
    {0.0f, 0.0f, 0.0, 0.0f},
    {0.0f, -2.0f, 2.0, 4.712389f},
    {-1.0f, 0.0f, 1.0, 3.1415927f},
    {-2.8f, -2.0f, 3.4409301, 3.7618423f},
    {2.8f, -2.0f, 3.4409301, -0.6202495f},
    {-2.8f, 1.2f - 2.0f, 2.9120439, 3.4198923f},
    {2.8f, 1.2f - 2.0f, 2.9120439, -0.27829966f},
    {0.0f, 2.64f - 2.0f, 0.64, 1.5707964f},
    {3.0f, 4.0f, 5.0, 0.92729522f},
};

class FromXY : public ::testing::TestWithParam<FromXYCase> {};

TEST_P(FromXY, GivesTheListedMagnitudeAndSinglePrecisionAngle) {
    const FromXYCase& c = GetParam();
    PolarVector v = PolarVector::fromXY(c.x, c.y);
    // The tolerance grows with the magnitude, and the added 1 keeps it above zero for the zero
    // vector.
    EXPECT_NEAR(v.magnitude, c.magnitude, 1e-7 * (1.0 + c.magnitude));
    // The angle passes through a 32-bit float, so it equals the float exactly.
    EXPECT_EQ(v.angle, static_cast<double>(c.angle)) << c.x << ", " << c.y;
}

INSTANTIATE_TEST_SUITE_P(Table, FromXY, ::testing::ValuesIn(fromXYCases));

TEST(PolarVector, DirectionRuleOnTheAxes) {
    EXPECT_EQ(PolarVector::fromXY(5.0f, 0.0f).angle, 0.0);
    EXPECT_EQ(PolarVector::fromXY(0.0f, 5.0f).angle, static_cast<double>(PI * 0.5f));
    // Straight down is 3/2 PI and not -PI / 2, while a point below the axis with positive x gets a
    // negative angle, as (2.8, -2) does in the table.
    EXPECT_EQ(PolarVector::fromXY(0.0f, -5.0f).angle, static_cast<double>(PI * 3 * 0.5f));
    EXPECT_EQ(PolarVector::fromXY(-5.0f, 0.0f).angle, static_cast<double>(PI));
    EXPECT_EQ(PolarVector::fromXY(0.0f, 0.0f).magnitude, 0.0);
}

TEST(PolarVector, AddingThePullToTheZeroVector) {
    PolarVector v = PolarVector::fromXY(0.0f, 0.0f);
    v.add(PolarVector::fromXY(0.0f, 0.003f));
    EXPECT_NEAR(v.magnitude, 0.003, 1e-9);
    // The sum's x is a rounding crumb below zero, so the angle comes from atan plus the float PI
    // and lands one float step above PI / 2.
    EXPECT_NEAR(v.angle, 1.5707964, 1.2e-7);
    EXPECT_NEAR(v.magnitude * std::cos(v.angle), 0.0, 1e-9);
}

TEST(PolarVector, AddSumsTheComponents) {
    PolarVector v = PolarVector::fromXY(1.0f, 2.0f);
    // (1, 2) + (-4, 2) = (-3, 4), whose length is 5.
    v.add(PolarVector::fromXY(-4.0f, 2.0f));
    EXPECT_NEAR(v.magnitude * std::cos(v.angle), -3.0, 1e-5);
    EXPECT_NEAR(v.magnitude * std::sin(v.angle), 4.0, 1e-5);
    EXPECT_NEAR(v.magnitude, 5.0, 1e-5);
}

TEST(PolarVector, ANegativeMagnitudePointsTheOtherWay) {
    PolarVector reversed = PolarVector::fromXY(0.0f, 1.0f);
    // The magnitude is written directly, leaving the angle at PI / 2. The sum is then (0, -0.5),
    // and add() turns that into a positive magnitude of 0.5 with the angle pointing down.
    reversed.magnitude = -0.5;
    PolarVector v;
    v.add(reversed);
    EXPECT_NEAR(v.magnitude, 0.5, 1e-7);
    EXPECT_NEAR(v.magnitude * std::sin(v.angle), -0.5, 1e-7);
}

TEST(PolarVector, SetXKeepsTheYComponent) {
    PolarVector v = PolarVector::fromXY(3.0f, 4.0f);
    // Both magnitude and angle must change: (3, 4) becomes (-1, 4), so the length goes from 5 to
    // about 4.123.
    v.setX(-1.0f);
    EXPECT_NEAR(v.magnitude * std::cos(v.angle), -1.0, 1e-6);
    EXPECT_NEAR(v.magnitude * std::sin(v.angle), 4.0, 1e-6);
}

TEST(PolarVector, RandomComponentsRoundTrip) {
    std::mt19937 generator(7);
    std::uniform_real_distribution<float> component(-100.0f, 100.0f);
    for (int i = 0; i < 10000; i++) {
        const float x = component(generator), y = component(generator);
        PolarVector v = PolarVector::fromXY(x, y);
        ASSERT_GE(v.magnitude, 0.0);
        // Angles span one full turn starting at -PI / 2, not at 0. The small margin covers the
        // rounding of the angle to a float.
        ASSERT_GE(v.angle, -M_PI / 2 - 1e-6);
        ASSERT_LT(v.angle, 3 * M_PI / 2 + 1e-6);
        // Narrowing to float and widening again changes nothing only if the angle already holds a
        // float value.
        ASSERT_EQ(v.angle, static_cast<double>(static_cast<float>(v.angle)));
        const double tolerance = 1e-5 * (1.0 + v.magnitude);
        ASSERT_NEAR(v.magnitude * std::cos(v.angle), x, tolerance);
        ASSERT_NEAR(v.magnitude * std::sin(v.angle), y, tolerance);
    }
}

} // namespace
