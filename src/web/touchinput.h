#pragma once

#include "web/touchcontrols.h"

#include <glm/glm.hpp>

#include <array>
#include <vector>

struct EmscriptenTouchEvent;
struct GLFWwindow;

// The fingers on the canvas, each followed by its identifier. On the play screen they hold the
// on-screen controls, which hold the ship's keys (Left, Right, Up) and tap P through
// VirtualKeys; on every screen the first finger that touches no control is the hub's pointer
// (InputHub), as the mouse is: it presses where it lands and releases where it lifts.
class TouchInput {
  public:
    // Takes the canvas's touches from the browser's GLFW, which presses the mouse for every
    // finger at the cursor's last place, and listens to them itself.
    explicit TouchInput(GLFWwindow* window);

    // Before each frame: the controls follow the canvas's size and the screen shown, so a
    // control that is no longer there lets go of its key.
    void beforeFrame();
    // After each frame's drawing: the controls over the play screen, while touch is in use.
    void drawControls();
    // Lets go of everything, as when the page loses the focus and no finger may lift for it.
    void releaseAll();

    // One touch event as the browser reports it: every finger on the screen, the ones that
    // started, moved or lifted marked as changed.
    void onTouch(int eventType, const EmscriptenTouchEvent& event);

  private:
    struct Finger {
        long id;
        glm::vec2 point; // CSS pixels from the canvas's top-left corner
        bool pointer;    // works the buttons as the mouse
    };

    bool controlsShown() const;
    void fingerDown(long id, glm::vec2 point);
    void fingerMoved(Finger& finger, glm::vec2 point);
    void fingerUp(long id, glm::vec2 point, bool cancelled);
    void forgetFingersNotIn(const EmscriptenTouchEvent& event);
    void moveCursor(glm::vec2 point);
    void liftPointer(glm::vec2 point);
    void holdControls();

    GLFWwindow* window;
    TouchControls controls;
    std::vector<Finger> fingers;
    std::array<bool, TouchControls::count> held{};
};
