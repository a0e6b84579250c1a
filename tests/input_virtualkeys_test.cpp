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
    VirtualKeys::setHeld(pad, left, true);
    VirtualKeys::setHeld(pad, left, false);
    VirtualKeys::setHeld(pad, left, false);
    EXPECT_FALSE(VirtualKeys::isHeld(left));
    EXPECT_EQ(VirtualKeys::pollKey(nullptr, left), GLFW_RELEASE);
    EXPECT_EQ(log, (Log{"263+", "263-"}));
}

TEST_F(VirtualKeysTest, KeyHeldByTwoSourcesChangesOnlyWithTheFirstAndTheLast) {
    VirtualKeys::setHeld(touch, left, true);
    VirtualKeys::setHeld(pad, left, true);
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
