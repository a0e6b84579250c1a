#pragma once

#include <vector>

class FlowControl;
struct GLFWwindow;

// Scene ids: 0 title, 1 play, 2 game over, 3 transition, 4 high scores.
extern std::vector<FlowControl*> scenes;
// Controller ids: 0 camera zoom, 1 music.
extern std::vector<FlowControl*> controllers;
extern std::vector<int> activeScenes;
extern std::vector<int> activeControllers;

void setActiveScene(int id);
void activateController(int id);

// Puts a freshly built scene into its slot, releasing the one it replaces.
void replaceScene(int id, FlowControl* scene);

void updateActive();
void renderActive();

// True while the game-over screen takes a name for a score that placed.
bool typingAName();

// The keyboard's events, as GLFW gives them.
void keyCallback(GLFWwindow* w, int key, int scancode, int action, int mods);
// A change of a key's state, from the keyboard or from touch or a pad (see VirtualKeys), handed
// to the active scenes and controllers.
void dispatchKey(GLFWwindow* w, int key, int scancode, int action, int mods);
void mouseButtonCallback(GLFWwindow* w, int button, int action, int mods);
