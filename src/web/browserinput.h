#pragma once

struct GLFWwindow;

// The browser's own input sources, the fingers on the canvas and the page's name field, made
// once the window and the drawing resources exist; they live as long as the page. The hub asks
// them once a frame (input/platforminput.h).
class BrowserInput {
  public:
    static void start(GLFWwindow* window);
    // Lets go of every finger, as when the page loses the focus and no finger may lift for it.
    static void releaseAll();
    // After each frame's drawing: the touch controls over the play screen.
    static void drawControls();
};
