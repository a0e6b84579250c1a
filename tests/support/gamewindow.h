#pragma once

#include <string>

// The game's window on the display, found and driven with xdotool.
class GameWindow {
  public:
    // Waits up to timeoutMs for a window of the process whose title matches the pattern.
    static GameWindow find(int pid, const std::string& titlePattern, int timeoutMs);

    bool found() const { return !id.empty(); }
    std::string title() const;
    // Gives the window the keyboard focus and the pointer, then sends real X input.
    void key(const std::string& keys) const;
    void keyDown(const std::string& key) const;
    void keyUp(const std::string& key) const;
    void click(int x, int y) const;
    // Saves a screenshot of the window to a PNG file.
    bool screenshot(const std::string& path) const;
    void close() const;
    // Gives the window the keyboard focus and the pointer.
    void focus() const;
    // Moves the keyboard focus to the root window, as when the player turns to another window.
    static void takeFocusAway();

    std::string id;
};
