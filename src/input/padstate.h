#pragma once

// One pad as either platform reads it, in GLFW's gamepad layout: buttons indexed by
// GLFW_GAMEPAD_BUTTON_*, axes by GLFW_GAMEPAD_AXIS_* (sticks -1 to 1 with +y down, triggers -1
// at rest to 1 pulled). Whatever a pad does not report stays at rest.
struct PadState {
    static constexpr int buttonCount = 15;
    static constexpr int axisCount = 6;

    bool connected = false;
    unsigned char buttons[buttonCount] = {};
    float axes[axisCount] = {0.0f, 0.0f, 0.0f, 0.0f, -1.0f, -1.0f};
};
