#pragma once

#include <glm/glm.hpp>

class Camera;
class IndexBuffer;
class Shader;
class Texture;

// A textured rectangle placed in guiCamera units, drawn with the shared quad.
class GUIimage {
  public:
    GUIimage(glm::vec3 position, Shader* shader, Texture* texture);
    virtual ~GUIimage() = default;

    virtual void setUniforms(Camera* camera);

    glm::mat4 getModelMatrix() const;
    IndexBuffer* getIb() const;
    void draw(Camera* camera);

    glm::vec3 position;
    float rotation = 0.0f;
    glm::vec2 scale{1.0f, 1.0f};
    Shader* shader;
    Texture* texture;
};
