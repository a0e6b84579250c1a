#pragma once

#include "render/globject.h"

#include <cstdint>
#include <vector>

class IndexBuffer : public GLObject {
  public:
    // data holds unsigned 32-bit indices; size is in bytes.
    IndexBuffer(const uint32_t* data, unsigned int size);
    ~IndexBuffer() override;

    void bind() const;
    uint32_t getCount() const { return count; }
    void remake() override;

    uint32_t rendererID = 0;
    uint32_t count = 0;

  private:
    void upload();

    // A copy for a new context: a mesh's few hundred bytes.
    std::vector<unsigned char> bytes;
};
