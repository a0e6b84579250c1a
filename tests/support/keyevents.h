#pragma once

struct GLFWwindow;

// Sends X key events for a GLFW key straight to a window, so that the next glfwPollEvents gives
// the window that key state (what glfwGetKey answers). The events go to the window itself, not
// to the keyboard focus, so they never reach a window driven by another test.
void sendKey(GLFWwindow* target, int key, bool press);
