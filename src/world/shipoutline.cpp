#include "world/shipoutline.h"

#include "world/shippart.h"
#include "world/sprite.h"

#include <algorithm>
#include <cmath>

namespace {

bool samePlacement(const glm::vec3& a, const glm::vec3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

} // namespace

ShipOutline::Placement ShipOutline::placementOf(const ShipPart& part) {
    return {part.prism->position, part.prism->rotation, part.prism->scale};
}

bool ShipOutline::matches(const ShipPart* parts, int count) const {
    if (static_cast<int>(placements.size()) != count)
        return false;
    for (int i = 0; i < count; i++) {
        const Placement now = placementOf(parts[i]);
        const Placement& then = placements[i];
        if (!samePlacement(now.position, then.position) ||
            !samePlacement(now.rotation, then.rotation) || !samePlacement(now.scale, then.scale))
            return false;
    }
    return true;
}

void ShipOutline::rebuild(const ShipPart* parts, int count, std::vector<Segment> outline) {
    placements.clear();
    for (int i = 0; i < count; i++)
        placements.push_back(placementOf(parts[i]));
    segments = std::move(outline);

    directions.clear();
    glm::dvec2 low(INFINITY), high(-INFINITY);
    for (const Segment& segment : segments) {
        directions.push_back(SegmentCrossing::directionOf(segment));
        low = glm::min(
            low, glm::min(glm::dvec2(segment.x1, segment.y1), glm::dvec2(segment.x2, segment.y2)));
        high = glm::max(
            high, glm::max(glm::dvec2(segment.x1, segment.y1), glm::dvec2(segment.x2, segment.y2)));
    }
    centre = (low + high) * 0.5;
    radius = 0.0;
    for (const Segment& segment : segments) {
        radius = std::max(radius, glm::length(glm::dvec2(segment.x1, segment.y1) - centre));
        radius = std::max(radius, glm::length(glm::dvec2(segment.x2, segment.y2) - centre));
    }
}

bool ShipOutline::crossedBy(const Segment& wall) const {
    if (wallLineMissesDisc(wall))
        return false;
    const SegmentCrossing::Direction wallDirection = SegmentCrossing::directionOf(wall);
    float point[2];
    for (size_t i = 0; i < segments.size(); i++) {
        if (SegmentCrossing::test(wall, wallDirection, segments[i], directions[i], point))
            return true;
    }
    return false;
}

// A crossing lies in the outline's disc grown by the test's start shifts (0.3, 0.3), and
// a metre more covers every rounding.
bool ShipOutline::mayMeet(glm::vec2 point, float reach) const {
    const double gap = glm::length(glm::dvec2(point) - centre);
    return !(gap > radius + 1.43 + reach);
}

// The test reports a crossing only if some point of a (start-shifted) outline segment lies on the
// wall's (start-shifted) line, up to the float rounding of its products. Every such point lies in
// the outline's disc grown by the shift, so a line that passes the grown disc by more than the
// rounding can cross nothing; this must hold for all four shift choices. NaN fails every
// comparison and so never rejects.
bool ShipOutline::wallLineMissesDisc(const Segment& wall) const {
    const float nudge = SegmentCrossing::nudge;
    const double grown = radius + 0.43; // the disc plus a shift of (0.3, 0.3)
    for (int shifts = 0; shifts < 4; shifts++) {
        const float ax = (shifts & 1) ? wall.x1 + nudge : wall.x1;
        const float ay = (shifts & 2) ? wall.y1 + nudge : wall.y1;
        const double dx = wall.x2 - ax;
        const double dy = wall.y2 - ay;
        const double toCentreX = centre.x - ax;
        const double toCentreY = centre.y - ay;
        const double cross = dx * toCentreY - dy * toCentreX;
        // Far above the rounding of single-precision products at these distances.
        const double rounding = 1e-5 * (1.0 + std::fabs(toCentreX) + std::fabs(toCentreY) +
                                        std::fabs(centre.x) + std::fabs(centre.y) + 3.0 * grown);
        const double clearance = grown + rounding;
        if (!(cross * cross > clearance * clearance * (dx * dx + dy * dy)))
            return false;
    }
    return true;
}
