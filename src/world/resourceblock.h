#pragma once

#include "world/rprism.h"

// A red box that marks a pickup.
class ResourceBlock : public RPrism {
  public:
    ResourceBlock(glm::vec3 position, glm::vec3 scale);
};
