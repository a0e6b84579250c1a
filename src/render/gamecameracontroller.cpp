/*
 * Lowers the game camera's z by 0.1 per update while Z is held and raises it likewise for X.
 */
#include "render/gamecameracontroller.h"

#include "app/globals.h"
#include "input/virtualkeys.h"
#include "render/camera.h"

#include <GLFW/glfw3.h>

void GameCameraController::update() {
    if (VirtualKeys::pollKey(window, GLFW_KEY_Z) == GLFW_PRESS)
        gameCamera->position.z -= 0.1f;
    if (VirtualKeys::pollKey(window, GLFW_KEY_X) == GLFW_PRESS)
        gameCamera->position.z += 0.1f;
}
