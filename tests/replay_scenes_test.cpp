// The title's demo and a record's game watched from the table, in the whole game.
#include "scratchtree.h"
#include "wholegame.h"

#include "app/globals.h"
#include "app/registry.h"
#include "input/inputhub.h"
#include "scenes/gameplaymenu.h"
#include "scenes/scorefile.h"
#include "scenes/startupmenu.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>

namespace {

class ReplayGame : public WholeGame {
  protected:
    static GameplayMenu& play() { return *dynamic_cast<GameplayMenu*>(scenes[1]); }
    static bool replayShown() { return activeScene() == 1 && play().isReplay(); }

    // A key pressed for a frame and let go, as the keyboard gives it.
    void tap(int key) {
        InputHub::keyboardEvent(window, key, glfwGetKeyScancode(key), GLFW_PRESS, 0);
        frame();
        InputHub::keyboardEvent(window, key, glfwGetKeyScancode(key), GLFW_RELEASE, 0);
        frame();
    }

    // Left alone until just before the demo is due: the title still shows.
    void idleUntilTheDemoIsDue() {
        frames(StartupMenu::idleStepsBeforeDemo - 2);
        ASSERT_EQ(activeScene(), 0) << "the demo came before its time";
        ASSERT_TRUE(framesUntil(replayShown, 4)) << "no demo after 20 s left alone";
    }

    std::string shippedDemo() const { return ScratchTree::readFile(tree.assets() / "demo.vrec"); }
};

} // namespace

TEST_F(ReplayGame, TitlePlaysTheShippedGameWhenNoRecordKeptOne) {
    idleUntilTheDemoIsDue();
    EXPECT_EQ(play().replayName(), "");
    EXPECT_EQ(score, 0);
    // The key that leaves does nothing else: the title shows, and no game has begun.
    tap(GLFW_KEY_ENTER);
    EXPECT_EQ(activeScene(), 0);
    EXPECT_FALSE(play().isReplay()) << "the demo still waits in the play slot";
    frames(30);
    EXPECT_EQ(activeScene(), 0);
    EXPECT_EQ(score, 0);
}

TEST_F(ReplayGame, TitlePlaysTheBestRecordedGameToItsEnd) {
    ASSERT_TRUE(saveScore({"LOW", 50}, shippedDemo()));
    ASSERT_TRUE(saveScore({"ABC", 170}, shippedDemo()));
    ASSERT_TRUE(saveScore({"TOP", 900})) << "the best record, without a game";
    idleUntilTheDemoIsDue();
    EXPECT_EQ(play().replayName(), "ABC 170");
    Recording demo;
    ASSERT_EQ(loadGame(tree.assets() / "demo.vrec", demo), "");
    const int steps = static_cast<int>(demo.steps());
    frames(steps - 10);
    EXPECT_TRUE(replayShown()) << "the replay ended before its game";
    EXPECT_TRUE(framesUntil([] { return activeScene() == 0; }, 20)) << "no title at its end";
    EXPECT_FALSE(play().isReplay());
}

TEST_F(ReplayGame, InputOnTheTitleHoldsTheDemoOff) {
    frames(StartupMenu::idleStepsBeforeDemo - 100);
    tap(GLFW_KEY_LEFT_SHIFT);
    frames(200);
    EXPECT_EQ(activeScene(), 0);
    // The right button: a left one would press START wherever the display's pointer is.
    title().onMouseButton(GLFW_MOUSE_BUTTON_RIGHT, GLFW_RELEASE, 0);
    frames(StartupMenu::idleStepsBeforeDemo - 10);
    EXPECT_EQ(activeScene(), 0);
}
