/*
 * Creates and frees the shared quad's buffers, vertex array and shader. Set-up needs a current
 * OpenGL context and must run before anything draws through these pointers, which release sets
 * back to null.
 */
#include "render/texturedquad.h"

#include "render/indexbuffer.h"
#include "render/shader.h"
#include "render/vertexarray.h"
#include "render/vertexbuffer.h"

#include <cstdint>

VertexBuffer* quadVertexBuffer = nullptr;
IndexBuffer* quadIndexBuffer = nullptr;
VertexArray* quadVertexArray = nullptr;
Shader* quadShader = nullptr;

void setUpTexturedQuad() {
    // Each row is x, y, u, v: 16 bytes a vertex, with u, v at byte 8. v is 1 along the top edge.
    static const float vertices[] = {
        -0.5f, 0.5f,  0.0f, 1.0f, //
        0.5f,  0.5f,  1.0f, 1.0f, //
        0.5f,  -0.5f, 1.0f, 0.0f, //
        -0.5f, -0.5f, 0.0f, 0.0f,
    };
    // The two triangles share the diagonal from corner 0, top left, to corner 2, bottom right.
    static const uint32_t indices[] = {0, 1, 2, 0, 2, 3};

    quadVertexBuffer = new VertexBuffer(vertices, sizeof(vertices));
    quadIndexBuffer = new IndexBuffer(indices, sizeof(indices));
    quadVertexArray = new VertexArray();
    VertexLayout layout;
    layout.push(2);
    layout.push(2);
    quadVertexArray->addBuffer(*quadVertexBuffer, layout);
    quadShader = new Shader("../shaders/textureShader.shader");
}

void releaseTexturedQuad() {
    delete quadVertexBuffer;
    delete quadIndexBuffer;
    delete quadVertexArray;
    delete quadShader;
    quadVertexBuffer = nullptr;
    quadIndexBuffer = nullptr;
    quadVertexArray = nullptr;
    quadShader = nullptr;
}
