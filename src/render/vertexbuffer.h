#pragma once

#include <cstdint>

class VertexBuffer {
  public:
    VertexBuffer(const void* data, unsigned int size);
    ~VertexBuffer();
    VertexBuffer(const VertexBuffer&) = delete;
    VertexBuffer& operator=(const VertexBuffer&) = delete;

    void bind() const;

    uint32_t rendererID = 0;
};
