/*
 * Builds a layout as a list of float attributes and their summed byte stride: pushing 2 and then 2
 * gives 16.
 */
#include "render/vertexlayout.h"

#include <GL/glew.h>

unsigned int VertexElement::sizeOfType(uint32_t type) {
    switch (type) {
    case GL_FLOAT:
    case GL_UNSIGNED_INT:
        return 4;
    case GL_UNSIGNED_BYTE:
        return 1;
    default:
        return 0;
    }
}

void VertexLayout::push(uint32_t count) {
    elements.push_back({GL_FLOAT, count, GL_FALSE});
    stride += count * VertexElement::sizeOfType(GL_FLOAT);
}
