#pragma once

#include "referencedrawlist.h"

#include <GL/glew.h>

#include <string>
#include <unordered_map>

// Draws a ReferenceDrawList with as little GL work as gives the game's picture: one instanced
// draw for all prisms and one per run of quads, per-instance data in buffers, the glyphs as layers
// of one array texture, blending only where a texture has partial alpha, no error checks.
// It reuses the game's mesh buffers and image textures and leaves the game's GL state as the
// game expects it (blending on, texture unit 1 active).
class ReferenceRenderer {
  public:
    ReferenceRenderer();
    ~ReferenceRenderer();
    ReferenceRenderer(const ReferenceRenderer&) = delete;
    ReferenceRenderer& operator=(const ReferenceRenderer&) = delete;

    void draw(const ReferenceDrawList& list);

  private:
    void drawPrisms(const ReferenceDrawList& list);
    void drawQuads(const ReferenceDrawList& list);
    void pointQuadInstances(size_t firstInstance);
    bool translucent(const Texture* texture);
    void buildMeshTexture();
    void buildGlyphArray();

    GLuint prismProgram = 0;
    GLint viewLocation = -1;
    GLint projectionLocation = -1;
    GLuint prismArray = 0;
    GLuint prismInstances = 0;
    GLuint meshBuffer = 0;
    GLuint meshTexture = 0;

    GLuint imageProgram = 0;
    GLuint glyphProgram = 0;
    GLuint quadArray = 0;
    GLuint quadInstances = 0;
    GLuint glyphArray = 0;
    std::unordered_map<std::string, bool> translucentFiles;
};
