#pragma once

struct GLFWwindow;

// The one hand-over of keys to the game, and the game's own keys, which work on every screen:
// Escape closes the window, M mutes the sound, F11 and Alt+Enter switch fullscreen.
class Shortcuts {
  public:
    // A change of a key's state, from the keyboard or from touch or a pad (see VirtualKeys),
    // handed to the active scenes and controllers, then acted on if it is a shortcut. The
    // fullscreen switch's keys reach no scene: Alt+Enter must not also submit a name, nor F11's
    // release leave the high-score table.
    static void handOver(GLFWwindow* w, int key, int scancode, int action, int mods);
};
