/*
 * Checks that key presses from the keyboard callback, touch and pad merge into one stream of
 * events and one polled state per key. The tests feed keys in through setHeld, tap or keyCallback,
 * then compare the event log, where + after a key code is a press, - a release and r a repeat. A
 * press stays latched for pollKey until stepTaken ends the step, so the order of those two calls
 * decides what a test reads.
 */
#include "keylogtest.h"

#include "app/registry.h"
#include "app/source.h"
#include "input/virtualkeys.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Log = KeyEventLog;

class VirtualKeysTest : public KeyLogTest {
  protected:
    static void keyboard(int key, int action) { keyCallback(nullptr, key, 0, action, 0); }
};

constexpr auto touch = VirtualKeys::touch;
constexpr auto pad = VirtualKeys::pad;
constexpr int left = GLFW_KEY_LEFT;

} // namespace

TEST_F(VirtualKeysTest, SourceHoldsAndLetsGoAsPressAndRelease) {
    VirtualKeys::setHeld(pad, left, true);
    EXPECT_TRUE(VirtualKeys::isHeld(left));
    EXPECT_EQ(VirtualKeys::pollKey(nullptr, left), GLFW_PRESS);
    // Holding a held key again and letting go of a free one add nothing: the four setHeld calls
    // leave just 263+ and 263-, 263 being GLFW_KEY_LEFT.
    VirtualKeys::setHeld(pad, left, true);
    VirtualKeys::setHeld(pad, left, false);
    VirtualKeys::setHeld(pad, left, false);
    EXPECT_FALSE(VirtualKeys::isHeld(left));
    // The press stays latched for the step that has not come yet.
    VirtualKeys::stepTaken();
    EXPECT_EQ(VirtualKeys::pollKey(nullptr, left), GLFW_RELEASE);
    EXPECT_EQ(log, (Log{"263+", "263-"}));
}

TEST_F(VirtualKeysTest, KeyHeldByTwoSourcesChangesOnlyWithTheFirstAndTheLast) {
    VirtualKeys::setHeld(touch, left, true);
    VirtualKeys::setHeld(pad, left, true);
    // The pad still holds the key, so this logs nothing; the release comes when the pad lets go
    // too.
    VirtualKeys::setHeld(touch, left, false);
    EXPECT_TRUE(VirtualKeys::isHeld(left));
    VirtualKeys::setHeld(pad, left, false);
    EXPECT_EQ(log, (Log{"263+", "263-"}));
}

TEST_F(VirtualKeysTest, KeyboardAndASourceShareAKey) {
    keyboard(left, GLFW_PRESS);
    VirtualKeys::setHeld(pad, left, true);
    keyboard(left, GLFW_REPEAT);
    keyboard(left, GLFW_RELEASE);
    EXPECT_TRUE(VirtualKeys::isHeld(left));
    VirtualKeys::setHeld(pad, left, false);
    VirtualKeys::setHeld(pad, left, true);
    // Here the pad came first, so neither this press nor the pad's release reaches the log; the
    // keyboard's release is the last one and gives the second 263-.
    keyboard(left, GLFW_PRESS);
    VirtualKeys::setHeld(pad, left, false);
    keyboard(left, GLFW_RELEASE);
    EXPECT_EQ(log, (Log{"263+", "263r", "263-", "263+", "263-"}));
}

TEST_F(VirtualKeysTest, TapPressesAndReleasesAndReleaseAllLetsGoOfOneSource) {
    VirtualKeys::tap(touch, GLFW_KEY_P);
    VirtualKeys::setHeld(pad, GLFW_KEY_UP, true);
    VirtualKeys::setHeld(pad, left, true);
    VirtualKeys::setHeld(touch, GLFW_KEY_RIGHT, true);
    VirtualKeys::releaseAll(pad);
    EXPECT_FALSE(VirtualKeys::isHeld(GLFW_KEY_UP));
    EXPECT_FALSE(VirtualKeys::isHeld(left));
    EXPECT_TRUE(VirtualKeys::isHeld(GLFW_KEY_RIGHT));
    // The pad pressed 265 before 263, yet 263 is released first, so releases need not follow the
    // order of pressing. 262 is held by touch and gets no release.
    EXPECT_EQ(log, (Log{"80+", "80-", "265+", "263+", "262+", "263-", "265-"}));
}

