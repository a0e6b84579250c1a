#pragma once

// A line segment of the x-y plane, the only collision primitive.
struct Segment {
    float x1;
    float y1;
    float x2;
    float y2;

    // The crossing test of this maze or pickup segment with a ship segment; writes the crossing
    // point when it returns true.
    bool intersects(const Segment& other, float point[2]) const;
};
