#pragma once

#include <glm/glm.hpp>

class Camera;

// For one drawing: moves a camera that follows something across the plane from where that was
// at the last step but one towards where the last step put the camera, by how far the display is
// between the two, and puts it back afterwards, where the next step expects it. At a fraction of
// 1 the camera stays exactly where the step left it.
class CameraBetweenSteps {
  public:
    CameraBetweenSteps(Camera& camera, glm::vec3 previous, float stepFraction);
    ~CameraBetweenSteps();
    CameraBetweenSteps(const CameraBetweenSteps&) = delete;
    CameraBetweenSteps& operator=(const CameraBetweenSteps&) = delete;

  private:
    Camera& camera;
    glm::vec3 stepped;
};