TEST_F(VirtualKeysTest, LastUsedFollowsTheLatestPress) {
    EXPECT_EQ(VirtualKeys::lastUsed(), VirtualKeys::keyboard);
    VirtualKeys::setHeld(touch, left, true);
    EXPECT_EQ(VirtualKeys::lastUsed(), VirtualKeys::touch);
    VirtualKeys::setHeld(pad, GLFW_KEY_UP, true);
    EXPECT_EQ(VirtualKeys::lastUsed(), VirtualKeys::pad);
    // Letting go is no sign of a hand.
    VirtualKeys::setHeld(touch, left, false);
    EXPECT_EQ(VirtualKeys::lastUsed(), VirtualKeys::pad);
    keyboard(GLFW_KEY_A, GLFW_PRESS);
    EXPECT_EQ(VirtualKeys::lastUsed(), VirtualKeys::keyboard);
}

namespace {

// A press by each source, as the step sees it.
struct Press {
    const char* name;
    void (*press)(int key);
    void (*release)(int key);
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Press;
// failures then show the source's name.
void PrintTo(const Press& p, std::ostream* os) {
    *os << p.name;
}

void keyboardPress(int key) {
    keyCallback(nullptr, key, 0, GLFW_PRESS, 0);
}
void keyboardRelease(int key) {
    keyCallback(nullptr, key, 0, GLFW_RELEASE, 0);
}

class LatchedPresses : public KeyLogTest, public testing::WithParamInterface<Press> {};

} // namespace

// A press let go of before any step came still counts at the next step, and only there.
TEST_P(LatchedPresses, ShortPressCountsAtTheNextStep) {
    GetParam().press(left);
    GetParam().release(left);
    EXPECT_EQ(VirtualKeys::pollKey(nullptr, left), GLFW_PRESS);
    // Polled twice on purpose: reading must not use up the latch, which lasts until stepTaken.
    EXPECT_EQ(VirtualKeys::pollKey(nullptr, left), GLFW_PRESS);
    VirtualKeys::stepTaken();
    EXPECT_EQ(VirtualKeys::pollKey(nullptr, left), GLFW_RELEASE);
    EXPECT_EQ(VirtualKeys::pollKey(nullptr, GLFW_KEY_RIGHT), GLFW_RELEASE);
}

// A held key reads as held at every step, and let go of as soon as a step has seen the release.
// (The keyboard's held state is GLFW's own, polled from the window.)
TEST_F(VirtualKeysTest, HeldKeyReadsAtEveryStepAndLetsGo) {
    for (VirtualKeys::Source source : {touch, pad}) {
        VirtualKeys::setHeld(source, left, true);
        for (int step = 0; step < 3; step++) {
            EXPECT_EQ(VirtualKeys::pollKey(nullptr, left), GLFW_PRESS) << source << step;
            VirtualKeys::stepTaken();
        }
        VirtualKeys::setHeld(source, left, false);
        // No stepTaken is needed before this poll: the one that ended the last loop round already
        // cleared the latch, so the release shows at once and the next source starts clean.
        EXPECT_EQ(VirtualKeys::pollKey(nullptr, left), GLFW_RELEASE) << source;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sources, LatchedPresses,
    testing::Values(Press{"keyboard", keyboardPress, keyboardRelease},
                    Press{"touch", [](int key) { VirtualKeys::setHeld(touch, key, true); },
                          [](int key) { VirtualKeys::setHeld(touch, key, false); }},
                    Press{"pad", [](int key) { VirtualKeys::setHeld(pad, key, true); },
                          [](int key) { VirtualKeys::setHeld(pad, key, false); }}),
    [](const testing::TestParamInfo<Press>& info) { return std::string(info.param.name); });
