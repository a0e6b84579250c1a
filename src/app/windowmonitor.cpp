/*
 * Finds the monitor a window is on and that monitor's refresh rate. For a window that is not
 * fullscreen, monitorOf gathers the monitors' rectangles and lets mostOverlapped choose among
 * them.
 */
#include "app/windowmonitor.h"

#include <GLFW/glfw3.h>

#include <algorithm>

static long long overlap(glm::ivec4 a, glm::ivec4 b) {
    long long width = std::min(a.x + a.z, b.x + b.z) - std::max(a.x, b.x);
    long long height = std::min(a.y + a.w, b.y + b.w) - std::max(a.y, b.y);
    // Both sides are tested, as two negative ones would multiply to a positive area.
    return width > 0 && height > 0 ? width * height : 0;
}

int mostOverlapped(const std::vector<glm::ivec4>& areas, glm::ivec4 area) {
    int best = -1;
    long long bestOverlap = 0;
    // A 400x300 window at x 1800 over two 1920 wide monitors side by side shares 120 * 300 = 36000
    // and 280 * 300 = 84000, so index 1 wins. A tie keeps the earlier area.
    for (size_t i = 0; i < areas.size(); i++) {
        long long shared = overlap(areas[i], area);
        if (shared > bestOverlap) {
            best = static_cast<int>(i);
            bestOverlap = shared;
        }
    }
    return best;
}

GLFWmonitor* monitorOf(GLFWwindow* window) {
    if (GLFWmonitor* fullscreen = glfwGetWindowMonitor(window))
        return fullscreen;
    int count = 0;
    GLFWmonitor** monitors = glfwGetMonitors(&count);
    std::vector<glm::ivec4> areas;
    for (int i = 0; i < count; i++) {
        const GLFWvidmode* mode = glfwGetVideoMode(monitors[i]);
        glm::ivec4 area(0);
        glfwGetMonitorPos(monitors[i], &area.x, &area.y);
        if (mode)
            area.z = mode->width, area.w = mode->height;
        // Added even without a mode, with no size, so that indices here match those of monitors.
        areas.push_back(area);
    }
    glm::ivec4 windowArea(0);
    glfwGetWindowPos(window, &windowArea.x, &windowArea.y);
    glfwGetWindowSize(window, &windowArea.z, &windowArea.w);
    int index = mostOverlapped(areas, windowArea);
    return index >= 0 ? monitors[index] : glfwGetPrimaryMonitor();
}

int refreshRateOf(GLFWmonitor* monitor) {
    const GLFWvidmode* mode = monitor ? glfwGetVideoMode(monitor) : nullptr;
    return mode ? mode->refreshRate : 0;
}
