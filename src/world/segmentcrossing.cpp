/*
 * Finds where two segments cross by solving for the fraction of the way along each. The sines and
 * cosines from directionOf serve only to spot nearly equal ones, where test first shifts the start
 * points.
 */
#include "world/segmentcrossing.h"

#include "world/exactmath.h"
#include "world/polarvector.h"

#include <cmath>

SegmentCrossing::Direction SegmentCrossing::directionOf(const Segment& segment) {
    PolarVector vector = PolarVector::fromXY(segment.x2 - segment.x1, segment.y2 - segment.y1);
    return {ExactMath::sin(vector.angle), ExactMath::cos(vector.angle)};
}

bool SegmentCrossing::test(const Segment& a, Direction da, const Segment& b, Direction db,
                           float point[2]) {
    float ax = a.x1, ay = a.y1, bx = b.x1, by = b.y1;
    // Parallel or mirrored directions: pull the two starts apart so that overlapping or touching
    // segments still cross.
    if (std::fabs(da.sine - db.sine) < 0.01) {
        ay = a.y1 + nudge;
        by = b.y1 - nudge;
    }
    if (std::fabs(da.cosine - db.cosine) < 0.01) {
        ax = a.x1 + nudge;
        bx = b.x1 - nudge;
    }
    const float dax = a.x2 - ax, day = a.y2 - ay;
    const float dbx = b.x2 - bx, dby = b.y2 - by;
    const float dx = ax - bx, dy = ay - by;
    // Zero for parallel lines. Otherwise ua and ub are fractions along a and b: (0, 0)-(2, 0) with
    // (1, -1)-(1, 1) gives q = 4, both fractions 0.5 and the point (1, 0).
    const float q = dby * dax - dbx * day;
    if (q == 0.0f)
        return false;
    const float ua = (dy * dbx - dx * dby) / q;
    const float ub = (dy * dax - dx * day) / q;
    // Written as a negation so that a NaN fraction counts as a miss.
    if (!(ub >= 0.0f && ub <= 1.0f && ua >= 0.0f && ua <= 1.0f))
        return false;
    point[0] = ax + ua * dax;
    point[1] = ay + ua * day;
    return true;
}
