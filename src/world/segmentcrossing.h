#pragma once

#include "world/segment.h"

// The crossing test behind Segment::intersects, split in two so that a caller testing one
// outline against many segments works out each segment's direction only once.
class SegmentCrossing {
  public:
    // Sine and cosine of the polar angle of a segment's direction (first point to second).
    struct Direction {
        double sine;
        double cosine;
    };

    static Direction directionOf(const Segment& segment);
    // The test of `a` with `b`, given their directions; writes the crossing point when true.
    static bool test(const Segment& a, Direction da, const Segment& b, Direction db,
                     float point[2]);
    // How far the test may move a start point along each axis before crossing them.
    static constexpr float nudge = 0.3f;
};
