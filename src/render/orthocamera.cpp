/*
 * Shows a fixed box whatever the window's shape; position is added to what is drawn, so raising x
 * moves the picture right.
 */
#include "render/orthocamera.h"

#include <glm/gtc/matrix_transform.hpp>

glm::mat4 OrthoCamera::getProjection() {
    return glm::ortho(-10.0f, 10.0f, -5.0f, 5.0f, 0.1f, 100.0f);
}

glm::mat4 OrthoCamera::getView() { return glm::translate(glm::mat4(1.0f), position); }
