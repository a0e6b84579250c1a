/*
 * Holds a mesh's indices in a GL buffer and keeps a copy of their bytes, from which remake uploads
 * them again under a new name.
 */
#include "render/indexbuffer.h"

#include "render/glcall.h"

IndexBuffer::IndexBuffer(const uint32_t* data, unsigned int size)
    : GLObject(Kind::buffer), bytes(reinterpret_cast<const unsigned char*>(data),
                                    reinterpret_cast<const unsigned char*>(data) + size) {
    upload();
}

IndexBuffer::~IndexBuffer() { glDeleteBuffers(1, &rendererID); }

void IndexBuffer::bind() const {
    guardedGLCall(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, rendererID));
}

void IndexBuffer::remake() { upload(); }

// Leaves the new buffer bound, which also attaches it to the vertex array bound at the time.
void IndexBuffer::upload() {
    const unsigned int size = static_cast<unsigned int>(bytes.size());
    const void* data = bytes.data();
    guardedGLCall(glGenBuffers(1, &rendererID));
    count = 0;
    guardedGLCall(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, rendererID));
    guardedGLCall(glBufferData(GL_ELEMENT_ARRAY_BUFFER, size, data, GL_STATIC_DRAW));
    // Four bytes per index: 24 bytes give 6 indices.
    count = size / 4;
}
