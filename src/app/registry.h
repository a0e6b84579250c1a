#pragma once

#include <vector>

class FlowControl;

// Scene ids: 0 title, 1 play, 2 game over, 3 transition, 4 high scores (Screen::Id).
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
// Tells every active scene and controller how far the display is between two steps, then has
// them draw.
void renderActive(float stepFraction = 1.0f);

// A key's or the pointer's event handed to the active scenes, then the active controllers. Input
// comes here through its hub (src/input/inputhub.h), which decides what the game is told.
void dispatchKey(int key, int scancode, int action, int mods);
void dispatchMouseButton(int button, int action, int mods);
