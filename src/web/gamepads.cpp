// The browser's pads, in the standard mapping through html5.h, in place of the desktop's GLFW
// reading (the browser's GLFW has no gamepad state).
#include "input/gamepads.h"

#include "input/padmapping.h"

#include <GLFW/glfw3.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>
#include <vector>

namespace {

PadMapping mapping;

constexpr int maxPads = 16;

// html5.h copies every axis and button of a pad into arrays of 64 without a bound, and reads
// fields a pad might lack: a pad that would overrun them or throw in the copy is left unread.
EM_JS(int, padFitsTheEvent, (int index), {
    var pad = JSEvents.lastGamepadState[index];
    if (!pad || !pad.axes || !pad.buttons || typeof pad.id != 'string' ||
        typeof pad.mapping != 'string' || !(pad.axes.length <= 64) || !(pad.buttons.length <= 64))
        return 0;
    for (var i = 0; i < pad.buttons.length; ++i)
        if (pad.buttons[i] == null)
            return 0;
    return 1;
});

// The standard mapping's buttons in GLFW's gamepad order: A, B, X, Y, the bumpers, Back,
// Start, the Home button, the stick presses, then the D-pad's up, right, down and left.
constexpr int standardButtons[PadState::buttonCount] = {0,  1,  2,  3,  4,  5,  8, 9,
                                                        16, 10, 11, 12, 15, 13, 14};
constexpr int leftTriggerButton = 6, rightTriggerButton = 7;

bool pressed(const EmscriptenGamepadEvent& event, int button) {
    return button < event.numButtons &&
           (event.digitalButton[button] || event.analogButton[button] > 0.5);
}

// A trigger's travel, 0 to 1 in the browser, as GLFW's -1 to 1; at rest when there is none.
float triggerAxis(const EmscriptenGamepadEvent& event, int button) {
    if (button >= event.numButtons)
        return -1.0f;
    return static_cast<float>(event.analogButton[button] * 2.0 - 1.0);
}

PadState fromStandard(const EmscriptenGamepadEvent& event) {
    PadState pad;
    pad.connected = true;
    for (int i = 0; i < PadState::buttonCount; ++i)
        pad.buttons[i] = pressed(event, standardButtons[i]) ? GLFW_PRESS : GLFW_RELEASE;
    for (int i = 0; i < 4 && i < event.numAxes; ++i)
        pad.axes[i] = static_cast<float>(event.axis[i]);
    pad.axes[4] = triggerAxis(event, leftTriggerButton);
    pad.axes[5] = triggerAxis(event, rightTriggerButton);
    return pad;
}

} // namespace

void Gamepads::poll() {
    std::vector<PadState> pads;
    if (emscripten_sample_gamepad_data() == EMSCRIPTEN_RESULT_SUCCESS) {
        const int count = emscripten_get_num_gamepads();
        for (int i = 0; i < count && i < maxPads; ++i) {
            EmscriptenGamepadEvent event;
            PadState& pad = pads.emplace_back();
            if (!padFitsTheEvent(i) ||
                emscripten_get_gamepad_status(i, &event) != EMSCRIPTEN_RESULT_SUCCESS)
                continue;
            // Buttons and axes of another layout mean other things: such a pad is not played.
            if (event.connected && std::strcmp(event.mapping, "standard") == 0)
                pad = fromStandard(event);
        }
    }
    mapping.apply(pads, PadMapping::screenShown());
}
