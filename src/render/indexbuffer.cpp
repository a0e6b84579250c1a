#include "render/indexbuffer.h"

#include "render/glcall.h"

IndexBuffer::IndexBuffer(const uint32_t* data, unsigned int size) {
    guardedGLCall(glGenBuffers(1, &rendererID));
    count = 0;
    guardedGLCall(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, rendererID));
    guardedGLCall(glBufferData(GL_ELEMENT_ARRAY_BUFFER, size, data, GL_STATIC_DRAW));
    count = size / 4;
}

IndexBuffer::~IndexBuffer() { glDeleteBuffers(1, &rendererID); }

void IndexBuffer::bind() const {
    guardedGLCall(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, rendererID));
}
