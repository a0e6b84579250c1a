#pragma once

#include "world/sprite.h"

// A box with its origin in the middle of its bottom edge: walls, pickups and the ship's hull.
class RPrism : public Sprite {
  public:
    RPrism(glm::vec3 position, glm::vec3 scale);

    VertexBuffer* getVb() override { return sharedVb; }
    IndexBuffer* getIb() override { return sharedIb; }
    VertexArray* getVa() override { return sharedVa; }
    Shader* getShader() override { return sharedShader; }
    void setUniforms(Camera* camera) override { setPrismUniforms(camera); }

    std::vector<Segment> getEdges() const;

    static VertexBuffer* sharedVb;
    static IndexBuffer* sharedIb;
    static VertexArray* sharedVa;
    static Shader* sharedShader;

  protected:
    void ensureMesh() override;
};
