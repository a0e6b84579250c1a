#pragma once

struct GLFWwindow;

// The one way into the game for every hand: the keyboard, the mouse, the pads, and in the
// browser the fingers and the page's name field. Keys, whoever holds them, become one held-key
// state (VirtualKeys) that reaches the scenes through one hand-over (Shortcuts); the mouse's
// button, or a finger working as it, reaches them as a pointer at GLFW's cursor, where the
// screens' buttons look. Main thread only, as all input.
class InputHub {
  public:
    // The keyboard's events, as GLFW gives them.
    static void keyboardEvent(GLFWwindow* w, int key, int scancode, int action, int mods);
    // A press or release of the pointer's button, at the cursor.
    static void pointerButton(int button, int action, int mods);
    // Puts the cursor at a point in the window's coordinates, for a pointer that is not the
    // mouse.
    static void movePointer(GLFWwindow* w, double x, double y);
    // Once a frame, after the window's events and before the update phase: the sources that
    // are asked rather than heard (the pads; in the browser the fingers and the name field).
    static void beforeUpdate();
    // After each step's updates: the presses it has read are no longer held for it.
    static void afterStep();
};
