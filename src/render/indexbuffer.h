#pragma once

#include <cstdint>

class IndexBuffer {
  public:
    // data holds unsigned 32-bit indices; size is in bytes.
    IndexBuffer(const uint32_t* data, unsigned int size);
    ~IndexBuffer();
    IndexBuffer(const IndexBuffer&) = delete;
    IndexBuffer& operator=(const IndexBuffer&) = delete;

    void bind() const;
    uint32_t getCount() const { return count; }

    uint32_t rendererID = 0;
    uint32_t count = 0;
};
