// The platform alone, started as the game starts: GLFW, the maximised 1920x1080 window with its
// 3.2 core context and vertical sync, GLEW, the sound output the game's engine would open (the
// default device, or the silent one where there is none or VANTREL_AUDIO=silent asks for it),
// one clear and one swap. Then the window title the game's first frame sets, so that the start
// is timed from outside exactly as the game's is, and Escape closes the window.

#include "audio/audiodevice.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

bool silentRequested() {
    const char* choice = std::getenv("VANTREL_AUDIO");
    return choice && std::strcmp(choice, "silent") == 0;
}

void closeOnEscape(GLFWwindow* window, int key, int, int action, int) {
    if (key == GLFW_KEY_ESCAPE && action == GLFW_PRESS)
        glfwSetWindowShouldClose(window, GLFW_TRUE);
}

} // namespace

int main() {
    if (glfwInit() != GLFW_TRUE) {
        std::cerr << "GLFW did not initialize correctly" << std::endl;
        return 1;
    }
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_MAXIMIZED, GLFW_TRUE);
    glfwWindowHint(GLFW_DECORATED, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);
    GLFWwindow* window = glfwCreateWindow(1920, 1080, "Vantrel", nullptr, nullptr);
    if (!window) {
        std::cerr << "glfw window failed to be created" << std::endl;
        return 1;
    }
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);
    if (glewInit() != GLEW_OK) {
        std::cerr << "GLEW did not initialize correctly" << std::endl;
        return 1;
    }

    AudioDevice sound;
    if (silentRequested() || !sound.openDefault())
        sound.openSilent();

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwSwapBuffers(window);
    glfwSetWindowTitle(window, "Vantrel - (FPS: 0)");

    glfwSetKeyCallback(window, closeOnEscape);
    while (!glfwWindowShouldClose(window))
        glfwWaitEvents();
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
