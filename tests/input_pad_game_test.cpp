#include "scratchtree.h"
#include "wholegame.h"

#include "app/globals.h"
#include "app/registry.h"
#include "audio/yse.h"
#include "input/gamepads.h"
#include "input/virtualkeys.h"
#include "scenes/gameplaymenu.h"
#include "scenes/losescreen.h"
#include "scenes/startupmenu.h"
#include "world/ship.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>

namespace {

// The pads the stand-in for GLFW reports, by joystick id; none plugged in at first.
GLFWgamepadstate padStates[GLFW_JOYSTICK_LAST + 1];
bool plugged[GLFW_JOYSTICK_LAST + 1];

int readStandInPad(int jid, GLFWgamepadstate* state) {
    if (jid < 0 || jid > GLFW_JOYSTICK_LAST || !plugged[jid])
        return GLFW_FALSE;
    *state = padStates[jid];
    return GLFW_TRUE;
}

void plugIn(int jid) {
    padStates[jid] = GLFWgamepadstate{};
    padStates[jid].axes[GLFW_GAMEPAD_AXIS_LEFT_TRIGGER] = -1.0f;
    padStates[jid].axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = -1.0f;
    plugged[jid] = true;
}

// The whole game as start-up builds it, on a window that is never shown, played with a pad the
// test holds through the one place where the game asks GLFW for pads. No key is ever pressed.
class PadGame : public WholeGame {
  protected:
    void SetUp() override {
        VirtualKeys::reset();
        for (bool& pad : plugged)
            pad = false;
        Gamepads::readState = readStandInPad;
        WholeGame::SetUp();
    }

    void TearDown() override {
        WholeGame::TearDown();
        Gamepads::readState = glfwGetGamepadState;
        VirtualKeys::reset();
    }

    // A button pressed for one frame, then let go for one.
    void press(int button) {
        padStates[jid].buttons[button] = GLFW_PRESS;
        frame();
        padStates[jid].buttons[button] = GLFW_RELEASE;
        frame();
    }
    void stick(float x, float y) {
        padStates[jid].axes[GLFW_GAMEPAD_AXIS_LEFT_X] = x;
        padStates[jid].axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = y;
    }

    static GameplayMenu& play() { return *static_cast<GameplayMenu*>(scenes[1]); }
    static LoseScreen& gameOver() { return *static_cast<LoseScreen*>(scenes[2]); }

    // A pad plugged in late, in a slot other than the first.
    const int jid = 3;
};

} // namespace

