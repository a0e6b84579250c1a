/*
 * Supplies the box mesh and the flat outline used for hit tests, leaving placement to Sprite.
 * Boxes share one set of mesh pointers, which start null, are handed out by the getters and are
 * passed by ensureMesh to ensureSharedMesh.
 */
#include "world/rprism.h"

#include <cstdint>

VertexBuffer* RPrism::sharedVb = nullptr;
IndexBuffer* RPrism::sharedIb = nullptr;
VertexArray* RPrism::sharedVa = nullptr;
Shader* RPrism::sharedShader = nullptr;

namespace {

// clang-format off
const float vertices[] = {
    // top, y = 1
    0.5f, 1.0f, 0.5f, 0.0f, 1.0f, 0.0f,
    -0.5f, 1.0f, 0.5f, 0.0f, 1.0f, 0.0f,
    -0.5f, 1.0f, -0.5f, 0.0f, 1.0f, 0.0f,
    0.5f, 1.0f, -0.5f, 0.0f, 1.0f, 0.0f,
    // bottom, y = 0
    0.5f, 0.0f, -0.5f, 0.0f, -1.0f, 0.0f,
    -0.5f, 0.0f, -0.5f, 0.0f, -1.0f, 0.0f,
    -0.5f, 0.0f, 0.5f, 0.0f, -1.0f, 0.0f,
    0.5f, 0.0f, 0.5f, 0.0f, -1.0f, 0.0f,
    // left, x = -0.5
    -0.5f, 1.0f, 0.5f, -1.0f, 0.0f, 0.0f,
    -0.5f, 0.0f, 0.5f, -1.0f, 0.0f, 0.0f,
    -0.5f, 0.0f, -0.5f, -1.0f, 0.0f, 0.0f,
    -0.5f, 1.0f, -0.5f, -1.0f, 0.0f, 0.0f,
    // right, x = 0.5
    0.5f, 1.0f, -0.5f, 1.0f, 0.0f, 0.0f,
    0.5f, 0.0f, -0.5f, 1.0f, 0.0f, 0.0f,
    0.5f, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f,
    0.5f, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f,
    // front, z = 0.5
    -0.5f, 1.0f, 0.5f, 0.0f, 0.0f, 1.0f,
    0.5f, 1.0f, 0.5f, 0.0f, 0.0f, 1.0f,
    0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 1.0f,
    -0.5f, 0.0f, 0.5f, 0.0f, 0.0f, 1.0f,
    // back, z = -0.5
    -0.5f, 0.0f, -0.5f, 0.0f, 0.0f, -1.0f,
    0.5f, 0.0f, -0.5f, 0.0f, 0.0f, -1.0f,
    0.5f, 1.0f, -0.5f, 0.0f, 0.0f, -1.0f,
    -0.5f, 1.0f, -0.5f, 0.0f, 0.0f, -1.0f,
};

// Two triangles to a face. Faces do not share vertices, since a corner needs a different normal on
// each: the second face uses vertices 4 to 7 as 4, 5, 6 and 4, 6, 7.
const uint32_t indices[] = {
    0, 1, 2, 0, 2, 3,       4, 5, 6, 4, 6, 7,       8, 9, 10, 8, 10, 11,
    12, 13, 14, 12, 14, 15, 16, 17, 18, 16, 18, 19, 20, 21, 22, 20, 22, 23,
};
// clang-format on

const glm::vec2 outline[] = {{-0.5f, 1.0f}, {0.5f, 1.0f}, {0.5f, 0.0f}, {-0.5f, 0.0f}};

} // namespace

RPrism::RPrism(glm::vec3 position, glm::vec3 scale) : Sprite(position, scale, 0.0f) {}

void RPrism::ensureMesh() {
    // The sizes are in bytes, 576 and 144, so both tables must stay true arrays; through a pointer
    // sizeof would give the pointer's size.
    ensureSharedMesh({vertices, sizeof(vertices), indices, sizeof(indices)}, sharedShader, sharedVb,
                     sharedIb, sharedVa);
}

std::vector<Segment> RPrism::getEdges() const {
    return edgesThrough(outline, 4);
}
