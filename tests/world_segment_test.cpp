/*
 * Checks the crossing test between two line segments, by a table of named pairs and by separate
 * tests for shifted parallels and NaN. intersects() returns whether the segments cross and writes
 * the point into a two-float array. Nearly parallel segments get a tolerance: close ones count as
 * crossing, and their point is only approximate.
 */
#include "world/segment.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// NAN as the point marks a crossing whose point is not checked.
struct CrossingCase {
    const char* name;
    Segment a, b;
    bool crosses;
    float pointX, pointY; // checked when crosses
};

// Worked example for the slanted crossing: y = x / 2 meets y = 4 - 2x at x = 1.6, y = 0.8.
// Overlapping segments on one line and a zero-length segment count as not crossing.
const CrossingCase crossingCases[] = {
    {"perpendicular through the middle", {0, 0, 10, 0}, {5, -1, 5, 1}, true, 5, 0},
    {"touching at an end point", {0, 0, 10, 0}, {10, 0, 10, 5}, true, 10, 0},
    {"perpendicular short of the segment", {0, 0, 10, 0}, {5, 1, 5, 3}, false, 0, 0},
    {"perpendicular past the end", {0, 0, 10, 0}, {11, -1, 11, 1}, false, 0, 0},
    {"slanted, crossing", {0, 0, 4, 2}, {0, 4, 2, 0}, true, 1.6f, 0.8f},
    {"slanted, apart", {0, 0, 4, 2}, {0, 4, 1, 2}, false, 0, 0},
    {"mirrored about the x axis, crossing", {0, 0, 4, 4}, {0, 4, 4, 0}, true, NAN, NAN},
    {"parallel, 0.2 apart", {0, 0, 10, 0}, {0, 0.2f, 10, 0.2f}, true, NAN, NAN},
    {"parallel, 1.0 apart", {0, 0, 10, 0}, {0, 1, 10, 1}, false, 0, 0},
    // Directions whose sines differ by 0.005 count as parallel and are shifted; by 0.02 not.
    {"nearly parallel, 0.2 apart", {0, 0, 10, 0}, {0, 0.2f, 10, 0.25f}, true, NAN, NAN},
    {"slightly slanted, 0.2 apart", {0, 0, 10, 0}, {0, 0.2f, 10, 0.4f}, false, 0, 0},
    // The same for cosines, with upright segments.
    {"nearly parallel upright, 0.2 apart", {0, 0, 0, 10}, {0.2f, 0, 0.25f, 10}, true, NAN, NAN},
    {"slightly slanted upright, 0.2 apart", {0, 0, 0, 10}, {0.2f, 0, 0.4f, 10}, false, 0, 0},
    {"on one line", {0, 0, 10, 0}, {2, 0, 4, 0}, false, 0, 0},
    {"mirrored about the y axis, apart", {0, 0, 1, 1}, {3, 0, 2, 1}, false, 0, 0},
    {"zero length", {0, 0, 10, 0}, {5, 0, 5, 0}, false, 0, 0},
};

class Intersects : public ::testing::TestWithParam<CrossingCase> {};

TEST_P(Intersects, MatchesTheTable) {
    const CrossingCase& c = GetParam();
    // Starts as NaN so that a crossing reported without a written point fails the comparisons
    // below.
    float point[2] = {NAN, NAN};
    ASSERT_EQ(c.a.intersects(c.b, point), c.crosses);
    if (c.crosses && !std::isnan(c.pointX)) {
        EXPECT_NEAR(point[0], c.pointX, 1e-5f);
        EXPECT_NEAR(point[1], c.pointY, 1e-5f);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Intersects, ::testing::ValuesIn(crossingCases),
                         [](const ::testing::TestParamInfo<CrossingCase>& info) {
                             std::string name = info.param.name;
                             // Test names may hold only letters, digits and underscores: "slanted,
                             // apart" becomes "slanted__apart". Two names that differ only in
                             // punctuation would therefore collide.
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return name;
                         });

TEST(Intersects, ShiftedParallelCrossingLiesBetweenTheShiftedStarts) {
    // The starts are pulled 0.3 apart on both axes, so the crossing point stays within them.
    Segment a{0, 0, 10, 0}, b{0, 0.2f, 10, 0.2f};
    float point[2];
    ASSERT_TRUE(a.intersects(b, point));
    EXPECT_GE(point[0], 0.3f);
    EXPECT_LE(point[0], 10.0f);
    EXPECT_GE(point[1], 0.0f);
    EXPECT_LE(point[1], 0.3f);
}

TEST(Intersects, NotANumberNeverCrosses) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    float point[2];
    // NaN is tried in the other segment, then in the segment's own end. The extra parentheses keep
    // the macro from splitting at the commas inside the braces.
    EXPECT_FALSE((Segment{0, 0, 10, 0}.intersects(Segment{nan, -1, 5, 1}, point)));
    EXPECT_FALSE((Segment{0, 0, nan, 0}.intersects(Segment{5, -1, 5, 1}, point)));
}

} // namespace
