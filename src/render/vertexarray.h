#pragma once

#include "render/vertexbuffer.h"
#include "render/vertexlayout.h"

#include <cstdint>

class VertexArray {
  public:
    VertexArray();
    ~VertexArray();
    VertexArray(const VertexArray&) = delete;
    VertexArray& operator=(const VertexArray&) = delete;

    void bind() const;
    void addBuffer(const VertexBuffer& vertexBuffer, const VertexLayout& layout);

    uint32_t rendererID = 0;
};
