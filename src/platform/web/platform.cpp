// The browser's side of platform/platform.h: the frame handed to the browser, the canvas following
// the page, focus and visibility, a WebGL context taken away and given back, and the player's
// table kept in IndexedDB (web/storage.js).
#include "platform/platform.h"

#include "app/fullscreenswitch.h"
#include "app/registry.h"
#include "app/source.h"
#include "app/steppacer.h"
#include "render/globjectregistry.h"
#include "scenes/scorefile.h"
#include "scenes/scoretable.h"
#include "storage/recordingfile.h"
#include "storage/replay.h"
#include "web/browserinput.h"

#include <GL/glew.h>
#include <GLFW/glfw3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <iomanip>
#include <iostream>
#include <sstream>
#include <string>

// web/library.js
extern "C" void resumeSoundOnEveryGesture();
extern "C" void fitCanvasToPage();
extern "C" void followPixelRatio();

namespace {

GLFWwindow* gameWindow = nullptr;
// From the browser's taking of the context until every GL object is made again in it.
bool contextLost = false;
// The browser does not say the display's rate: the pacer measures the animation frames'.
StepPacer stepPacer;

// The shipped folder stays as shipped, so the table falls to the player's own under the home
// folder that the page keeps in IndexedDB.
EM_JS(void, protectShippedFiles, (), { FS.chmod('/assets', 365); });

EM_JS(void, storeRecord, (const char* name, int score, const char* game, int gameSize),
      { Module['storeRecord'](UTF8ToString(name), score, HEAPU8.slice(game, game + gameSize)); });

EM_BOOL onResize(int, const EmscriptenUiEvent*, void*) {
    fitCanvasToPage();
    return EM_FALSE;
}

// A page that loses the focus or is hidden pauses the game, as leaving the window does. No
// finger lifts for a page the player left: none holds anything any more.
EM_BOOL onBlur(int, const EmscriptenFocusEvent*, void*) {
    windowFocusCallback(gameWindow, GLFW_FALSE);
    BrowserInput::releaseAll();
    return EM_FALSE;
}

EM_BOOL onVisibilityChange(int, const EmscriptenVisibilityChangeEvent* event, void*) {
    if (event->hidden) {
        stepPacer.halt();
        windowFocusCallback(gameWindow, GLFW_FALSE);
        BrowserInput::releaseAll();
    }
    return EM_FALSE;
}

// The keys the game takes for its fullscreen switch do not also reach the browser, which would
// switch its own.
EM_BOOL onKeyDown(int, const EmscriptenKeyboardEvent* event, void*) {
    const std::string key = event->key;
    const int glfwKey = key == "F11"     ? GLFW_KEY_F11
                        : key == "Enter" ? GLFW_KEY_ENTER
                                         : GLFW_KEY_UNKNOWN;
    return FullscreenSwitch::isSwitchKey(glfwKey, GLFW_PRESS, event->altKey ? GLFW_MOD_ALT : 0);
}

// A phone takes the GPU from a page in the background. The game pauses as for a hidden page, and
// prevents the event's default, without which the browser never gives the context back. Keys
// and clicks on a picture that is gone are not heard: a screen they would open needs the GL.
EM_BOOL onContextLost(int, const void*, void*) {
    contextLost = true;
    windowFocusCallback(gameWindow, GLFW_FALSE);
    BrowserInput::releaseAll();
    glfwSetKeyCallback(gameWindow, nullptr);
    glfwSetMouseButtonCallback(gameWindow, nullptr);
    std::cout << "The WebGL context was lost: the game waits for it" << std::endl;
    return EM_TRUE;
}

// The context comes back empty: the global state and every object the game holds are given to
// it again, and the screen goes on where it was. It has no extension to enable again: the build
// enables none (web/web.cmake).
EM_BOOL onContextRestored(int, const void*, void*) {
    const double start = emscripten_get_now();
    setGlobalGLState();
    GLObjectRegistry::remakeAll();
    glfwSetKeyCallback(gameWindow, keyCallback);
    glfwSetMouseButtonCallback(gameWindow, mouseButtonCallback);
    contextLost = false;
    std::cout << "The WebGL context is back: " << GLObjectRegistry::size()
              << " GL objects remade in " << static_cast<int>(emscripten_get_now() - start) << " ms"
              << std::endl;
    return EM_FALSE;
}

// Also between the loss and its event, which comes a task later: no GL call then.
bool drawable() {
    return !contextLost &&
           !emscripten_is_webgl_context_lost(emscripten_webgl_get_current_context());
}

// The browser's guarded GL calls leave the error flag alone (platform/glerrors.h). Reading it
// waits for Chromium's GPU process to finish the frame's drawing, which was most of a title
// frame there; WebGL keeps an error until it is read, so it is read about once a second and
// the line names the frames since the last read.
constexpr unsigned int framesPerErrorRead = 60;

void reportFrameGLErrors(unsigned int frameIndex) {
    static unsigned int firstUnread = 0;
    if (frameIndex - firstUnread + 1 < framesPerErrorRead)
        return;
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        std::cout << "[OpenGL error]: a call of frames " << firstUnread << " to " << frameIndex
                  << " in the browser   GL CODE: " << static_cast<unsigned>(error) << std::endl;
    firstUnread = frameIndex + 1;
}

// Without a context the game takes no steps, and owes none when it is back.
void browserFrame() {
    if (!drawable()) {
        stepPacer.halt();
        return;
    }
    static unsigned int frameIndex = 0;
    static std::ostringstream titleStream;
    followPixelRatio();
    runFrame(frameIndex, titleStream, nullptr, &stepPacer, 0.0);
    BrowserInput::drawControls();
    // A context lost during the frame says so in its flag: no fault of the game's.
    if (drawable())
        reportFrameGLErrors(frameIndex);
    frameIndex++;
}

} // namespace

