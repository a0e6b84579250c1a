#pragma once

#include <cstdint>
#include <vector>

struct VertexElement {
    uint32_t type;
    uint32_t count;
    uint8_t normalized;

    // Bytes of one component of the given GL type; layouts only ever hold these three.
    static unsigned int sizeOfType(uint32_t type);
};

class VertexLayout {
  public:
    // Appends a float attribute of `count` components.
    void push(uint32_t count);

    const std::vector<VertexElement>& getElements() const { return elements; }
    uint32_t getStride() const { return stride; }

  private:
    std::vector<VertexElement> elements;
    uint32_t stride = 0;
};
