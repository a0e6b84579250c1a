#pragma once

#include "scratchtree.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

class StartupMenu;

// The whole game as start-up builds it, in this process on a scratch copy of its files, with
// the sound engine on its silent output. Hidden, its window takes neither the keyboard focus nor
// the pointer's clicks from tests that use them; shown, it is there for a desktop to manage.
class WholeGame : public testing::Test {
  protected:
    enum class Window { hidden, shown };

    explicit WholeGame(Window window = Window::hidden) : windowShown(window == Window::shown) {}

    void SetUp() override;
    void TearDown() override;
    // Shutdown within the test, which the end of it then leaves alone.
    void shutDown();

    void frame();
    void frames(int count);
    // Frames until `done` holds, at most `limit` of them.
    bool framesUntil(const std::function<bool()>& done, int limit);

    static int activeScene();
    static StartupMenu& title();

    ScratchTree tree;

  private:
    const bool windowShown;
    bool started = false;
    unsigned int frameIndex = 0;
    std::ostringstream titleStream;
};
