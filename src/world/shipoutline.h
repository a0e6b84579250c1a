#pragma once

#include "world/segment.h"
#include "world/segmentcrossing.h"

#include <glm/glm.hpp>

#include <vector>

struct ShipPart;

// The ship's outline kept for its wall tests: the segments, their directions and a disc that
// holds them, rebuilt only when a part has been moved, turned or rescaled. It answers exactly as
// testing the wall with Segment::intersects against every outline segment would.
class ShipOutline {
  public:
    // True when every part stands as it stood when the outline was last built.
    bool matches(const ShipPart* parts, int count) const;
    void rebuild(const ShipPart* parts, int count, std::vector<Segment> outline);
    bool crossedBy(const Segment& wall) const;
    // False when nothing within `radius` of `centre` can cross the outline.
    bool mayMeet(glm::vec2 centre, float radius) const;

  private:
    struct Placement {
        glm::vec3 position;
        glm::vec3 rotation;
        glm::vec3 scale;
    };

    static Placement placementOf(const ShipPart& part);
    // True when no outline segment can cross the wall, whichever start shifts the test applies.
    bool wallLineMissesDisc(const Segment& wall) const;

    std::vector<Placement> placements;
    std::vector<Segment> segments;
    std::vector<SegmentCrossing::Direction> directions;
    glm::dvec2 centre{0.0};
    double radius = 0.0;
};
