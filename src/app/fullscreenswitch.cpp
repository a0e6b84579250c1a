#include "app/fullscreenswitch.h"

#include "app/windowmonitor.h"

#include <GLFW/glfw3.h>

bool FullscreenSwitch::isSwitchKey(int key, int action, int mods) {
    if (action != GLFW_PRESS)
        return false;
    return key == GLFW_KEY_F11 || (key == GLFW_KEY_ENTER && (mods & GLFW_MOD_ALT));
}

void FullscreenSwitch::toggle(GLFWwindow* window) {
    if (glfwGetWindowMonitor(window)) {
        glfwSetWindowMonitor(window, nullptr, x, y, width, height, GLFW_DONT_CARE);
        if (maximised)
            glfwMaximizeWindow(window);
        return;
    }
    GLFWmonitor* monitor = monitorOf(window);
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    if (!mode)
        return;
    glfwGetWindowPos(window, &x, &y);
    glfwGetWindowSize(window, &width, &height);
    maximised = glfwGetWindowAttrib(window, GLFW_MAXIMIZED) == GLFW_TRUE;
    glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
}
