#pragma once

#include <sstream>

class FramePacer;
class StepPacer;
struct GLFWwindow;

// Returns false after printing the start-up failure's message; nothing is left open then.
bool init();
// Depth test, face culling and clockwise front faces, which a new context must be given again.
void setGlobalGLState();
// One frame of the loop: swap, clear, events, the steps' updates, sound, render, title. The
// step pacer, told the display's rate, says how many updates the frame takes; without one, each
// frame takes one.
void runFrame(unsigned int frameIndex, std::ostringstream& titleStream, FramePacer* pacer,
              StepPacer* stepPacer = nullptr, double displayHz = 0.0);
void shutdown();

// GLFW's input callbacks, which hand the events to the input hub (src/input/inputhub.h).
void keyCallback(GLFWwindow* w, int key, int scancode, int action, int mods);
void mouseButtonCallback(GLFWwindow* w, int button, int action, int mods);

// Losing the focus or being minimised pauses a game in play or the play that follows the
// transition.
void windowFocusCallback(GLFWwindow* w, int focused);
void windowIconifyCallback(GLFWwindow* w, int iconified);

float getFPS();
// The frame rate as the title shows it: truncated, and 0 where it is not a finite number.
int titleRate(float fps);
