/*
 * Holds the geometry of a five-sided prism and hands it to the shared-mesh helper of Sprite. The
 * same five outline points feed both the drawn vertices and the edges returned by getEdges, so a
 * changed point moves both together. Buffers and shader sit in static pointers used by all
 * corners, while position, scale and rotation belong to each object.
 */
#include "world/hexcorner.h"

#include <cstdint>

VertexBuffer* HexCorner::sharedVb = nullptr;
IndexBuffer* HexCorner::sharedIb = nullptr;
VertexArray* HexCorner::sharedVa = nullptr;
Shader* HexCorner::sharedShader = nullptr;

namespace {

// Outline points: P0 sits on the cell's corner, M is the centre of the two cap fans.
constexpr float p0x = 0.0f, p0y = 0.0f;
// P1 and P4 lie 60 degrees either side of the negative x axis as seen from P0 (0.5 / 0.2887 = tan
// 60), so the block opens by 120 degrees, the inner angle of a regular hexagon.
constexpr float p1x = -0.2887f, p1y = -0.5f;
constexpr float p2x = -0.7389f, p2y = -0.24f;
constexpr float p3x = -0.7389f, p3y = 0.24f;
constexpr float p4x = -0.2887f, p4y = 0.5f;
constexpr float mx = -0.2887f, my = 0.0f;
constexpr float top = 0.5f, bottom = -0.5f;

// clang-format off
const float vertices[] = {
    // top
    p0x, p0y, top, 0.0f, 0.0f, 1.0f,
    p1x, p1y, top, 0.0f, 0.0f, 1.0f,
    p2x, p2y, top, 0.0f, 0.0f, 1.0f,
    p3x, p3y, top, 0.0f, 0.0f, 1.0f,
    p4x, p4y, top, 0.0f, 0.0f, 1.0f,
    mx, my, top, 0.0f, 0.0f, 1.0f,
    // bottom
    p0x, p0y, bottom, 0.0f, 0.0f, -1.0f,
    p1x, p1y, bottom, 0.0f, 0.0f, -1.0f,
    p2x, p2y, bottom, 0.0f, 0.0f, -1.0f,
    p3x, p3y, bottom, 0.0f, 0.0f, -1.0f,
    p4x, p4y, bottom, 0.0f, 0.0f, -1.0f,
    mx, my, bottom, 0.0f, 0.0f, -1.0f,
    // side P0-P1
    p0x, p0y, top, 0.7071f, -0.5f, 0.0f,
    p0x, p0y, bottom, 0.7071f, -0.5f, 0.0f,
    p1x, p1y, bottom, 0.7071f, -0.5f, 0.0f,
    p1x, p1y, top, 0.7071f, -0.5f, 0.0f,
    // side P1-P2
    p1x, p1y, top, -0.7071f, -0.26f, 0.0f,
    p1x, p1y, bottom, -0.7071f, -0.26f, 0.0f,
    p2x, p2y, bottom, -0.7071f, -0.26f, 0.0f,
    p2x, p2y, top, -0.7071f, -0.26f, 0.0f,
    // side P2-P3
    p2x, p2y, top, -1.0f, 0.0f, 0.0f,
    p2x, p2y, bottom, -1.0f, 0.0f, 0.0f,
    p3x, p3y, bottom, -1.0f, 0.0f, 0.0f,
    p3x, p3y, top, -1.0f, 0.0f, 0.0f,
    // side P3-P4
    p4x, p4y, top, -0.7071f, 0.26f, 0.0f,
    p3x, p3y, top, -0.7071f, 0.26f, 0.0f,
    p3x, p3y, bottom, -0.7071f, 0.26f, 0.0f,
    p4x, p4y, bottom, -0.7071f, 0.26f, 0.0f,
    // side P4-P0
    p0x, p0y, top, 0.7071f, 0.5f, 0.0f,
    p4x, p4y, top, 0.7071f, 0.5f, 0.0f,
    p4x, p4y, bottom, 0.7071f, 0.5f, 0.0f,
    p0x, p0y, bottom, 0.7071f, 0.5f, 0.0f,
};

// Vertices 0 to 5 are the top, 6 to 11 the bottom, then four for each side, which repeat the
// outline points because their normals differ. Every triangle runs clockwise seen from outside,
// hence the reversed order at the bottom; keep this when adding faces.
const uint32_t indices[] = {
    0, 1, 5, 1, 2, 5, 2, 3, 5, 3, 4, 5, 4, 0, 5,           // top
    11, 7, 6, 11, 8, 7, 11, 9, 8, 11, 10, 9, 11, 6, 10,     // bottom
    12, 13, 14, 12, 14, 15, 16, 17, 18, 16, 18, 19,         // sides P0-P1, P1-P2
    20, 21, 22, 20, 22, 23, 24, 25, 26, 24, 26, 27,         // sides P2-P3, P3-P4
    28, 29, 30, 28, 30, 31,                                 // side P4-P0
};
// clang-format on

const glm::vec2 outline[] = {{p0x, p0y}, {p1x, p1y}, {p2x, p2y}, {p3x, p3y}, {p4x, p4y}};

} // namespace

HexCorner::HexCorner(glm::vec3 position, glm::vec3 scale, float zRotation)
    : Sprite(position, scale, zRotation) {}

void HexCorner::ensureMesh() {
    // sizeof gives the byte sizes only because both names are arrays here, not pointers.
    ensureSharedMesh({vertices, sizeof(vertices), indices, sizeof(indices)}, sharedShader, sharedVb,
                     sharedIb, sharedVa);
}

std::vector<Segment> HexCorner::getEdges() const {
    // The 5 is the number of points in outline and must change with it.
    return edgesThrough(outline, 5);
}
