/*
 * Checks how a Button answers mouse events and how a cursor position in the window becomes the
 * point the button is tested against. The table and sequence tests call onMouseAt directly with
 * points in the units of the button's position and scale, so they need no window. CursorTest
 * follows the whole path instead: a cursor moved on the test window goes through cursorToNdc, and
 * onMouse carries it through guiCamera to the button. The CursorMapping tests give the window and
 * framebuffer sizes by hand, which covers scaled displays and windows without any area.
 */
#include "gltest.h"

#include "app/globals.h"
#include "render/button.h"
#include "render/camera.h"
#include "render/texture.h"

#include <GLFW/glfw3.h>

namespace {

// One mouse event at (px, py) and what must follow from it. pressedAfter holds for a button that
// was not pressed before the event; the test works out the other starting state itself.
struct ClickCase {
    const char* name;
    float px, py;
    int button;
    int action;
    bool runs;
    bool pressedAfter;
};

// The start button of the title screen: centre (0, 0), 4 x 1 units.
class ButtonTable : public testing::TestWithParam<ClickCase> {};

// Made-up addresses that are only compared, never followed: the buttons here are not drawn, which
// is also why their shader may be null.
Texture* const normal = reinterpret_cast<Texture*>(0x10);
Texture* const pressedTexture = reinterpret_cast<Texture*>(0x20);

} // namespace

TEST_P(ButtonTable, ReactsAsTheTableSays) {
    const ClickCase& c = GetParam();
    // Each event is tried on a released and on an already pressed button, since the event alone
    // does not settle the state afterwards.
    for (bool startPressed : {false, true}) {
        Button button(glm::vec3(0, 0, -2), nullptr, normal, pressedTexture);
        button.scale = glm::vec2(4.0f, 1.0f);
        if (startPressed) {
            // The flag and the texture are set together, because the checks below expect the two
            // to agree at all times.
            button.pressed = true;
            button.texture = pressedTexture;
        }
        int clicks = 0;
        button.clickAction = [&] { clicks++; };
        button.onMouseAt(c.px, c.py, c.button, c.action);
        EXPECT_EQ(clicks, c.runs ? 1 : 0);
        // A release clears the pressed state wherever it happens and whichever mouse button it
        // comes from, while a press or repeat can only set it. LeftPressOutside thus leaves a
        // pressed button pressed, and RightReleaseInside clears it without running the action.
        bool expectPressed = c.action == GLFW_RELEASE ? false : (c.pressedAfter || startPressed);
        EXPECT_EQ(button.pressed, expectPressed);
        EXPECT_EQ(button.texture, expectPressed ? pressedTexture : normal);
    }
}

// The box reaches from -2 to 2 across and from -0.5 to 0.5 up, and its edges do not belong to it:
// a release at x = 1.9 runs the action, one at x = 2.0 does not. The names become part of the test
// names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Events, ButtonTable,
    testing::Values(ClickCase{"LeftReleaseInside", 1.9f, 0.4f, 0, GLFW_RELEASE, true, false},
                    ClickCase{"RightReleaseInside", 0, 0, 1, GLFW_RELEASE, false, false},
                    ClickCase{"LeftPressInside", -1.9f, -0.4f, 0, GLFW_PRESS, false, true},
                    ClickCase{"RightPressInside", 0, 0, 1, GLFW_PRESS, false, false},
                    ClickCase{"RepeatInside", 0, 0, 0, GLFW_REPEAT, false, false},
                    ClickCase{"LeftReleaseOutside", 3, 0, 0, GLFW_RELEASE, false, false},
                    ClickCase{"LeftPressOutside", 0, 0.6f, 0, GLFW_PRESS, false, false},
                    ClickCase{"ReleaseOnRightEdge", 2.0f, 0, 0, GLFW_RELEASE, false, false},
                    ClickCase{"ReleaseOnTopEdge", 0, 0.5f, 0, GLFW_RELEASE, false, false},
                    ClickCase{"PressOnLeftEdge", -2.0f, 0, 0, GLFW_PRESS, false, false}),
    [](const testing::TestParamInfo<ClickCase>& info) { return info.param.name; });

