/*
 * Passes input on without keeping state: keys to VirtualKeys and Shortcuts, pointer buttons to the
 * mouse dispatch, cursor moves to GLFW.
 */
#include "input/inputhub.h"

#include "app/registry.h"
#include "input/platforminput.h"
#include "input/shortcuts.h"
#include "input/virtualkeys.h"

#include <GLFW/glfw3.h>

void InputHub::keyboardEvent(GLFWwindow* w, int key, int scancode, int action, int mods) {
    // VirtualKeys sees each event first, and when it returns false Shortcuts never gets it.
    if (VirtualKeys::keyboardEvent(key, action))
        Shortcuts::handOver(w, key, scancode, action, mods);
}

void InputHub::pointerButton(int button, int action, int mods) {
    dispatchMouseButton(button, action, mods);
}

void InputHub::movePointer(GLFWwindow* w, double x, double y) {
    glfwSetCursorPos(w, x, y);
}

void InputHub::beforeUpdate() {
    pollPlatformInput();
}

void InputHub::afterStep() {
    VirtualKeys::stepTaken();
}
