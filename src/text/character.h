#pragma once

#include "render/guiimage.h"

// One glyph of a Text: a screen-space image tinted with `color` by the text shader.
class Character : public GUIimage {
  public:
    Character(glm::vec3 position, Shader* shader, Texture* texture);

    void setUniforms(Camera* camera) override;

    glm::vec3 color{1.0f, 1.0f, 1.0f};
};
