/*
 * Connects the sprite drawing code to one mesh that all triangular prisms share through static
 * pointers.
 */
#pragma once

#include "world/sprite.h"

// A triangular prism with its apex at (0, 1): the ship's nose and fins.
class TPrism : public Sprite {
  public:
    TPrism(glm::vec3 position, glm::vec3 scale);

    VertexBuffer* getVb() override { return sharedVb; }
    IndexBuffer* getIb() override { return sharedIb; }
    VertexArray* getVa() override { return sharedVa; }
    Shader* getShader() override { return sharedShader; }
    void setUniforms(Camera* camera) override { setPrismUniforms(camera); }

    std::vector<Segment> getEdges() const;

    // These start null and ensureMesh fills them, so the getters above return null until then.
    static VertexBuffer* sharedVb;
    static IndexBuffer* sharedIb;
    static VertexArray* sharedVa;
    static Shader* sharedShader;

  protected:
    void ensureMesh() override;
};
