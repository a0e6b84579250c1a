/*
 * Gives each corner block its own placement while its drawing resources come from one static set.
 */
#pragma once

#include "world/sprite.h"

// The pentagonal block that fills one corner of a hexagonal maze cell.
class HexCorner : public Sprite {
  public:
    HexCorner(glm::vec3 position, glm::vec3 scale, float zRotation);

    VertexBuffer* getVb() override { return sharedVb; }
    IndexBuffer* getIb() override { return sharedIb; }
    VertexArray* getVa() override { return sharedVa; }
    Shader* getShader() override { return sharedShader; }
    void setUniforms(Camera* camera) override { setPrismUniforms(camera); }

    std::vector<Segment> getEdges() const;

    // Shared by all corners, so replacing or freeing one of these affects every HexCorner, not
    // just the one at hand.
    static VertexBuffer* sharedVb;
    static IndexBuffer* sharedIb;
    static VertexArray* sharedVa;
    static Shader* sharedShader;

  protected:
    void ensureMesh() override;
};
