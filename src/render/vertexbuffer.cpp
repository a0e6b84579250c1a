/*
 * Keeps a byte copy of the vertices beside the OpenGL buffer, so that remake can upload them
 * without the caller's array. Sizes are in bytes, and upload leaves the buffer bound.
 */
#include "render/vertexbuffer.h"

#include "render/glcall.h"

VertexBuffer::VertexBuffer(const void* data, unsigned int size)
    : GLObject(Kind::buffer), data(static_cast<const unsigned char*>(data),
                                   static_cast<const unsigned char*>(data) + size) {
    upload();
}

VertexBuffer::~VertexBuffer() { glDeleteBuffers(1, &rendererID); }

void VertexBuffer::bind() const { guardedGLCall(glBindBuffer(GL_ARRAY_BUFFER, rendererID)); }

void VertexBuffer::remake() { upload(); }

void VertexBuffer::upload() {
    const unsigned int size = static_cast<unsigned int>(this->data.size());
    // This local hides the member of the same name, which is therefore reached through this.
    const void* data = this->data.data();
    guardedGLCall(glGenBuffers(1, &rendererID));
    guardedGLCall(glBindBuffer(GL_ARRAY_BUFFER, rendererID));
    guardedGLCall(glBufferData(GL_ARRAY_BUFFER, size, data, GL_STATIC_DRAW));
}
