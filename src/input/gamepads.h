#pragma once

struct GLFWgamepadstate;

// The gamepads, read once a frame before the update phase and played as keys (PadMapping). Pads
// come and go at any time. The desktop asks GLFW with its own mappings; the browser has its own
// version of this file, which reads the standard mapping through html5.h.
class Gamepads {
  public:
    static void poll();

    // Where the desktop asks GLFW for one pad: glfwGetGamepadState, replaceable so that tests
    // can play a pad on a machine that has none.
    using StateRead = int (*)(int jid, GLFWgamepadstate* state);
    static StateRead readState;
};
