#include "web/touchinput.h"

#include "app/screen.h"
#include "input/inputhub.h"
#include "input/virtualkeys.h"

#include <GLFW/glfw3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

namespace {

// Enough for two hands; more fingers at once are ignored until some lift.
constexpr size_t mostFingers = 10;
const char* const canvasTarget = "#canvas";
// Where a finger lifts that must not click: outside every button.
const glm::vec2 offCanvas(-1.0f);

// The key each held control holds.
constexpr int controlKeys[] = {GLFW_KEY_LEFT, GLFW_KEY_RIGHT, GLFW_KEY_UP};

EM_JS(void, takeTouchFromGlfw, (), {
    var canvas = Module['canvas'];
    canvas.removeEventListener('touchmove', GLFW.onMousemove, true);
    canvas.removeEventListener('touchstart', GLFW.onMouseButtonDown, true);
    canvas.removeEventListener('touchcancel', GLFW.onMouseButtonUp, true);
    canvas.removeEventListener('touchend', GLFW.onMouseButtonUp, true);
});

glm::vec2 canvasCssSize() {
    double width = 0.0, height = 0.0;
    emscripten_get_element_css_size(canvasTarget, &width, &height);
    return glm::vec2(static_cast<float>(width), static_cast<float>(height));
}

// Taken by the page: no scrolling, zooming or mouse events made up from the touch. Not heard
// while the WebGL context is lost: a screen a tap would open needs the GL.
EM_BOOL onTouchEvent(int eventType, const EmscriptenTouchEvent* event, void* input) {
    if (!emscripten_is_webgl_context_lost(emscripten_webgl_get_current_context()))
        static_cast<TouchInput*>(input)->onTouch(eventType, *event);
    return EM_TRUE;
}

} // namespace

TouchInput::TouchInput(GLFWwindow* window) : window(window) {
    takeTouchFromGlfw();
    controls.layOut(canvasCssSize());
    emscripten_set_touchstart_callback(canvasTarget, this, EM_TRUE, onTouchEvent);
    emscripten_set_touchmove_callback(canvasTarget, this, EM_TRUE, onTouchEvent);
    emscripten_set_touchend_callback(canvasTarget, this, EM_TRUE, onTouchEvent);
    emscripten_set_touchcancel_callback(canvasTarget, this, EM_TRUE, onTouchEvent);
}

void TouchInput::beforeFrame() {
    controls.layOut(canvasCssSize());
    holdControls();
}

void TouchInput::drawControls() {
    if (controlsShown())
        controls.draw(held);
}

void TouchInput::releaseAll() {
    for (const Finger& finger : fingers)
        if (finger.pointer)
            liftPointer(offCanvas);
    fingers.clear();
    holdControls();
}

void TouchInput::onTouch(int eventType, const EmscriptenTouchEvent& event) {
    forgetFingersNotIn(event);
    const int count = std::clamp(event.numTouches, 0, 32);
    for (int i = 0; i < count; i++) {
        const EmscriptenTouchPoint& touch = event.touches[i];
        if (!touch.isChanged)
            continue;
        const glm::vec2 point(static_cast<float>(touch.targetX), static_cast<float>(touch.targetY));
        auto finger = std::find_if(fingers.begin(), fingers.end(),
                                   [&](const Finger& f) { return f.id == touch.identifier; });
        if (eventType == EMSCRIPTEN_EVENT_TOUCHSTART && finger == fingers.end())
            fingerDown(touch.identifier, point);
        else if (eventType == EMSCRIPTEN_EVENT_TOUCHMOVE && finger != fingers.end())
            fingerMoved(*finger, point);
        else if (eventType == EMSCRIPTEN_EVENT_TOUCHEND ||
                 eventType == EMSCRIPTEN_EVENT_TOUCHCANCEL)
            fingerUp(touch.identifier, point, eventType == EMSCRIPTEN_EVENT_TOUCHCANCEL);
    }
    holdControls();
}

// On the play screen, and only while touch is what the player uses: the keys or a pad put the
// controls away, the next touch brings them back.
bool TouchInput::controlsShown() const {
    return Screen::activity() == Screen::Activity::flying &&
           VirtualKeys::lastUsed() == VirtualKeys::touch;
}

void TouchInput::fingerDown(long id, glm::vec2 point) {
    if (fingers.size() >= mostFingers)
        return;
    VirtualKeys::noteUsed(VirtualKeys::touch);
    const TouchControls::Control control =
        controlsShown() ? controls.controlAt(point) : TouchControls::none;
    if (control == TouchControls::pause)
        VirtualKeys::tap(VirtualKeys::touch, GLFW_KEY_P);
    const bool pointerFree =
        std::none_of(fingers.begin(), fingers.end(), [](const Finger& f) { return f.pointer; });
    const bool pointer = pointerFree && control == TouchControls::none;
    fingers.push_back({id, point, pointer});
    if (pointer) {
        moveCursor(point);
        InputHub::pointerButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    }
}

void TouchInput::fingerMoved(Finger& finger, glm::vec2 point) {
    finger.point = point;
    if (finger.pointer)
        moveCursor(point);
}

// A cancelled touch was never a tap: it lifts away from every button.
void TouchInput::fingerUp(long id, glm::vec2 point, bool cancelled) {
    auto finger =
        std::find_if(fingers.begin(), fingers.end(), [&](const Finger& f) { return f.id == id; });
    if (finger == fingers.end())
        return;
    if (finger->pointer)
        liftPointer(cancelled ? offCanvas : point);
    fingers.erase(finger);
}

// A finger whose end the page never heard of (the browser may drop it) holds nothing.
void TouchInput::forgetFingersNotIn(const EmscriptenTouchEvent& event) {
    const int count = std::clamp(event.numTouches, 0, 32);
    for (auto finger = fingers.begin(); finger != fingers.end();) {
        const bool present = std::any_of(
            event.touches, event.touches + count,
            [&](const EmscriptenTouchPoint& touch) { return touch.identifier == finger->id; });
        if (present) {
            ++finger;
            continue;
        }
        if (finger->pointer)
            liftPointer(offCanvas);
        finger = fingers.erase(finger);
    }
}

// The pointer at the point, in the window's coordinates.
void TouchInput::moveCursor(glm::vec2 point) {
    const glm::vec2 css = canvasCssSize();
    int width = 0, height = 0;
    glfwGetWindowSize(window, &width, &height);
    if (css.x > 0.0f && css.y > 0.0f)
        InputHub::movePointer(window, point.x * static_cast<float>(width) / css.x,
                              point.y * static_cast<float>(height) / css.y);
}

// The left button's release where the finger lifted, as the mouse's own would be handed on.
void TouchInput::liftPointer(glm::vec2 point) {
    moveCursor(point);
    InputHub::pointerButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
}

// A control is held while a finger is on it; a finger that slides off lets go, one that slides
// onto another takes that one.
void TouchInput::holdControls() {
    const bool shown = controlsShown();
    held.fill(false);
    if (shown)
        for (const Finger& finger : fingers) {
            const TouchControls::Control control = controls.controlAt(finger.point);
            if (control != TouchControls::none)
                held[control] = true;
        }
    for (int control = 0; control < 3; control++)
        VirtualKeys::setHeld(VirtualKeys::touch, controlKeys[control], held[control]);
}
