#pragma once

#include "virtualscreen.h"

#include <glm/glm.hpp>

#include <string>

typedef struct _XDisplay Display;

// A virtual screen of its own with the openbox window manager, made the display of this process
// (DISPLAY) until it is destroyed, which stops both. Also asks
// the window manager for what a user does with the mouse on a window's frame.
class Desktop {
  public:
    Desktop(int width, int height);
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // True once the screen is up and the window manager has taken it over.
    bool ready() const { return display != nullptr && managed; }
    // What is missing when it is not ready.
    std::string problem() const;
    std::string name() const { return screen.name(); }
    glm::ivec2 size() const { return screen.size(); }

    // The window's client area on the screen: x, y, width, height.
    glm::ivec4 geometry(const std::string& window) const;
    bool hasState(const std::string& window, const char* state) const;
    bool maximised(const std::string& window) const;
    bool minimised(const std::string& window) const;

    void unmaximise(const std::string& window) const;
    // Asks for the window's client area at (x, y) with the size (z, w).
    void place(const std::string& window, glm::ivec4 area) const;
    void minimise(const std::string& window) const;
    void restore(const std::string& window) const;
    // What the close box on the window's frame does.
    void close(const std::string& window) const;

  private:
    void startWindowManager();
    void sendToRoot(const std::string& window, const char* message, long a, long b = 0,
                    long c = 0) const;

    VirtualScreen screen;
    int windowManagerPid = -1;
    Display* display = nullptr;
    bool managed = false;
};
