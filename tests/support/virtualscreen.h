#pragma once

#include <glm/glm.hpp>

#include <string>

// A virtual screen of its own (Xvfb on a free display number), made the display of this process
// (DISPLAY) until it is destroyed, which stops it. A game under test runs on one so that no other
// test's window can cover it in a screenshot or take its keyboard focus.
class VirtualScreen {
  public:
    VirtualScreen(int width, int height);
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    // True once the screen accepts clients.
    bool ready() const { return number >= 0; }
    std::string name() const { return ":" + std::to_string(number); }
    glm::ivec2 size() const { return screenSize; }

  private:
    void start();

    glm::ivec2 screenSize;
    int number = -1;
    int screenPid = -1;
    std::string previousDisplay;
    bool hadDisplay = false;
};
