/*
 * Compares ExactMath's sine, cosine and arc tangent with the C library's on seeded random
 * arguments and allows at most one unit in the last place between them. The parameterised cases
 * draw from a table of ranges, keep the worst distance that ulpsApart reports and check it once
 * after the loop. Zeros, infinities and NaN are checked one by one in the last test.
 */
#include "world/exactmath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

// Distance in units in the last place, counting across zero.
int64_t ulpsApart(double a, double b) {
    int64_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    // Negative doubles grow in bits as they fall in value, so they are mirrored below zero: -0.0
    // has the bits of the minimum and becomes 0, and the next double below it becomes -1.
    if (x < 0)
        x = std::numeric_limits<int64_t>::min() - x;
    if (y < 0)
        y = std::numeric_limits<int64_t>::min() - y;
    return x > y ? x - y : y - x;
}

int32_t ulpsApart(float a, float b) {
    int32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    if (x < 0)
        x = std::numeric_limits<int32_t>::min() - x;
    if (y < 0)
        y = std::numeric_limits<int32_t>::min() - y;
    return x > y ? x - y : y - x;
}

struct Range {
    const char* name;
    double low, high;
};

// The angles of the game (polar angles, the cells' sixths of a turn, headings wound up over a
// long game; the sine and cosine keep their accuracy up to 2^20 quarter turns) and the ratios
// whose arc tangent makes a polar angle.
const Range ranges[] = {
    {"near zero", -1e-6, 1e-6},
    {"a quarter turn", -0.8, 0.8},
    {"a turn", -6.3, 6.3},
    {"a wound-up heading", -5000.0, 5000.0},
    {"days of turning", -1.6e6, 1.6e6},
};

const Range ratios[] = {{"gentle", -3.0, 3.0}, {"steep", -1e9, 1e9}, {"tiny", -1e-8, 1e-8}};

class ExactMathAgainstLibm : public ::testing::TestWithParam<Range> {};

TEST_P(ExactMathAgainstLibm, WithinOneUnitInTheLastPlace) {
    const Range& range = GetParam();
    // The fixed seed repeats the same arguments on each run, so a failure can be reproduced.
    std::mt19937_64 draw(12345);
    std::uniform_real_distribution<double> uniform(range.low, range.high);
    int64_t worstSin = 0, worstCos = 0;
    int32_t worstFloat = 0;
    for (int i = 0; i < 300000; i++) {
        const double x = uniform(draw);
        worstSin = std::max(worstSin, ulpsApart(ExactMath::sin(x), std::sin(x)));
        worstCos = std::max(worstCos, ulpsApart(ExactMath::cos(x), std::cos(x)));
        // Narrowed once, so that both float functions get the very same argument and its rounding
        // does not count as their error.
        const float f = static_cast<float>(x);
        worstFloat = std::max(worstFloat, ulpsApart(ExactMath::sin(f), std::sin(f)));
        worstFloat = std::max(worstFloat, ulpsApart(ExactMath::cos(f), std::cos(f)));
    }
    EXPECT_LE(worstSin, 1);
    EXPECT_LE(worstCos, 1);
    EXPECT_LE(worstFloat, 1);
}

class ExactAtanAgainstLibm : public ::testing::TestWithParam<Range> {};

TEST_P(ExactAtanAgainstLibm, WithinOneUnitInTheLastPlace) {
    const Range& range = GetParam();
    std::mt19937_64 draw(54321);
    std::uniform_real_distribution<double> uniform(range.low, range.high);
    int64_t worst = 0;
    for (int i = 0; i < 300000; i++) {
        const double x = uniform(draw);
        worst = std::max(worst, ulpsApart(ExactMath::atan(x), std::atan(x)));
    }
    EXPECT_LE(worst, 1);
}

std::string caseName(const ::testing::TestParamInfo<Range>& info) {
    std::string name = info.param.name;
    // Test names may hold only letters, digits and underscores: "a wound-up heading" becomes
    // "a_wound_up_heading".
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Angles, ExactMathAgainstLibm, ::testing::ValuesIn(ranges), caseName);
INSTANTIATE_TEST_SUITE_P(Ratios, ExactAtanAgainstLibm, ::testing::ValuesIn(ratios), caseName);

TEST(ExactMath, ExactWhereTheAnswerIs) {
    const double infinity = std::numeric_limits<double>::infinity();
    EXPECT_EQ(ExactMath::sin(0.0), 0.0);
    // Comparing with 0.0 would accept either zero, so the sign is looked at by itself.
    EXPECT_TRUE(std::signbit(ExactMath::sin(-0.0)));
    EXPECT_EQ(ExactMath::cos(0.0), 1.0);
    EXPECT_EQ(ExactMath::atan(0.0), 0.0);
    EXPECT_EQ(ExactMath::atan(infinity), std::atan(infinity));
    EXPECT_EQ(ExactMath::atan(-infinity), std::atan(-infinity));
    EXPECT_EQ(ExactMath::atan(1.0), std::atan(1.0));
    // NaN is unequal even to itself, so EXPECT_EQ could not check these.
    EXPECT_TRUE(std::isnan(ExactMath::sin(infinity)));
    EXPECT_TRUE(std::isnan(ExactMath::cos(std::nan(""))));
    EXPECT_TRUE(std::isnan(ExactMath::atan(std::nan(""))));
}

} // namespace
