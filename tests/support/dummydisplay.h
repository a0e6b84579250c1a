#pragma once

#include <filesystem>
#include <string>

// An X server of its own whose monitor reports a chosen refresh rate (30, 60 or 120 Hz): Xorg
// with the dummy video driver, which, unlike Xvfb, takes modes. Made the display of this process
// (DISPLAY) until it is destroyed, which stops it. Its buffer swaps do not wait for a vertical
// sync: the game's frame pacer holds its frames to the rate the monitor reports.
class DummyDisplay {
  public:
    // The folder holds the server's config and log.
    DummyDisplay(int refreshHz, const std::filesystem::path& folder);
    ~DummyDisplay();
    DummyDisplay(const DummyDisplay&) = delete;
    DummyDisplay& operator=(const DummyDisplay&) = delete;

    // True once the server accepts clients and its monitor runs at the rate asked for.
    bool ready() const { return atRate; }
    std::string name() const { return ":" + std::to_string(number); }

  private:
    void start(const std::filesystem::path& folder);
    bool switchTo(int refreshHz);

    int number = -1;
    int serverPid = -1;
    bool atRate = false;
    std::string previousDisplay;
    bool hadDisplay = false;
};
