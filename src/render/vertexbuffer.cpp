#include "render/vertexbuffer.h"

#include "render/glcall.h"

VertexBuffer::VertexBuffer(const void* data, unsigned int size) {
    guardedGLCall(glGenBuffers(1, &rendererID));
    guardedGLCall(glBindBuffer(GL_ARRAY_BUFFER, rendererID));
    guardedGLCall(glBufferData(GL_ARRAY_BUFFER, size, data, GL_STATIC_DRAW));
}

VertexBuffer::~VertexBuffer() { glDeleteBuffers(1, &rendererID); }

void VertexBuffer::bind() const { guardedGLCall(glBindBuffer(GL_ARRAY_BUFFER, rendererID)); }