// The place of the release alone decides whether the action runs. x = 5 lies outside the half
// width of 2, so the first pair runs nothing but still brings the normal texture back; in the
// second pair the press misses and the release at the centre counts.
TEST(ButtonSequence, PressInsideReleaseOutsideRunsNothingAndTheOtherWayRound) {
    Button button(glm::vec3(0, 0, -2), nullptr, normal, pressedTexture);
    button.scale = glm::vec2(4.0f, 1.0f);
    int clicks = 0;
    button.clickAction = [&] { clicks++; };
    button.onMouseAt(0, 0, 0, GLFW_PRESS);
    button.onMouseAt(5, 0, 0, GLFW_RELEASE);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button.texture, normal);
    button.onMouseAt(5, 0, 0, GLFW_PRESS);
    button.onMouseAt(0, 0, 0, GLFW_RELEASE);
    EXPECT_EQ(clicks, 1);
}

// No clickAction is assigned here, so the release at the centre meets whatever the constructor
// left there and must get through it.
TEST(ButtonSequence, NewButtonDoesNothingOnClick) {
    Button button(glm::vec3(0, 0, -2), nullptr, normal, pressedTexture);
    button.onMouseAt(0, 0, 0, GLFW_RELEASE);
    EXPECT_EQ(button.normalTexture, normal);
    EXPECT_EQ(button.pressedTexture, pressedTexture);
    EXPECT_FALSE(button.pressed);
}

using CursorTest = GLTest;

TEST_F(CursorTest, CursorMapsThroughTheGuiCamera) {
    struct Spot {
        double cx, cy;
        glm::vec2 ndc;
    };
    // Window coordinates start at the top left with y growing downwards, normalized ones run from
    // -1 to 1 with y growing upwards. The window's corner (0, 0) is therefore (-1, 1).
    const Spot spots[] = {{width / 2.0, height / 2.0, {0, 0}},
                          {0, 0, {-1, 1}},
                          {width, height, {1, -1}},
                          {width / 4.0, height / 4.0, {-0.5f, 0.5f}}};
    for (const Spot& spot : spots) {
        moveCursor(spot.cx, spot.cy);
        glm::vec2 ndc = cursorToNdc();
        EXPECT_NEAR(ndc.x, spot.ndc.x, 1e-5f) << spot.cx;
        EXPECT_NEAR(ndc.y, spot.ndc.y, 1e-5f) << spot.cy;
    }

    // The high-scores button of the title screen: centre (0, -1), 6 x 0.8 units. A point at
    // guiCamera (2, -1.2) lies inside it, (0, 0) does not.
    Button button(glm::vec3(0, -1, -2), nullptr, normal, pressedTexture);
    button.scale = glm::vec2(6.0f, 0.8f);
    int clicks = 0;
    button.clickAction = [&] { clicks++; };
    // Goes backwards from guiCamera units to the window: x = 2 of 20 units is 0.6 of the width,
    // and y = -1.2 of 10 units is 0.62 of the height counted from the top.
    moveCursor((2.0 / 20.0 + 0.5) * width, (0.5 + 1.2 / 10.0) * height);
    button.onMouse(guiCamera, 0, GLFW_RELEASE);
    EXPECT_EQ(clicks, 1);
    // The middle of the window is y = 0, above the button's top edge at -0.6, so the count must
    // stay at 1.
    moveCursor(width / 2.0, height / 2.0);
    button.onMouse(guiCamera, 0, GLFW_RELEASE);
    EXPECT_EQ(clicks, 1);
}

