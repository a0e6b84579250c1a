#include "app/fullscreenswitch.h"

#include "app/windowmonitor.h"

#include <GLFW/glfw3.h>

namespace {
// A window manager that never applies a switch does not make the key dead for longer.
constexpr double longestSwitch = 1.0;
} // namespace

FullscreenSwitch::Maximise FullscreenSwitch::maximiseWindow = glfwMaximizeWindow;

bool FullscreenSwitch::isSwitchKey(int key, int action, int mods) {
    if (action != GLFW_PRESS)
        return false;
    return key == GLFW_KEY_F11 || (key == GLFW_KEY_ENTER && (mods & GLFW_MOD_ALT));
}

bool FullscreenSwitch::takeKey(GLFWwindow* window, int key, int action, int mods) {
    if (isSwitchKey(key, action, mods)) {
        heldKey = key;
        toggle(window);
        return true;
    }
    if (key != heldKey)
        return false;
    if (action == GLFW_RELEASE)
        heldKey = -1;
    return true;
}

// Whether the window stands as the last switch asked, as the window system tells it now. Until
// then the window's place and size are the window manager's work in progress.
bool FullscreenSwitch::lastSwitchApplied(GLFWwindow* window) const {
    int nowWidth = 0, nowHeight = 0;
    glfwGetWindowSize(window, &nowWidth, &nowHeight);
    if (glfwGetWindowMonitor(window))
        return nowWidth == fullWidth && nowHeight == fullHeight;
    if (maximised)
        return glfwGetWindowAttrib(window, GLFW_MAXIMIZED) == GLFW_TRUE;
    return nowWidth == width && nowHeight == height;
}

// A press while the last switch is still being applied is ignored: the place read then would be
// neither the windowed one nor the fullscreen one.
void FullscreenSwitch::toggle(GLFWwindow* window) {
    if (switchedAt >= 0.0 && glfwGetTime() - switchedAt < longestSwitch &&
        !lastSwitchApplied(window))
        return;
    switchedAt = glfwGetTime();
    if (glfwGetWindowMonitor(window)) {
        glfwSetWindowMonitor(window, nullptr, x, y, width, height, GLFW_DONT_CARE);
        if (maximised)
            maximiseWindow(window);
        return;
    }
    GLFWmonitor* monitor = monitorOf(window);
    const GLFWvidmode* mode = glfwGetVideoMode(monitor);
    if (!mode)
        return;
    glfwGetWindowPos(window, &x, &y);
    glfwGetWindowSize(window, &width, &height);
    maximised = glfwGetWindowAttrib(window, GLFW_MAXIMIZED) == GLFW_TRUE;
    fullWidth = mode->width;
    fullHeight = mode->height;
    glfwSetWindowMonitor(window, monitor, 0, 0, mode->width, mode->height, mode->refreshRate);
}
