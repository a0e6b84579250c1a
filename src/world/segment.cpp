/*
 * Works out both directions afresh on each call, then hands them to the shared crossing test.
 */
#include "world/segment.h"

#include "world/segmentcrossing.h"

bool Segment::intersects(const Segment& other, float point[2]) const {
    return SegmentCrossing::test(*this, SegmentCrossing::directionOf(*this), other,
                                 SegmentCrossing::directionOf(other), point);
}
