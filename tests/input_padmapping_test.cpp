/*
 * Checks how gamepad states turn into held keys. Two table tests call the static steps alone:
 * PadMapping::controls reduces one pad to a set of control bits, and PadMapping::keys turns such
 * bits into the keys of a given screen. The fixture tests call apply once per simulated frame with
 * a list of pads and a screen, then read the outcome both as keys held in VirtualKeys and as the
 * order of presses and releases in the log. The mapping remembers earlier frames, so the order of
 * the apply calls within a test matters.
 */
#include "keylogtest.h"

#include "app/registry.h"
#include "input/padmapping.h"
#include "input/virtualkeys.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

using Log = KeyEventLog;

// Comparisons with NaN are false, so the tables can expect such an axis to count as at rest, while
// an infinite one counts as fully deflected.
const float notANumber = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// Each entry indexes the button array directly, so it must be a GLFW gamepad button number. The
// axes keep their PadState defaults, which the "at rest" case expects to yield no control,
// triggers included.
PadState padWith(std::initializer_list<int> buttons) {
    PadState pad;
    pad.connected = true;
    for (int button : buttons)
        pad.buttons[button] = GLFW_PRESS;
    return pad;
}

PadState padWithAxis(int axis, float value) {
    PadState pad = padWith({});
    pad.axes[axis] = value;
    return pad;
}

// The pads are played on the screen each case names; the keys they hold reach a logging scene.
class PadMappingTest : public KeyLogTest {
  protected:
    // GoogleTest builds a new fixture for each test, so no held key or remembered control in the
    // mapping carries over from one test to the next.
    PadMapping mapping;
};

constexpr int leftKey = GLFW_KEY_LEFT, rightKey = GLFW_KEY_RIGHT, upKey = GLFW_KEY_UP;

} // namespace

// The stick cases bracket the dead zone: -0.24 gives nothing and -0.26 gives left. Triggers rest
// at -1 rather than 0, so a trigger axis at 0.0 is already half pulled and counts.
TEST(PadControls, SticksTriggersAndButtonsWithBadValues) {
    struct Case {
        const char* what;
        PadState pad;
        unsigned expected;
    } cases[] = {
        {"at rest", padWith({}), 0},
        {"stick inside the dead zone", padWithAxis(GLFW_GAMEPAD_AXIS_LEFT_X, -0.24f), 0},
        {"stick left", padWithAxis(GLFW_GAMEPAD_AXIS_LEFT_X, -0.26f), PadMapping::left},
        {"stick right", padWithAxis(GLFW_GAMEPAD_AXIS_LEFT_X, 0.8f), PadMapping::right},
        {"stick up", padWithAxis(GLFW_GAMEPAD_AXIS_LEFT_Y, -0.5f), PadMapping::up},
        {"stick down", padWithAxis(GLFW_GAMEPAD_AXIS_LEFT_Y, 0.5f), PadMapping::down},
        {"stick beyond its range", padWithAxis(GLFW_GAMEPAD_AXIS_LEFT_X, 7.0f), PadMapping::right},
        {"stick at minus infinity", padWithAxis(GLFW_GAMEPAD_AXIS_LEFT_X, -inf), PadMapping::left},
        {"stick not a number", padWithAxis(GLFW_GAMEPAD_AXIS_LEFT_X, notANumber), 0},
        {"right stick moves nothing", padWithAxis(GLFW_GAMEPAD_AXIS_RIGHT_X, -1.0f), 0},
        {"trigger at rest", padWithAxis(GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER, -1.0f), 0},
        {"trigger pulled", padWithAxis(GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER, 0.0f),
         PadMapping::rightTrigger},
        {"trigger not a number", padWithAxis(GLFW_GAMEPAD_AXIS_RIGHT_TRIGGER, notANumber), 0},
        {"trigger at infinity", padWithAxis(GLFW_GAMEPAD_AXIS_LEFT_TRIGGER, inf),
         PadMapping::leftTrigger},
        {"D-pad left and A", padWith({GLFW_GAMEPAD_BUTTON_DPAD_LEFT, GLFW_GAMEPAD_BUTTON_A}),
         PadMapping::left | PadMapping::a},
        {"Start and Back", padWith({GLFW_GAMEPAD_BUTTON_START, GLFW_GAMEPAD_BUTTON_BACK}),
         PadMapping::start | PadMapping::back},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PadMapping::controls(c.pad), c.expected) << c.what;

    // Both axes are outside the dead zone, yet only one direction may come out: 0.6 across beats
    // 0.4 up, so the result is left alone and not left with up.
    PadState diagonal = padWith({});
    diagonal.axes[GLFW_GAMEPAD_AXIS_LEFT_X] = -0.6f;
    diagonal.axes[GLFW_GAMEPAD_AXIS_LEFT_Y] = -0.4f;
    EXPECT_EQ(PadMapping::controls(diagonal), PadMapping::left) << "the larger axis leads";
}

