#pragma once

#include <glm/glm.hpp>

// Perspective camera; the scenes move it by writing `position` directly.
class Camera {
  public:
    Camera(float fovScale, glm::vec3 position, glm::vec3 front, float fov, float aspect);

    virtual glm::mat4 getProjection();
    virtual glm::mat4 getView();

    float fovScale;
    glm::vec3 position;
    glm::vec3 front;
    float fov;
    float aspect;
};
