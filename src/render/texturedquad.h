#pragma once

class VertexBuffer;
class IndexBuffer;
class VertexArray;
class Shader;

// The 1 x 1 quad that every screen-space image, button and glyph is drawn with.
extern VertexBuffer* quadVertexBuffer;
extern IndexBuffer* quadIndexBuffer;
extern VertexArray* quadVertexArray;
extern Shader* quadShader;

void setUpTexturedQuad();
void releaseTexturedQuad();
