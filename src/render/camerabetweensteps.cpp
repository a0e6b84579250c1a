/*
 * Shifts the camera's x and y for one drawing and restores the stepped position on destruction.
 */
#include "render/camerabetweensteps.h"

#include "render/camera.h"

CameraBetweenSteps::CameraBetweenSteps(Camera& camera, glm::vec3 previous, float stepFraction)
    : camera(camera), stepped(camera.position) {
    if (stepFraction >= 1.0f)
        return;
    // From 2 to 4 at a fraction of 0.25 gives 2.5; z keeps its stepped value.
    camera.position.x = glm::mix(previous.x, stepped.x, stepFraction);
    camera.position.y = glm::mix(previous.y, stepped.y, stepFraction);
}

CameraBetweenSteps::~CameraBetweenSteps() {
    camera.position = stepped;
}
