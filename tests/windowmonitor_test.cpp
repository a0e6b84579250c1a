/*
 * Checks two decisions of fullscreen switching as tables of plain values, with no window opened:
 * which monitor holds the largest part of a window, and which key events ask for a switch.
 * Rectangles are given as position, then size.
 */
#include "app/fullscreenswitch.h"
#include "app/windowmonitor.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

namespace {

struct OverlapCase {
    const char* name;
    glm::ivec4 window;
    // Index into monitors, or -1 when the window shares no area with either of them.
    int monitor;
};

// Two monitors side by side, the right one smaller and lower.
const std::vector<glm::ivec4> monitors = {{0, 0, 1920, 1080}, {1920, 200, 1366, 768}};

class MonitorTable : public testing::TestWithParam<OverlapCase> {};

} // namespace

TEST_P(MonitorTable, TheMonitorHoldingMostOfTheWindowWins) {
    EXPECT_EQ(mostOverlapped(monitors, GetParam().window), GetParam().monitor);
}

// The windows across the border lie within both monitors' heights, so the widths decide: from x =
// 1500, 420 columns fall on the first and 380 on the second; from 1700 it is 220 against 580. The
// window above the second monitor ends at y = 200, just where that monitor begins, and a shared
// edge is no overlap.
INSTANTIATE_TEST_SUITE_P(
    Windows, MonitorTable,
    testing::Values(OverlapCase{"Inside the first", {100, 100, 800, 600}, 0},
                    OverlapCase{"Inside the second", {2000, 300, 800, 600}, 1},
                    OverlapCase{"Mostly on the first", {1500, 300, 800, 600}, 0},
                    OverlapCase{"Mostly on the second", {1700, 300, 800, 600}, 1},
                    OverlapCase{"Larger than both", {-100, -100, 4000, 2000}, 0},
                    OverlapCase{"In the empty corner above the second", {2000, 0, 300, 200}, -1},
                    OverlapCase{"Off every monitor", {-900, -900, 800, 600}, -1},
                    OverlapCase{"Of no size", {100, 100, 0, 0}, -1}),
    [](const testing::TestParamInfo<OverlapCase>& info) {
        // Test names may hold only letters, digits and underscores, so the spaces of the case
        // names are replaced.
        std::string name = info.param.name;
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST(FullscreenKeys, F11OrAltEnterPressedSwitch) {
    struct Key {
        int key, action, mods;
        bool switches;
    };
    // Extra modifiers do not block a switch, but Enter needs Alt. Repeats must not count, or
    // holding F11 would flip the window back and forth.
    const Key keys[] = {
        {GLFW_KEY_F11, GLFW_PRESS, 0, true},
        {GLFW_KEY_F11, GLFW_PRESS, GLFW_MOD_SHIFT, true},
        {GLFW_KEY_F11, GLFW_RELEASE, 0, false},
        {GLFW_KEY_F11, GLFW_REPEAT, 0, false},
        {GLFW_KEY_ENTER, GLFW_PRESS, GLFW_MOD_ALT, true},
        {GLFW_KEY_ENTER, GLFW_PRESS, GLFW_MOD_ALT | GLFW_MOD_CONTROL, true},
        {GLFW_KEY_ENTER, GLFW_PRESS, 0, false},
        {GLFW_KEY_ENTER, GLFW_RELEASE, GLFW_MOD_ALT, false},
        {GLFW_KEY_KP_ENTER, GLFW_PRESS, GLFW_MOD_ALT, false},
        {GLFW_KEY_F10, GLFW_PRESS, 0, false},
        {GLFW_KEY_LEFT_ALT, GLFW_PRESS, GLFW_MOD_ALT, false},
    };
    for (const Key& k : keys)
        EXPECT_EQ(FullscreenSwitch::isSwitchKey(k.key, k.action, k.mods), k.switches)
            << "key " << k.key << " action " << k.action << " mods " << k.mods;
}
