#include "app/source.h"

#include "app/flowcontrol.h"
#include "app/framepacer.h"
#include "app/globals.h"
#include "app/heapreserve.h"
#include "app/platform.h"
#include "app/registry.h"
#include "app/screen.h"
#include "audio/audiocontroller.h"
#include "audio/soundbank.h"
#include "audio/yse.h"
#include "input/inputhub.h"
#include "render/gamecameracontroller.h"
#include "render/glcall.h"
#include "render/imageprefetch.h"
#include "render/texturedquad.h"
#include "scenes/betweenplanets.h"
#include "scenes/gameplaymenu.h"
#include "scenes/startupmenu.h"
#include "text/glyphset.h"
#include "text/text.h"
#include "world/maze.h"
#include "world/rectanglemesh.h"
#include "world/ship.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <limits>
#include <malloc.h>
#include <string>
#include <vector>

namespace fs = std::filesystem;

static unsigned int lastFrameTimeMs = 0;
static HeapReserve* drawingMemory = nullptr;

static bool hasGameFolders(const fs::path& dir) {
    std::error_code error;
    return fs::is_directory(dir / "../shaders", error) &&
           fs::is_directory(dir / "../assets", error);
}

static bool enterWhereGameFoldersAre(const fs::path& dir) {
    std::error_code error;
    if (!hasGameFolders(dir))
        return false;
    fs::current_path(dir, error);
    return true;
}

// An installed game (a package, a prefix, the unpacked archive) has its files under
// share/vantrel beside its binary's folder, and reads and saves only there: the folder it is
// started in may be anyone's, and whoever put shaders/ and assets/ beside it would choose what
// it draws and which table it writes. Otherwise, as in a build tree, the working folder is
// taken when it has the game's files, else the binary's own folder.
void enterGameFolder() {
    std::error_code error;
    const fs::path exeDir = fs::read_symlink("/proc/self/exe", error).parent_path();
    if (!error && enterWhereGameFoldersAre(exeDir / VANTREL_DATA_FROM_BIN / "assets"))
        return;
    if (error || hasGameFolders("."))
        return;
    enterWhereGameFoldersAre(exeDir);
}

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

// Decoded images and full-screen textures (8 MB each) get pages of their own and give them back
// when freed. Left to glibc, the first such free raises the mapping threshold, later ones land
// in the heap, and the holes they leave let resident memory creep up with every transition. The
// heap keeps up to 64 MB free at its top, so that the room taken for the driver's busiest
// frames stays and the driver's buffers do not grow and shrink it in every frame.
static void keepLargeBlocksMapped() {
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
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

// The driver compiles the text shader to machine code at its first draw, which would otherwise
// fall in the first frame of a score table. One glyph drawn beyond the screen's right edge pays
// for it early and shows nothing: the driver compiles for the state a draw is made in, wherever
// its triangles land.
static bool warmUpTextDrawing() {
    Text text("", 0.4f, 0.4f);
    text.x = 100.0f; // the screen ends at 10
    text.setText("0");
    text.draw(guiCamera);
    return true;
}

static bool startDecodingTheTransition() {
    startDecodingTransitionBackground();
    return true;
}

// llvmpipe records a frame's draws in the heap, and a score table's glyph draws, each with a
// texture of its own, take far more of it than any screen before. Taken from the system in the
// first such frame, those pages would stretch it where page faults are slow (a virtual machine).
static bool takeDrawingMemory() {
    if (!drawingMemory)
        drawingMemory = new HeapReserve(32 * 1024 * 1024);
    return true;
}

// Uploading waits for the decoding; until that is done, the next frame tries again.
static bool uploadTheTransition() {
    if (!transitionBackgroundDecoded())
        return false;
    loadTransitionBackground();
    return true;
}

static bool loadTheOtherSounds() {
    YSE::System().loadDeferred();
    return true;
}

// What the first frame does not need is done after it, while the title is on screen: one piece
// at the end of each frame, so that the first frame comes sooner and no later frame carries
// more than one piece. The first frames keep the cores to themselves, so that the display shows
// the window and its first picture without waiting behind that work: a quarter of a second at
// 60 Hz.
constexpr unsigned int framesBeforeTheRestOfStartUp = 15;
static bool (*const startUpAfterTheFirstFrame[])() = {
    loadTheOtherSounds, startDecodingTheTransition, warmUpTextDrawing,
    takeDrawingMemory,  uploadTheTransition,
};
static size_t startUpPiecesDone = 0;

// The images made into textures before the first frame: the glyphs, then the title's buttons.
static std::vector<std::string> imagesBeforeTheFirstFrame() {
    std::vector<std::string> paths = glyphImagePaths();
    for (const std::string& path : StartupMenu::imagePaths())
        paths.push_back(path);
    return paths;
}

bool drawingMemoryInPlace() {
    return drawingMemory && drawingMemory->inPlace();
}

static void continueStartUp(unsigned int frameIndex) {
    if (frameIndex + 1 >= framesBeforeTheRestOfStartUp &&
        startUpPiecesDone < std::size(startUpAfterTheFirstFrame) &&
        startUpAfterTheFirstFrame[startUpPiecesDone]())
        startUpPiecesDone++;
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
    startUpPiecesDone = 0;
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

void runFrame(unsigned int frameIndex, std::ostringstream& titleStream, FramePacer* pacer) {
    glViewport(0, 0, 1920, 1080);
    if (pacer)
        pacer->beforeSwap();
    glfwSwapBuffers(window);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepth(50.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glfwPollEvents();
    InputHub::beforeUpdate();

    updateActive();
    setViewportToFramebuffer();
    YSE::System().update();
    renderActive();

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
    delete drawingMemory;
    drawingMemory = nullptr;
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
