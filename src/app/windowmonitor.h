#pragma once

#include <glm/glm.hpp>

#include <vector>

struct GLFWmonitor;
struct GLFWwindow;

// The monitor a window is on: its own monitor when fullscreen, else the one whose area holds most
// of the window, else the primary monitor.
GLFWmonitor* monitorOf(GLFWwindow* window);
// The monitor's current refresh rate in Hz; 0 where it is unknown.
int refreshRateOf(GLFWmonitor* monitor);
// The index of the area (x, y, width, height) that holds most of `area`, or -1 if none holds any.
int mostOverlapped(const std::vector<glm::ivec4>& areas, glm::ivec4 area);
