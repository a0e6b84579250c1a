#pragma once

#include "render/camera.h"

// Fixed 20 x 10 unit box for everything drawn in screen space.
class OrthoCamera : public Camera {
  public:
    using Camera::Camera;

    glm::mat4 getProjection() override;
    glm::mat4 getView() override;
};