namespace {

struct MappingCase {
    const char* name;
    double cx, cy;
    glm::ivec2 windowSize;
    glm::ivec2 framebufferSize;
    glm::vec2 ndc;
};

// GoogleTest finds this through the type's namespace and prints the case's name in place of its
// raw bytes.
void PrintTo(const MappingCase& c, std::ostream* os) {
    *os << c.name;
}

class CursorMapping : public testing::TestWithParam<MappingCase> {};

} // namespace

TEST_P(CursorMapping, CursorGoesThroughTheWindowSizeIntoFramebufferPixels) {
    const MappingCase& c = GetParam();
    glm::vec2 ndc = cursorToNdc(c.cx, c.cy, c.windowSize, c.framebufferSize);
    EXPECT_NEAR(ndc.x, c.ndc.x, 1e-5f);
    EXPECT_NEAR(ndc.y, c.ndc.y, 1e-5f);
}

// Under DoubleScaleQuarter the cursor at 240 of 960 is framebuffer pixel 480 of 1920, which gives
// -0.5. The odd sizes pin the whole-number halving of the framebuffer: half of 1367 counts as 683
// and half of 749 as 374, so x = 683 comes out near -0.0015 and y = 374.5 near -0.0013, not 0.
INSTANTIATE_TEST_SUITE_P(
    Sizes, CursorMapping,
    testing::Values(
        MappingCase{"EqualSizesCentre", 960, 540, {1920, 1080}, {1920, 1080}, {0, 0}},
        MappingCase{"EqualSizesCorner", 0, 0, {1366, 768}, {1366, 768}, {-1, 1}},
        MappingCase{
            "EqualOddSizesKeepTheTruncatedHalf",
            683,
            374.5,
            {1367, 749},
            {1367, 749},
            {(683.0f + 683.0f) * 2.0f / 1367.0f - 2.0f, -(374.5f - 374.0f) * 2.0f / 749.0f}},
        MappingCase{"DoubleScaleCentre", 480, 270, {960, 540}, {1920, 1080}, {0, 0}},
        MappingCase{"DoubleScaleQuarter", 240, 135, {960, 540}, {1920, 1080}, {-0.5f, 0.5f}},
        MappingCase{"DoubleScaleFarCorner", 960, 540, {960, 540}, {1920, 1080}, {1, -1}},
        MappingCase{"HalfScaleQuarter", 480, 270, {1920, 1080}, {960, 540}, {-0.5f, 0.5f}}),
    [](const testing::TestParamInfo<MappingCase>& info) { return info.param.name; });

// A minimised window has no framebuffer (and under some window systems no size either): a stray
// release then must not press START, which sits at the centre of the picture.
TEST(CursorMappingWithoutArea, NoButtonReacts) {
    // Pairs of window size and framebuffer size. The last one has a width but no height, so a
    // check of the width alone would not be enough.
    const glm::ivec2 sizes[][2] = {{{1920, 1080}, {0, 0}},
                                   {{0, 0}, {0, 0}},
                                   {{0, 0}, {1920, 1080}},
                                   {{1920, 1080}, {1920, 0}}};
    for (const auto& size : sizes) {
        glm::vec2 ndc = cursorToNdc(960, 540, size[0], size[1]);
        for (glm::vec3 centre : {glm::vec3(0, 0, -2), glm::vec3(0, -1, -2)}) {
            Button button(centre, nullptr, normal, pressedTexture);
            // Boxes 6 units wide and 1 high around both centres cover y from -1.5 to 0.5 between
            // them, so a point falling back to (0, 0) would be caught.
            button.scale = glm::vec2(6.0f, 1.0f);
            int clicks = 0;
            button.clickAction = [&] { clicks++; };
            // guiCamera carries normalized device coordinates to 10 x and 5 y.
            button.onMouseAt(10.0f * ndc.x, 5.0f * ndc.y, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);
            EXPECT_EQ(clicks, 0) << size[0].x << "x" << size[0].y << " window, " << size[1].x << "x"
                                 << size[1].y << " framebuffer";
        }
    }
}
