#pragma once

#include "world/segment.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

class Camera;
class VertexBuffer;
class IndexBuffer;
class VertexArray;
class Shader;

// A placed, scaled, rotated and coloured instance of one of the shared prism meshes.
class Sprite {
  public:
    virtual ~Sprite() = default;

    virtual VertexBuffer* getVb() = 0;
    virtual IndexBuffer* getIb() = 0;
    virtual VertexArray* getVa() = 0;
    virtual Shader* getShader() = 0;
    virtual void setUniforms(Camera* camera);

    glm::mat4 getModelMatrix() const;
    // The model matrix with the game's own sine and cosine: the same in every build, so the
    // outlines the hit tests use are too.
    glm::mat4 getExactModelMatrix() const;
    void draw(Camera* camera);

    glm::vec3 position{0.0f};
    glm::vec3 scale{1.0f};
    glm::vec3 rotation{0.0f};
    glm::vec3 color{0.5f, 0.5f, 0.5f};
    glm::vec3 lightPos{0.0f};

  protected:
    Sprite(glm::vec3 position, glm::vec3 scale, float zRotation);
    // Makes the class's shared mesh if it does not exist yet. Called at the first draw, so that
    // prisms that are only hit-tested (a simulation without a window) need no GL.
    virtual void ensureMesh() {}
    // Sets the lit-prism uniforms; the slot-4 override of every prism class.
    void setPrismUniforms(Camera* camera);
    glm::mat4 getRotationMatrix() const;
    // The outline points taken through the model matrix, paired into consecutive segments.
    std::vector<Segment> edgesThrough(const glm::vec2* points, int count) const;

    // One prism class's vertex and index tables.
    struct MeshTables {
        const float* vertices;
        unsigned int vertexBytes;
        const uint32_t* indices;
        unsigned int indexBytes;
    };
    // Makes whichever of the class's shared objects do not exist yet: shader, vertex buffer,
    // index buffer, vertex array.
    static void ensureSharedMesh(const MeshTables& tables, Shader*& shader, VertexBuffer*& vb,
                                 IndexBuffer*& ib, VertexArray*& va);
};
