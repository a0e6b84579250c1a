#pragma once

#include "render/globject.h"
#include "render/vertexbuffer.h"
#include "render/vertexlayout.h"

#include <cstdint>
#include <utility>
#include <vector>

class VertexArray : public GLObject {
  public:
    VertexArray();
    ~VertexArray() override;

    void bind() const;
    void addBuffer(const VertexBuffer& vertexBuffer, const VertexLayout& layout);
    // Described again from the buffers it was given, which a new context has remade before it.
    void remake() override;

    uint32_t rendererID = 0;

  private:
    void create();
    void describe(const VertexBuffer& vertexBuffer, const VertexLayout& layout);

    std::vector<std::pair<const VertexBuffer*, VertexLayout>> buffers;
};
