/*
 * Records in an OpenGL vertex array how vertex buffers feed the shader's attributes. addBuffer
 * keeps the buffer's address and a copy of its layout for remake to describe again, so a buffer
 * must still exist whenever remake runs.
 */
#include "render/vertexarray.h"

#include "render/glcall.h"

#include <cstdint>

VertexArray::VertexArray() : GLObject(Kind::vertexArray) { create(); }

VertexArray::~VertexArray() { guardedGLCall(glDeleteVertexArrays(1, &rendererID)); }

void VertexArray::bind() const { glBindVertexArray(rendererID); }

void VertexArray::addBuffer(const VertexBuffer& vertexBuffer, const VertexLayout& layout) {
    buffers.emplace_back(&vertexBuffer, layout);
    describe(vertexBuffer, layout);
}

void VertexArray::remake() {
    create();
    for (const auto& [vertexBuffer, layout] : buffers)
        describe(*vertexBuffer, layout);
}

void VertexArray::create() {
    guardedGLCall(glGenVertexArrays(1, &rendererID));
    guardedGLCall(glBindVertexArray(rendererID));
}

void VertexArray::describe(const VertexBuffer& vertexBuffer, const VertexLayout& layout) {
    glBindVertexArray(rendererID);
    // glVertexAttribPointer ties an attribute to the buffer bound at that moment, so this must
    // come before the loop.
    vertexBuffer.bind();
    uintptr_t offset = 0;
    const auto& elements = layout.getElements();
    for (unsigned int i = 0; i < elements.size(); i++) {
        const VertexElement& element = elements[i];
        guardedGLCall(glEnableVertexAttribArray(i));
        guardedGLCall(glVertexAttribPointer(i, element.count, element.type, element.normalized,
                                            layout.getStride(), (const void*)offset));
        // Two attributes of 2 floats get the offsets 0 and 8, with a stride of 16.
        offset += element.count * VertexElement::sizeOfType(element.type);
    }
}
