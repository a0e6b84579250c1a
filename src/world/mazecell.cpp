/*
 * Builds one hexagonal cell from corner blocks and wall boxes, draws it and lists its collision
 * edges. The constructor puts the corners on a circle, sets a wall on each of the six edges and
 * then turns the corners outward; the cell owns all these prisms. Open flags, written through
 * openFlag, decide which walls are drawn, and the same flags packed into openMask tell getSegments
 * whether its kept list still fits.
 */
#include "world/mazecell.h"

#include "world/exactmath.h"
#include "world/hexcorner.h"
#include "world/polarvector.h"
#include "world/rprism.h"

#include <cmath>

namespace {

// 60 degrees as the cell geometry has always used it: 3.14159 / 3, not pi / 3.
constexpr double sixtyDegrees = 1.0471966666666666;

// Indexed by direction, in the same turning order as the walls: placeWalls sets wall k at (k +
// 0.5) * 60 degrees, so entry 0 goes with 30 degrees and entry 4 with 270. Reordering one without
// the other would open the wrong walls.
bool MazeCell::*const openFlags[6] = {&MazeCell::openTopRight, &MazeCell::openTop,
                                      &MazeCell::openTopLeft,  &MazeCell::openBottomLeft,
                                      &MazeCell::openBottom,   &MazeCell::openBottomRight};

} // namespace

float MazeCell::apothem(float size) {
    // By the law of cosines, in single precision, from the same 60 degrees.
    const float half = size / 2;
    // With the cosine at one half this comes to sqrt(0.75) * size: a cell of size 30 gives about
    // 25.98.
    return std::sqrt(half * half + size * size - 2 * half * size * ExactMath::cos(1.0471966f));
}

// The corners and the walls' ends lie at `size` from the centre, the walls' faces 0.003 beyond
// the edges: a fifth more holds them all.
float MazeCell::reach() const {
    return size * 1.2f;
}

MazeCell::MazeCell(glm::vec3 position, float wallDepth, float size)
    : position(position), size(size), wallDepth(wallDepth) {
    for (HexCorner*& corner : corners)
        corner = new HexCorner(glm::vec3(0.0f), glm::vec3(0.0f), 0.0f);
    // The corners need their positions before aimCorners can read them back, and setColor reaches
    // through the wall pointers that placeWalls fills, so it runs last.
    placeCorners();
    placeWalls();
    aimCorners();
    setColor(color.r, color.g, color.b);
}

MazeCell::~MazeCell() {
    for (HexCorner* corner : corners)
        delete corner;
    for (RPrism* wall : walls)
        delete wall;
}

void MazeCell::placeCorners() {
    for (int k = 0; k < 6; k++) {
        const double phi = k * sixtyDegrees;
        HexCorner* corner = corners[k];
        corner->position =
            glm::vec3(position.x + static_cast<float>(size * ExactMath::cos(phi)),
                      position.y + static_cast<float>(size * ExactMath::sin(phi)), position.z);
        corner->scale = glm::vec3(cornerScale * size, cornerScale * size, wallDepth);
    }
}

void MazeCell::placeWalls() {
    const float a = apothem(size);
    for (int k = 0; k < 6; k++) {
        RPrism* wall = new RPrism(position, glm::vec3(0.0f));
        walls[k] = wall;
        const float theta = static_cast<float>((k + 0.5) * sixtyDegrees);
        const float dx = ExactMath::cos(theta) * a + 0.003f;
        const float dy = ExactMath::sin(theta) * a + 0.003f;
        wall->position = glm::vec3(position.x + dx, position.y + dy, position.z);
        // The thickness reaches from the hexagon edge into the cell.
        wall->scale = glm::vec3(size, static_cast<float>(cornerScale * size * 1.1), wallDepth);
        // The vector (-dy, dx) is the outward one turned a quarter, so the box's width lies along
        // the edge: the wall at 30 degrees is turned to 120.
        wall->rotation = glm::vec3(0.0f, 0.0f, PolarVector::fromXY(-dy, dx).angle);
    }
}

void MazeCell::aimCorners() {
    for (HexCorner* corner : corners) {
        const PolarVector outward =
            PolarVector::fromXY(corner->position.x - position.x, corner->position.y - position.y);
        corner->rotation.z = static_cast<float>(outward.angle);
    }
}

void MazeCell::draw(Camera* camera) {
    for (HexCorner* corner : corners) {
        corner->lightPos = lightPos;
        corner->draw(camera);
    }
    for (int k = 0; k < 6; k++) {
        if (isOpen(k))
            continue;
        walls[k]->lightPos = lightPos;
        walls[k]->draw(camera);
    }
}

int MazeCell::openMask() const {
    int mask = 0;
    for (int k = 0; k < 6; k++)
        mask |= isOpen(k) << k;
    return mask;
}

const std::vector<Segment>& MazeCell::getSegments() const {
    // The mask runs from 0 to 63, so the initial -1 forces the first build. Only a changed flag
    // causes another; moving or rescaling a prism would leave the old list in use.
    if (segmentsOpenMask == openMask())
        return segments;
    segmentsOpenMask = openMask();
    segments.clear();
    segments.reserve(54);
    for (const HexCorner* corner : corners) {
        const std::vector<Segment> edges = corner->getEdges();
        segments.insert(segments.end(), edges.begin(), edges.end());
    }
    for (int k = 0; k < 6; k++) {
        if (isOpen(k))
            continue;
        const std::vector<Segment> edges = walls[k]->getEdges();
        segments.insert(segments.end(), edges.begin(), edges.end());
    }
    return segments;
}

void MazeCell::setColor(float red, float green, float blue) {
    color = glm::vec3(red, green, blue);
    for (HexCorner* corner : corners)
        corner->color = color;
    for (RPrism* wall : walls)
        wall->color = color;
}

bool& MazeCell::openFlag(int direction) {
    return this->*openFlags[direction];
}

bool MazeCell::isOpen(int direction) const {
    return this->*openFlags[direction];
}
