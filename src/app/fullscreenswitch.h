#pragma once

struct GLFWwindow;

// Switches a window to fullscreen on the monitor it is on, at that monitor's current video mode,
// and back to the place and size it had before.
class FullscreenSwitch {
  public:
    // F11, or Alt+Enter, pressed.
    static bool isSwitchKey(int key, int action, int mods);
    void toggle(GLFWwindow* window);

  private:
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool maximised = false;
};
