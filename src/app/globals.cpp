/*
 * Defines the state the scenes, world and shell share, and the millisecond clock. Both cameras are
 * allocated during static initialisation, before main runs, while the maze, ship and window
 * pointers start null.
 */
#include "app/globals.h"

#include "render/camera.h"
#include "render/orthocamera.h"

#include <chrono>
#include <cmath>

unsigned int wallClockMs() {
    using namespace std::chrono;
    auto ms = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    return static_cast<unsigned int>(ms);
}

GLFWwindow* window = nullptr;
Camera* gameCamera = new Camera(1.0f, glm::vec3(0.0f, 0.0f, 5.0f), glm::vec3(0.0f, 0.0f, -1.0f),
                                35.0f, 1920.0f / 1080.0f);
Camera* guiCamera = new OrthoCamera(1.0f, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, -1.0f), 35.0f,
                                    1920.0f / 1080.0f);
const float PI = static_cast<float>(std::acos(-1.0));
// The signed cast makes this negative whenever the clock's low 32 bits exceed 2147483647.
const int launchTimeMs = static_cast<int>(wallClockMs());
int score = 0;
Maze* currentMaze = nullptr;
Ship* playerShip = nullptr;
