/*
 * Places a prism in the world, draws it with OpenGL and turns its outline into segments for the
 * hit tests. Position, scale and rotation feed two model matrices: drawing uses glm's sine and
 * cosine, edgesThrough the game's own. draw reaches the mesh through the virtual getters, once
 * ensureMesh has had its chance to create it. The edge path touches no GL object, so it works
 * before the first draw.
 */
#include "world/sprite.h"

#include "render/camera.h"
#include "render/glcall.h"
#include "render/indexbuffer.h"
#include "render/shader.h"
#include "render/vertexarray.h"
#include "render/vertexbuffer.h"
#include "render/vertexlayout.h"
#include "world/exactmath.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

Sprite::Sprite(glm::vec3 position, glm::vec3 scale, float zRotation)
    : position(position), scale(scale), rotation(0.0f, 0.0f, zRotation) {}

glm::mat4 Sprite::getRotationMatrix() const {
    const glm::mat4 identity(1.0f);
    return glm::rotate(identity, rotation.x, glm::vec3(1.0f, 0.0f, 0.0f)) *
           glm::rotate(identity, rotation.y, glm::vec3(0.0f, 1.0f, 0.0f)) *
           glm::rotate(identity, rotation.z, glm::vec3(0.0f, 0.0f, 1.0f));
}

// Applied to a point from right to left: scale, turns about z, y and x, then translation. Scaling
// after the turns would shear a prism whose scale is uneven.
glm::mat4 Sprite::getModelMatrix() const {
    const glm::mat4 identity(1.0f);
    return glm::translate(identity, position) *
           glm::rotate(identity, rotation.x, glm::vec3(1.0f, 0.0f, 0.0f)) *
           glm::rotate(identity, rotation.y, glm::vec3(0.0f, 1.0f, 0.0f)) *
           glm::rotate(identity, rotation.z, glm::vec3(0.0f, 0.0f, 1.0f)) *
           glm::scale(identity, scale);
}

namespace {

// glm::rotate about one axis, from the game's own sine and cosine.
glm::mat4 turnAbout(int axis, float angle) {
    // The prisms turn about z alone; no turn is the identity, and costs no sine.
    if (angle == 0.0f)
        return glm::mat4(1.0f);
    const float c = ExactMath::cos(angle);
    const float s = ExactMath::sin(angle);
    // The turn mixes axes u and v, taken in cyclic order so that the sign comes out right: for
    // axis 2 they are 0 and 1, and a quarter turn takes +x to +y. glm indexes the column first, so
    // turn[u] is where axis u ends up.
    const int u = (axis + 1) % 3;
    const int v = (axis + 2) % 3;
    glm::mat4 turn(1.0f);
    turn[u][u] = c;
    turn[u][v] = s;
    turn[v][u] = -s;
    turn[v][v] = c;
    return turn;
}

} // namespace

// Keep the factor order of getModelMatrix, or the hit outline would part from the picture.
glm::mat4 Sprite::getExactModelMatrix() const {
    const glm::mat4 identity(1.0f);
    return glm::translate(identity, position) * turnAbout(0, rotation.x) *
           turnAbout(1, rotation.y) * turnAbout(2, rotation.z) * glm::scale(identity, scale);
}

void Sprite::setUniforms(Camera* camera) {
    getShader()->bind();
    getShader()->setUniformMat4f("u_mvp",
                                 camera->getProjection() * camera->getView() * getModelMatrix());
}

void Sprite::setPrismUniforms(Camera* camera) {
    Shader* shader = getShader();
    shader->bind();
    shader->setUniformMat4f("u_mRotation", getRotationMatrix());
    shader->setUniformMat4f("u_model", getModelMatrix());
    shader->setUniformMat4f("u_view", camera->getView());
    shader->setUniformMat4f("u_projection", camera->getProjection());
    shader->setUniform3f("u_color", glm::value_ptr(color));
    shader->setUniform3f("u_lightPos", lightPos.x, lightPos.y, lightPos.z);
}

// ensureMesh comes first because the getters may return null before it. The index buffer is bound
// after the vertex array, which records that binding. Blending is left off on return.
void Sprite::draw(Camera* camera) {
    ensureMesh();
    setUniforms(camera);
    getVa()->bind();
    getIb()->bind();
    getShader()->bind();
    // Prisms are opaque (alpha 1): blending them would change no pixel, only cost.
    guardedGLCall(glDisable(GL_BLEND));
    guardedGLCall(glDrawElements(GL_TRIANGLES, getIb()->getCount(), GL_UNSIGNED_INT, nullptr));
}

std::vector<Segment> Sprite::edgesThrough(const glm::vec2* points, int count) const {
    const glm::mat4 model = getExactModelMatrix();
    std::vector<glm::vec4> placed(count);
    for (int i = 0; i < count; i++)
        placed[i] = model * glm::vec4(points[i], 0.0f, 1.0f);

    std::vector<Segment> edges;
    edges.reserve(count);
    for (int i = 0; i < count; i++) {
        const glm::vec4& from = placed[i];
        // The modulo closes the outline: three points give 0-1, 1-2 and 2-0.
        const glm::vec4& to = placed[(i + 1) % count];
        edges.push_back(Segment{from.x, from.y, to.x, to.y});
    }
    return edges;
}

void Sprite::ensureSharedMesh(const MeshTables& tables, Shader*& shader, VertexBuffer*& vb,
                              IndexBuffer*& ib, VertexArray*& va) {
    if (!shader)
        shader = new Shader("../shaders/hexShader.shader");
    if (!vb)
        vb = new VertexBuffer(tables.vertices, tables.vertexBytes);
    if (!ib)
        ib = new IndexBuffer(tables.indices, tables.indexBytes);
    // Needs the vertex buffer from above. Each vertex is two groups of three floats, position then
    // normal.
    if (!va) {
        va = new VertexArray();
        VertexLayout layout;
        layout.push(3);
        layout.push(3);
        va->addBuffer(*vb, layout);
    }
}
