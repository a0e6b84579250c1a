#pragma once

#include "render/globject.h"

#include <cstdint>
#include <vector>

class VertexBuffer : public GLObject {
  public:
    VertexBuffer(const void* data, unsigned int size);
    ~VertexBuffer() override;

    void bind() const;
    void remake() override;

    uint32_t rendererID = 0;

  private:
    void upload();

    // A copy for a new context: a mesh's few hundred bytes.
    std::vector<unsigned char> data;
};
