/*
 * Makes a square's buffers, layout and shader in four globals, and deletes them again.
 */
#include "world/rectanglemesh.h"

#include "render/indexbuffer.h"
#include "render/shader.h"
#include "render/vertexarray.h"
#include "render/vertexbuffer.h"

#include <cstdint>

VertexBuffer* rectangleVertexBuffer = nullptr;
IndexBuffer* rectangleIndexBuffer = nullptr;
VertexArray* rectangleVertexArray = nullptr;
Shader* rectangleShader = nullptr;

// A second call without a release in between would overwrite the pointers and leak the first set.
void setUpRectangleMesh() {
    static const float vertices[] = {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 0.0f, -1.0f};
    static const uint32_t indices[] = {0, 1, 2, 0, 2, 3};

    rectangleVertexBuffer = new VertexBuffer(vertices, sizeof(vertices));
    rectangleIndexBuffer = new IndexBuffer(indices, sizeof(indices));
    rectangleVertexArray = new VertexArray();
    VertexLayout layout;
    // Two floats per vertex, x and y, so the eight floats make four corners.
    layout.push(2);
    rectangleVertexArray->addBuffer(*rectangleVertexBuffer, layout);
    rectangleShader = new Shader("../shaders/rectangle.shader");
}

// Setting the pointers to null makes a repeated release harmless, since deleting null does
// nothing.
void releaseRectangleMesh() {
    delete rectangleVertexBuffer;
    delete rectangleIndexBuffer;
    delete rectangleVertexArray;
    delete rectangleShader;
    rectangleVertexBuffer = nullptr;
    rectangleIndexBuffer = nullptr;
    rectangleVertexArray = nullptr;
    rectangleShader = nullptr;
}
