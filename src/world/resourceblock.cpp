/*
 * An RPrism that sets its own red after the base constructor.
 */
#include "world/resourceblock.h"

ResourceBlock::ResourceBlock(glm::vec3 position, glm::vec3 scale) : RPrism(position, scale) {
    color = glm::vec3(0.8f, 0.0f, 0.0f);
}
