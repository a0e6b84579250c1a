/*
 * Supplies a triangular mesh and its three-point outline to the sprite code: ensureMesh hands over
 * the tables for drawing, getEdges the outline for hit tests. The outline repeats the corners of
 * the front face, so the two must change together.
 */
#include "world/tprism.h"

#include <cstdint>

VertexBuffer* TPrism::sharedVb = nullptr;
IndexBuffer* TPrism::sharedIb = nullptr;
VertexArray* TPrism::sharedVa = nullptr;
Shader* TPrism::sharedShader = nullptr;

namespace {

// clang-format off
const float vertices[] = {
    // front, z = 0.5
    0.0f, 1.0f, 0.5f, 0.0f, 0.0f, 1.0f,
    0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 1.0f,
    -0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 1.0f,
    // right slope
    0.0f, 1.0f, 0.5f, 1.0f, 0.5f, 0.0f,
    0.0f, 1.0f, -0.5f, 1.0f, 0.5f, 0.0f,
    0.5f, 0.0f, -0.5f, 1.0f, 0.5f, 0.0f,
    0.5f, 0.0f, 0.5f, 1.0f, 0.5f, 0.0f,
    // left slope
    -0.5f, 0.0f, 0.5f, -1.0f, 0.5f, 0.0f,
    -0.5f, 0.0f, -0.5f, -1.0f, 0.5f, 0.0f,
    0.0f, 1.0f, -0.5f, -1.0f, 0.5f, 0.0f,
    0.0f, 1.0f, 0.5f, -1.0f, 0.5f, 0.0f,
    // bottom, y = 0
    0.5f, 0.0f, -0.5f, 0.0f, -1.0f, 0.0f,
    -0.5f, 0.0f, -0.5f, 0.0f, -1.0f, 0.0f,
    -0.5f, 0.0f, 0.5f, 0.0f, -1.0f, 0.0f,
    0.5f, 0.0f, 0.5f, 0.0f, -1.0f, 0.0f,
    // back, z = -0.5
    -0.5f, 0.0f, -0.5f, 0.0f, 0.0f, -1.0f,
    0.5f, 0.0f, -0.5f, 0.0f, 0.0f, -1.0f,
    0.0f, 1.0f, -0.5f, 0.0f, 0.0f, -1.0f,
};

// Eight triangles: one each for front and back, two for each four-cornered face, such as 3 4 5 and
// 3 5 6. Faces share no vertices because each has its own normal.
const uint32_t indices[] = {
    0, 1, 2, 3, 4, 5, 3, 5, 6, 7, 8, 9, 7, 9, 10, 11, 12, 13, 11, 13, 14, 15, 16, 17,
};
// clang-format on

const glm::vec2 outline[] = {{0.0f, 1.0f}, {0.5f, 0.0f}, {-0.5f, 0.0f}};

} // namespace

TPrism::TPrism(glm::vec3 position, glm::vec3 scale) : Sprite(position, scale, 0.0f) {}

void TPrism::ensureMesh() {
    // sizeof gives the byte counts because the tables are arrays, not pointers.
    ensureSharedMesh({vertices, sizeof(vertices), indices, sizeof(indices)}, sharedShader, sharedVb,
                     sharedIb, sharedVa);
}

std::vector<Segment> TPrism::getEdges() const {
    return edgesThrough(outline, 3);
}
