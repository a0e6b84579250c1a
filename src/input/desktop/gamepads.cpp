// The desktop's pads, through GLFW. The browser build has its own version of this file.
#include "input/gamepads.h"

#include "input/padmapping.h"

#include <GLFW/glfw3.h>

#include <vector>

Gamepads::StateRead Gamepads::readState = glfwGetGamepadState;

static PadMapping mapping;

void Gamepads::poll() {
    std::vector<PadState> pads(GLFW_JOYSTICK_LAST + 1);
    for (int jid = 0; jid <= GLFW_JOYSTICK_LAST; ++jid) {
        GLFWgamepadstate state;
        if (readState(jid, &state) != GLFW_TRUE)
            continue;
        PadState& pad = pads[jid];
        pad.connected = true;
        for (int i = 0; i < PadState::buttonCount; ++i)
            pad.buttons[i] = state.buttons[i];
        for (int i = 0; i < PadState::axisCount; ++i)
            pad.axes[i] = state.axes[i];
    }
    mapping.apply(pads, PadMapping::screenShown());
}
