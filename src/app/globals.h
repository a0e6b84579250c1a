#pragma once

// The program-wide state shared by the scenes, the world and the shell.

struct GLFWwindow;
class Camera;
class Maze;
class Ship;

extern GLFWwindow* window;
extern Camera* gameCamera;
extern Camera* guiCamera;
extern const float PI;
extern const int launchTimeMs;
extern int score;
extern Maze* currentMaze;
extern Ship* playerShip;

// Low 32 bits of the wall-clock time in whole milliseconds since 1970.
unsigned int wallClockMs();
