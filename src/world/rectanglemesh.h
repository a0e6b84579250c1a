#pragma once

class VertexBuffer;
class IndexBuffer;
class VertexArray;
class Shader;

// A unit square hanging below and right of its origin. Made at start-up and never drawn.
extern VertexBuffer* rectangleVertexBuffer;
extern IndexBuffer* rectangleIndexBuffer;
extern VertexArray* rectangleVertexArray;
extern Shader* rectangleShader;

void setUpRectangleMesh();
void releaseRectangleMesh();