// The same control means different keys by screen: A is Up when flying, Enter when choosing and
// Right when naming. An empty list marks controls that have no key on that screen.
TEST(PadControls, EachScreenHasItsKeys) {
    struct Case {
        unsigned controls;
        PadMapping::Screen screen;
        std::vector<int> keys;
    } cases[] = {
        {PadMapping::left, PadMapping::flying, {leftKey}},
        {PadMapping::right, PadMapping::flying, {rightKey}},
        {PadMapping::a, PadMapping::flying, {upKey}},
        {PadMapping::rightTrigger, PadMapping::flying, {upKey}},
        {PadMapping::start, PadMapping::flying, {GLFW_KEY_P}},
        {PadMapping::back, PadMapping::flying, {GLFW_KEY_M}},
        {PadMapping::up | PadMapping::b, PadMapping::flying, {}},
        {PadMapping::down, PadMapping::choosing, {GLFW_KEY_DOWN}},
        {PadMapping::a, PadMapping::choosing, {GLFW_KEY_ENTER}},
        {PadMapping::back, PadMapping::choosing, {GLFW_KEY_M}},
        {PadMapping::back, PadMapping::naming, {}},
        {PadMapping::up, PadMapping::naming, {upKey}},
        {PadMapping::a, PadMapping::naming, {rightKey}},
        {PadMapping::b, PadMapping::naming, {leftKey}},
        {PadMapping::start, PadMapping::naming, {GLFW_KEY_ENTER}},
        {PadMapping::x, PadMapping::leaving, {GLFW_KEY_ENTER}},
        {PadMapping::leftBumper, PadMapping::leaving, {GLFW_KEY_ENTER}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PadMapping::keys(c.controls, c.screen), c.keys)
            << "controls " << c.controls << " on screen " << c.screen;
}

TEST_F(PadMappingTest, AStickTurnsAndLettingGoReleases) {
    mapping.apply({padWithAxis(GLFW_GAMEPAD_AXIS_LEFT_X, -0.9f)}, PadMapping::flying);
    EXPECT_TRUE(VirtualKeys::isHeld(leftKey));
    // Repeating the same state must not press the key again; the log below allows one press and
    // one release. The 0.1 that follows is inside the dead zone and so counts as letting go.
    mapping.apply({padWithAxis(GLFW_GAMEPAD_AXIS_LEFT_X, -0.9f)}, PadMapping::flying);
    mapping.apply({padWithAxis(GLFW_GAMEPAD_AXIS_LEFT_X, 0.1f)}, PadMapping::flying);
    EXPECT_FALSE(VirtualKeys::isHeld(leftKey));
    EXPECT_EQ(log, (Log{"263+", "263-"}));
}

TEST_F(PadMappingTest, APadThatGoesAwayLetsGoOfWhatItHeld) {
    const PadState thrusting = padWith({GLFW_GAMEPAD_BUTTON_A});
    // The A button stays pressed in this copy, so the key can only be released because connected
    // is false. The empty list covers a pad that is missing altogether.
    PadState unplugged = thrusting;
    unplugged.connected = false;
    for (const std::vector<PadState>& gone :
         {std::vector<PadState>{unplugged}, std::vector<PadState>{}}) {
        mapping.apply({thrusting}, PadMapping::flying);
        EXPECT_TRUE(VirtualKeys::isHeld(upKey));
        mapping.apply(gone, PadMapping::flying);
        EXPECT_FALSE(VirtualKeys::isHeld(upKey));
    }
}

TEST_F(PadMappingTest, EitherOfTwoPadsPlays) {
    const PadState turning = padWith({GLFW_GAMEPAD_BUTTON_DPAD_LEFT});
    const PadState thrusting = padWith({GLFW_GAMEPAD_BUTTON_A});
    const PadState idle = padWith({});
    mapping.apply({turning, thrusting}, PadMapping::flying);
    EXPECT_TRUE(VirtualKeys::isHeld(leftKey));
    EXPECT_TRUE(VirtualKeys::isHeld(upKey));
    // Both on the same key: it stays held until the last lets go.
    mapping.apply({turning, turning}, PadMapping::flying);
    mapping.apply({idle, turning}, PadMapping::flying);
    EXPECT_TRUE(VirtualKeys::isHeld(leftKey));
    // The second pad is now absent instead of idle, which must release the key just the same. Left
    // is logged only once as pressed and once as released, although two pads held it.
    mapping.apply({idle}, PadMapping::flying);
    EXPECT_FALSE(VirtualKeys::isHeld(leftKey));
    EXPECT_EQ(log, (Log{"263+", "265+", "265-", "263-"}));
}

TEST_F(PadMappingTest, AButtonHeldIntoANewScreenWaitsToBeLetGo) {
    const PadState pressingA = padWith({GLFW_GAMEPAD_BUTTON_A});
    mapping.apply({pressingA}, PadMapping::choosing);
    EXPECT_TRUE(VirtualKeys::isHeld(GLFW_KEY_ENTER));
    // A control first pressed on the new screen's first frame counts at once.
    const PadState turningToo = padWith({GLFW_GAMEPAD_BUTTON_A, GLFW_GAMEPAD_BUTTON_DPAD_LEFT});
    // Enter is released on the screen change, before Left is pressed. A is still down from the old
    // screen, so it gives no Up here, nor on the next frame.
    mapping.apply({turningToo}, PadMapping::flying);
    EXPECT_TRUE(VirtualKeys::isHeld(leftKey));
    mapping.apply({pressingA}, PadMapping::flying);
    EXPECT_FALSE(VirtualKeys::isHeld(upKey)) << "the A that chose must not also thrust";
    // One frame with A up ends the wait, so the next press of A thrusts.
    mapping.apply({padWith({})}, PadMapping::flying);
    mapping.apply({pressingA}, PadMapping::flying);
    EXPECT_TRUE(VirtualKeys::isHeld(upKey));
    EXPECT_EQ(log, (Log{"257+", "257-", "263+", "263-", "265+"}));
}

// Hundreds of frames of pads appearing, vanishing and reporting any value at all: every key is
// let go once they are all at rest.
TEST_F(PadMappingTest, GarbageFromManyPadsLeavesNoKeyStuck) {
    const float values[] = {notANumber, inf, -inf, 1e30f, -1e30f, 0.3f, -0.3f, 0.0f, 1.0f, -1.0f};
    const PadMapping::Screen screens[] = {PadMapping::flying, PadMapping::choosing,
                                          PadMapping::naming, PadMapping::leaving};
    // A fixed seed repeats the same sequence on a given C library, so a failure can be reproduced.
    std::srand(7);
    for (int frame = 0; frame < 500; ++frame) {
        // Between 0 and 16 pads, drawn anew each frame, so a pad holding a key often disappears on
        // the next one.
        std::vector<PadState> pads(static_cast<size_t>(std::rand() % 17));
        for (PadState& pad : pads) {
            pad.connected = std::rand() % 4 != 0;
            for (unsigned char& button : pad.buttons)
                button = static_cast<unsigned char>(std::rand() % 3 == 0 ? std::rand() : 0);
            for (float& axis : pad.axes)
                axis = values[std::rand() % 10];
        }
        // The screen changes every 50 frames: 0 to 49 fly, 50 to 99 choose, and frame 200 flies
        // again. The last frames choose, so the resting call below is a screen change too.
        mapping.apply(pads, screens[frame / 50 % 4]);
    }
    mapping.apply({padWith({}), padWith({})}, PadMapping::flying);
    for (int key = 0; key <= GLFW_KEY_LAST; ++key)
        EXPECT_FALSE(VirtualKeys::isHeld(key)) << "key " << key << " stuck";
    // Equal counts show that each press was matched by a release, and the lower bound keeps the
    // test from passing when hardly any key was pressed.
    int presses = 0, releases = 0;
    for (const std::string& event : log)
        (event.back() == '+' ? presses : releases)++;
    EXPECT_EQ(presses, releases);
    EXPECT_GT(presses, 100);
}
