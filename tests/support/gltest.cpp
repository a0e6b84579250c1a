/*
 * Gives each test a fresh GLFW window and GL context, and takes them down again afterwards. SetUp
 * enters the scratch tree, pins the driver, starts GLFW and opens the window; the hints it sets
 * also shape the window that replaceContext opens later. TearDown frees the GL objects first,
 * while their context still exists, and only then destroys the window and ends GLFW. Frames are
 * read from the back buffer, so a test reads what it drew before swapping.
 */
#include "gltest.h"

#include "gldriver.h"

#include "app/flowcontrol.h"
#include "app/globals.h"
#include "app/registry.h"
#include "render/glcall.h"
#include "render/texture.h"
#include "render/texturedquad.h"
#include "scenes/betweenplanets.h"
#include "text/glyphset.h"
#include "world/maze.h"
#include "world/ship.h"
#include "world/rectanglemesh.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <chrono>
#include <iostream>
#include <thread>

// A display busy with other tests can refuse a connection for a moment; try again briefly.
static bool initGlfw() {
    // Twenty tries with 100 ms after each give a busy display about two seconds.
    for (int attempt = 0; attempt < 20; attempt++) {
        if (glfwInit() == GLFW_TRUE)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

static void printGlfwError(int code, const char* description) {
    std::cerr << "GLFW error " << code << ": " << description << std::endl;
}

void GLTest::SetUp() {
    tree.enter();
    keepGLDriverLoaded();
    // GLFW allows this before glfwInit, so errors from the start itself are printed too.
    glfwSetErrorCallback(printGlfwError);
    ASSERT_TRUE(initGlfw()) << "no display: run the tests under Xvfb";
    // Test windows never take the keyboard focus from a game window driven by another test.
    glfwWindowHint(GLFW_FOCUSED, GLFW_FALSE);
    glfwWindowHint(GLFW_FOCUS_ON_SHOW, GLFW_FALSE);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_FALSE);
    openWindow();
}

void GLTest::openWindow() {
    window = glfwCreateWindow(width, height, "Vantrel test", nullptr, nullptr);
    // A failed ASSERT returns from this method only, so both callers keep openWindow as their last
    // step.
    ASSERT_NE(window, nullptr);
    glfwMakeContextCurrent(window);
    // Makes GLEW load entry points that the driver does not list in the way GLEW expects, as
    // happens in a core profile.
    glewExperimental = GL_TRUE;
    ASSERT_EQ(glewInit(), GLEW_OK);
    // glewInit can itself leave a GL error behind in a core context; a later error check would
    // blame it on the code under test.
    clearGLErrors();
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    // Clockwise triangles face the viewer here, so with culling on, counter-clockwise ones are not
    // drawn.
    glFrontFace(GL_CW);
    glViewport(0, 0, width, height);
}

void GLTest::replaceContext() {
    glfwDestroyWindow(window);
    window = nullptr;
    openWindow();
}

void GLTest::TearDown() {
    // Set at the end of setUpSharedResources, so tests that never built these objects do not
    // release them.
    if (sharedResources) {
        releaseTexturedQuad();
        releaseRectangleMesh();
        deleteGlyphTextures();
        deleteTextShader();
    }
    // Built by any transition scene a test makes, with or without the shared resources.
    releaseTransitionBackground();
    if (window)
        glfwDestroyWindow(window);
    window = nullptr;
    glfwTerminate();
}

void GLTest::releaseGameState() {
    // The reference lets each slot be nulled right after its delete, so the list keeps no pointer
    // to a deleted scene while the others go.
    for (FlowControl*& scene : scenes) {
        delete scene;
        scene = nullptr;
    }
    scenes.clear();
    delete currentMaze;
    currentMaze = nullptr;
    delete playerShip;
    playerShip = nullptr;
    activeScenes = {0};
    score = 0;
}

void GLTest::setUpSharedResources() {
    setUpTexturedQuad();
    loadGlyphSet();
    setUpRectangleMesh();
    sharedResources = true;
}

void GLTest::moveCursor(double x, double y) {
    if (!glfwGetWindowAttrib(window, GLFW_FOCUSED)) {
        glfwFocusWindow(window);
        // Focus arrives as an event, so events are polled for up to about a second; the cursor is
        // then set either way.
        for (int i = 0; i < 100 && !glfwGetWindowAttrib(window, GLFW_FOCUSED); i++) {
            glfwPollEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    glfwSetCursorPos(window, x, y);
}

void GLTest::clearFrame() {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // GL clamps the clear depth to the range 0 to 1, so 50 clears to the farthest depth.
    glClearDepth(50.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<unsigned char> GLTest::readFrame() {
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glFinish();
    glReadBuffer(GL_BACK);
    // Rows follow each other without padding, bottom row first: pixel (2, 1) starts at byte (640 +
    // 2) * 4 = 2568.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

std::vector<unsigned char> GLTest::readTexture(const Texture& texture) {
    std::vector<unsigned char> pixels(static_cast<size_t>(texture.width) * texture.height * 4);
    // The texture stays bound to the active unit after the call.
    glBindTexture(GL_TEXTURE_2D, texture.rendererID);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

glm::u8vec4 GLTest::pixel(int x, int y) {
    unsigned char rgba[4] = {};
    glFinish();
    glReadBuffer(GL_BACK);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return glm::u8vec4(rgba[0], rgba[1], rgba[2], rgba[3]);
}
