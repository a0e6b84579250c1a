#include "render/gamecameracontroller.h"

#include "app/globals.h"
#include "render/camera.h"

#include <GLFW/glfw3.h>

void GameCameraController::update() {
    if (glfwGetKey(window, GLFW_KEY_Z) == GLFW_PRESS)
        gameCamera->position.z -= 0.1f;
    if (glfwGetKey(window, GLFW_KEY_X) == GLFW_PRESS)
        gameCamera->position.z += 0.1f;
}