TEST_F(PadGame, StartFlyLoseNameAndSeeTheTableWithAPadAlone) {
    frames(5);
    plugIn(jid);
    frame();

    // Title: the D-pad chooses, the stick chooses back, A presses the start button.
    press(GLFW_GAMEPAD_BUTTON_DPAD_DOWN);
    EXPECT_EQ(title().chosen, 1);
    EXPECT_TRUE(title().chosenMarked);
    stick(0.0f, -0.9f);
    frame();
    stick(0.0f, 0.0f);
    frame();
    EXPECT_EQ(title().chosen, 0);
    press(GLFW_GAMEPAD_BUTTON_A);
    ASSERT_EQ(activeScene(), 1) << "A did not press the start button";

    // Play: the stick turns and the trigger thrusts, each in the very frame after it is moved.
    const float heading = playerShip->heading;
    stick(-0.7f, 0.1f);
    frame();
    EXPECT_FLOAT_EQ(playerShip->heading, heading + playerShip->turnRate);
    stick(0.7f, 0.0f);
    frame();
    EXPECT_FLOAT_EQ(playerShip->heading, heading);
    stick(0.0f, 0.0f);
    padStates[jid].axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = 1.0f;
    frame();
    EXPECT_TRUE(VirtualKeys::isHeld(GLFW_KEY_UP));
    padStates[jid].axes[GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER] = -1.0f;
    frame();
    EXPECT_FALSE(VirtualKeys::isHeld(GLFW_KEY_UP));

    // Start pauses and resumes; Back mutes and unmutes.
    press(GLFW_GAMEPAD_BUTTON_START);
    EXPECT_TRUE(play().paused);
    const glm::vec3 still = playerShip->position;
    frames(3);
    EXPECT_EQ(playerShip->position, still) << "the paused ship moved";
    press(GLFW_GAMEPAD_BUTTON_START);
    EXPECT_FALSE(play().paused);
    const bool muted = YSE::System().isMuted();
    press(GLFW_GAMEPAD_BUTTON_BACK);
    EXPECT_NE(YSE::System().isMuted(), muted);
    press(GLFW_GAMEPAD_BUTTON_BACK);
    EXPECT_EQ(YSE::System().isMuted(), muted);

    // The pull takes the ship into the walls until its lives are gone.
    ASSERT_TRUE(framesUntil([] { return activeScene() == 2; }, 5000))
        << "the lives did not run out; lives left " << playerShip->lives;
    ASSERT_NE(gameOver().newEntryIndex, -1) << "an empty table places every score";

    // Name: up twice gives B, A moves on, up gives A, the stick moves on, down gives Z, B moves
    // back and up makes the A a B: BBZ.
    const int finalScore = score;
    press(GLFW_GAMEPAD_BUTTON_DPAD_UP);
    press(GLFW_GAMEPAD_BUTTON_DPAD_UP);
    press(GLFW_GAMEPAD_BUTTON_A);
    press(GLFW_GAMEPAD_BUTTON_DPAD_UP);
    stick(0.9f, 0.0f);
    frame();
    stick(0.0f, 0.0f);
    frame();
    press(GLFW_GAMEPAD_BUTTON_DPAD_DOWN);
    press(GLFW_GAMEPAD_BUTTON_B);
    press(GLFW_GAMEPAD_BUTTON_DPAD_UP);
    EXPECT_EQ(gameOver().entries[gameOver().newEntryIndex].name, "BBZ");
    press(GLFW_GAMEPAD_BUTTON_START);
    ASSERT_EQ(activeScene(), 0) << "Start did not submit the name";
    const std::string saved = ScratchTree::readFile(tree.assets() / "scores.txt");
    EXPECT_NE(saved.find("BBZ " + std::to_string(finalScore)), std::string::npos) << saved;

    // The table: chosen and pressed on the title, left with any button.
    press(GLFW_GAMEPAD_BUTTON_DPAD_DOWN);
    press(GLFW_GAMEPAD_BUTTON_A);
    ASSERT_EQ(activeScene(), 4) << "A did not open the high-score table";
    press(GLFW_GAMEPAD_BUTTON_Y);
    EXPECT_EQ(activeScene(), 0) << "a button did not leave the table";
}

// Unplugged while turning, the pad lets go of the key; a second pad plugged in meanwhile plays.
TEST_F(PadGame, APadUnpluggedMidTurnLetsGoAndAnotherPlays) {
    plugIn(jid);
    frame();
    press(GLFW_GAMEPAD_BUTTON_A);
    ASSERT_EQ(activeScene(), 1);
    padStates[jid].buttons[GLFW_GAMEPAD_BUTTON_DPAD_LEFT] = GLFW_PRESS;
    frame();
    ASSERT_TRUE(VirtualKeys::isHeld(GLFW_KEY_LEFT));
    plugged[jid] = false;
    frame();
    EXPECT_FALSE(VirtualKeys::isHeld(GLFW_KEY_LEFT));
    const float heading = playerShip->heading;
    frames(3);
    EXPECT_EQ(playerShip->heading, heading) << "the ship still turns";

    plugIn(0);
    padStates[0].buttons[GLFW_GAMEPAD_BUTTON_DPAD_RIGHT] = GLFW_PRESS;
    frame();
    EXPECT_FLOAT_EQ(playerShip->heading, heading - playerShip->turnRate);
}
