#pragma once

struct GLFWwindow;

// Switches a window to fullscreen on the monitor it is on, at that monitor's current video mode,
// and back to the place, size and maximised state it had before.
class FullscreenSwitch {
  public:
    // F11, or Alt+Enter, pressed.
    static bool isSwitchKey(int key, int action, int mods);
    // Takes the switch key's events: its press switches, and its repeats and release, which
    // belong to the switch too, are taken without effect. False for every other event.
    bool takeKey(GLFWwindow* window, int key, int action, int mods);
    void toggle(GLFWwindow* window);

    // How the switch asks the window system to maximise a window: glfwMaximizeWindow in the
    // game, replaceable so that tests see the request, which a window manager may also make
    // unasked.
    using Maximise = void (*)(GLFWwindow*);
    static Maximise maximiseWindow;

  private:
    bool lastSwitchApplied(GLFWwindow* window) const;

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximised = false;
    int fullWidth = 0;
    int fullHeight = 0;
    // When the last switch was asked for, on GLFW's clock; negative before the first.
    double switchedAt = -1.0;
    // The key whose press switched, until its release; -1 when none.
    int heldKey = -1;
};