void startPlatform(GLFWwindow* window) {
    gameWindow = window;
    protectShippedFiles();
    fitCanvasToPage();
    BrowserInput::start(window);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onResize);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onBlur);
    emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, onVisibilityChange);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, onKeyDown);
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, onContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, onContextRestored);
    resumeSoundOnEveryGesture();
}

// The browser paces the frames with the display, at whatever rate it gives the page; the page
// lives until it is closed, so the game never shuts down here.
void runFrameLoop() {
    emscripten_set_main_loop(browserFrame, 0, EM_TRUE);
}

// The game has placed the record in this tab's table already; the page places it again, under the
// lock every tab takes, in the stored table as other tabs have left it.
void keepSavedScores(const ScoreEntry& saved, const std::string& game) {
    storeRecord(saved.name.c_str(), saved.score, game.data(), static_cast<int>(game.size()));
}

// The page's placing of a saved record in the table as it is now, once it has brought the
// stored files in. Only a record the game saves is placed: anything on the page's origin can
// write the waiting records, and a name with a space or wider than a row would hide the table.
// The record's game, if it has one, the page has put in `gameFile`; one that does not read as a
// game is not kept.
extern "C" EMSCRIPTEN_KEEPALIVE int placeSavedRecord(const char* name, int score,
                                                     const char* gameFile) {
    if (!isTypedName(name) || score < 0)
        return false;
    Recording read;
    std::string game;
    if (*gameFile && !loadGame(gameFile, read).empty())
        std::cerr << "The stored game of " << name << " " << score << " is not one" << std::endl;
    else if (*gameFile)
        game = RecordingFile::write(read);
    return saveScore(ScoreEntry{name, score}, game);
}

// The browser's --verify, for the page and its tests: plays the recording in `path` headless and
// gives its end as the desktop's --verify prints it, one figure a line, or "not proved: " and why.
extern "C" EMSCRIPTEN_KEEPALIVE const char* verifyGameFile(const char* path) {
    static std::string said;
    Recording game;
    Replay::Outcome outcome;
    std::string why = loadGame(path, game);
    if (why.empty())
        why = Replay::verify(game, outcome);
    std::ostringstream out;
    if (!why.empty())
        out << "not proved: " << why;
    else
        out << "score " << outcome.score << "\nlives " << outcome.lives << "\nsteps "
            << outcome.steps << "\nstate " << std::hex << std::setw(16) << std::setfill('0')
            << outcome.stateHash;
    said = out.str();
    return said.c_str();
}

std::thread startWork(std::function<void()> work) {
    work();
    return {};
}
