#include "app/source.h"

#include "app/deferredstartup.h"
#include "app/flowcontrol.h"
#include "app/framepacer.h"
#include "app/globals.h"
#include "app/registry.h"
#include "app/screen.h"
#include "app/steppacer.h"
#include "audio/audiocontroller.h"
#include "audio/soundbank.h"
#include "audio/yse.h"
#include "input/inputhub.h"
#include "platform/memory.h"
#include "platform/platform.h"
#include "render/gamecameracontroller.h"
#include "render/glcall.h"
#include "render/imageprefetch.h"
#include "render/texturedquad.h"
#include "scenes/betweenplanets.h"
#include "scenes/gameplaymenu.h"
#include "scenes/startupmenu.h"
#include "text/glyphset.h"
#include "world/maze.h"
#include "world/rectanglemesh.h"
#include "world/ship.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cmath>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

static unsigned int lastFrameTimeMs = 0;

static bool failStartup(const char* message) {
    std::cerr << message << std::endl;
    if (window)
        glfwDestroyWindow(window);
    window = nullptr;
    dropPrefetchedImages();
    releaseTransitionBackground();
    glfwTerminate();
    YSE::System().close();
    return false;
}

// A player who switches to another window must not lose lives meanwhile, also when that happens
// on the transition screen, which hands over to play by itself. Getting the focus back does not
// resume: the player presses P.
static void pauseThePlayAhead() {
    const Screen::Activity activity = Screen::activity();
    if (activity == Screen::Activity::flying || activity == Screen::Activity::betweenMazes)
        static_cast<GameplayMenu*>(scenes[Screen::play])->pause();
}

void keyCallback(GLFWwindow* w, int key, int scancode, int action, int mods) {
    InputHub::keyboardEvent(w, key, scancode, action, mods);
}

void mouseButtonCallback(GLFWwindow*, int button, int action, int mods) {
    InputHub::pointerButton(button, action, mods);
}

void windowFocusCallback(GLFWwindow*, int focused) {
    if (!focused)
        pauseThePlayAhead();
}

// A window manager need not take the focus from a minimised window.
void windowIconifyCallback(GLFWwindow*, int iconified) {
    if (iconified)
        pauseThePlayAhead();
}

// The images made into textures before the first frame: the glyphs, then the title's buttons.
static std::vector<std::string> imagesBeforeTheFirstFrame() {
    std::vector<std::string> paths = glyphImagePaths();
    for (const std::string& path : StartupMenu::imagePaths())
        paths.push_back(path);
    return paths;
}

void setGlobalGLState() {
    guardedGLCall(glEnable(GL_DEPTH_TEST));
    guardedGLCall(glEnable(GL_CULL_FACE));
    guardedGLCall(glFrontFace(GL_CW));
}

bool init() {
    keepLargeBlocksMapped();
    if (glfwInit() != GLFW_TRUE)
        return failStartup("GLFW did not initialize correctly");
    // The images of the first frame and the title's track are decoded, and the sound device
    // looked for, while the window is made and the shaders compile. A device not ready by the
    // first frame is taken when it is.
    prepareSoundBank();
    prefetchImages(imagesBeforeTheFirstFrame());
    restartDeferredStartUp();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 2);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    glfwWindowHint(GLFW_MAXIMIZED, GLFW_TRUE);
    glfwWindowHint(GLFW_DECORATED, GLFW_TRUE);
    glfwWindowHint(GLFW_RESIZABLE, GLFW_TRUE);

    window = glfwCreateWindow(1920, 1080, "Vantrel", nullptr, nullptr);
    if (!window)
        return failStartup("glfw window failed to be created");
    glfwMakeContextCurrent(window);
    glfwSwapInterval(1);

    if (glewInit() != GLEW_OK)
        return failStartup("GLEW did not initialize correctly");

    setGlobalGLState();
    setUpTexturedQuad();
    loadGlyphSet();
    setUpRectangleMesh();

    glfwSetKeyCallback(window, keyCallback);
    glfwSetMouseButtonCallback(window, mouseButtonCallback);
    glfwSetWindowFocusCallback(window, windowFocusCallback);
    glfwSetWindowIconifyCallback(window, windowIconifyCallback);
    startPlatform(window);

    // The other slots stay empty until their screens are first made.
    scenes.assign(Screen::count, nullptr);
    scenes[Screen::title] = Screen::make(Screen::title);
    scenes[Screen::play] = Screen::make(Screen::play);
    controllers = {new GameCameraController(), new AudioController()};
    activateController(1);
    setActiveScene(Screen::title);
    activateController(0);

    YSE::System().init();
    buildSoundBank();
    return true;
}

float getFPS() {
    unsigned int now = wallClockMs();
    double interval = static_cast<double>(now) - static_cast<double>(lastFrameTimeMs);
    lastFrameTimeMs = wallClockMs();
    return static_cast<float>(1.0 / (interval / 1000.0));
}

int titleRate(float fps) {
    if (!std::isfinite(fps) ||
        std::fabs(fps) >= static_cast<float>(std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(fps);
}

static void setViewportToFramebuffer() {
    int width = 0, height = 0;
    glfwGetFramebufferSize(window, &width, &height);
    glViewport(0, 0, width, height);
}

// A minimised window's frames take no steps, and none are owed when it comes back.
static StepPacer::Frame stepsOfThisFrame(StepPacer* stepPacer, double displayHz) {
    if (!stepPacer)
        return {1, 1.0f};
    if (glfwGetWindowAttrib(window, GLFW_ICONIFIED))
        stepPacer->halt();
    return stepPacer->frame(StepPacer::Clock::now(), displayHz);
}

void runFrame(unsigned int frameIndex, std::ostringstream& titleStream, FramePacer* pacer,
              StepPacer* stepPacer, double displayHz) {
    glViewport(0, 0, 1920, 1080);
    if (pacer)
        pacer->beforeSwap();
    glfwSwapBuffers(window);
    const StepPacer::Frame frame = stepsOfThisFrame(stepPacer, displayHz);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(50.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwPollEvents();
    InputHub::beforeUpdate();

    for (int step = 0; step < frame.steps; step++) {
        updateActive();
        InputHub::afterStep();
    }
    setViewportToFramebuffer();
    YSE::System().update();
    renderActive(frame.fraction);

    glfwMakeContextCurrent(window);
    setViewportToFramebuffer();
    float fps = getFPS();
    if (frameIndex % 20 == 0) {
        titleStream.str("");
        titleStream << "Vantrel - (FPS: " << titleRate(fps) << ")";
        glfwSetWindowTitle(window, titleStream.str().c_str());
    }
    continueStartUp(frameIndex);
}

void shutdown() {
    releaseDeferredStartUp();
    releaseTexturedQuad();
    releaseRectangleMesh();
    deleteGlyphTextures();
    deleteTextShader();
    releaseTransitionBackground();
    for (FlowControl*& scene : scenes) {
        delete scene;
        scene = nullptr;
    }
    // The maze and ship of the last game belong to no scene.
    delete currentMaze;
    currentMaze = nullptr;
    delete playerShip;
    playerShip = nullptr;

    glfwDestroyWindow(window);
    window = nullptr;
    glfwTerminate();
    destroySoundBank();
    YSE::System().close();
    // Last, as nothing runs them any more: left alive they are lost when the table is destroyed.
    for (FlowControl*& controller : controllers) {
        delete controller;
        controller = nullptr;
    }
}
