#pragma once

struct GLFWwindow;

// The held keys of every source of input (see InputHub). Touch controls and gamepads hold and
// let go of GLFW key codes here, and the keyboard's events pass through; each time a key's
// combined state changes (held by the keyboard or by any source, or by none), the change is
// handed over (Shortcuts::handOver) as that key's press or release, the way a real key goes. So
// every screen answers a tap or a button with the code it already has for the key, and the ship
// reads the keys it polls through pollKey. Main thread only, as all input.
class VirtualKeys {
  public:
    enum Source { keyboard, touch, pad, sourceCount };

    // Holds or lets go of `key` for `source`. Repeating the current state does nothing.
    static void setHeld(Source source, int key, bool held);
    // A press then a release: for keys that act once, such as P (pause) or M (mute).
    static void tap(Source source, int key);
    // Lets go of every key `source` holds, as when a pad is unplugged or the fingers lift.
    static void releaseAll(Source source);
    // True while the keyboard or any source holds `key`.
    static bool isHeld(int key);
    // glfwGetKey's answer for the keyboard, or GLFW_PRESS while a source holds `key` or has
    // pressed it since the last step: the key poll of the ship and the camera, so that a press
    // shorter than a step still counts at the next one.
    static int pollKey(GLFWwindow* window, int key);
    // After each step of the game: presses let go of meanwhile have been read.
    static void stepTaken();

    // The keyboard's own events go through here first. Records what the keyboard holds and that
    // it was used; answers whether the event changes the key's combined state and so should be
    // handed on (a press of a key a pad already holds is not a second press). Repeats pass.
    static bool keyboardEvent(int key, int action);

    // The source that last pressed a key: the on-screen touch controls step aside when the keys
    // or a pad are used, and come back with a touch.
    static Source lastUsed();
    // A use that presses no key (yet), such as a finger landing on the screen, counts as well.
    static void noteUsed(Source source);

    // Forgets every held key without telling anyone, and makes the keyboard the last used; for
    // tests that start afresh.
    static void reset();
};
