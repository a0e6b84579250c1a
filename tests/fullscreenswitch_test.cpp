// Leaving fullscreen asks for the maximised state the window had before, under a real window
// manager. Openbox brings such a window back maximised by itself, so the request is seen where
// the switch makes it.

#include "app/fullscreenswitch.h"
#include "desktop.h"
#include "gameprocess.h"
#include "gldriver.h"

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace std::chrono_literals;

namespace {

std::vector<GLFWwindow*> maximiseRequests;

void recordMaximise(GLFWwindow* window) {
    maximiseRequests.push_back(window);
}

// Polls the window system until `done` or the time is up.
bool pollUntil(const std::function<bool()>& done) {
    return waitUntil(
        [&] {
            glfwPollEvents();
            return done();
        },
        10s);
}

struct SwitchCase {
    const char* name;
    bool maximised;
};

class FullscreenSwitchTest : public testing::TestWithParam<SwitchCase> {
  protected:
    void SetUp() override {
        ASSERT_TRUE(desktop.ready()) << desktop.problem();
        keepGLDriverLoaded();
        ASSERT_EQ(glfwInit(), GLFW_TRUE);
        realMaximise = FullscreenSwitch::maximiseWindow;
        FullscreenSwitch::maximiseWindow = recordMaximise;
        maximiseRequests.clear();
    }
    void TearDown() override {
        FullscreenSwitch::maximiseWindow = realMaximise;
        glfwTerminate();
    }

    Desktop desktop{1366, 768};
    FullscreenSwitch::Maximise realMaximise = nullptr;
};

TEST_P(FullscreenSwitchTest, LeavingAsksForTheMaximisedStateFromBefore) {
    const SwitchCase& c = GetParam();
    // A window with a GL context, as the game's: made without one, it kept GLFW waiting for it to
    // show under openbox in most runs.
    glfwWindowHint(GLFW_MAXIMIZED, c.maximised ? GLFW_TRUE : GLFW_FALSE);
    GLFWwindow* window = glfwCreateWindow(800, 450, "Vantrel", nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(pollUntil([&] {
        return (glfwGetWindowAttrib(window, GLFW_MAXIMIZED) == GLFW_TRUE) == c.maximised;
    })) << "the window manager did not take the window as asked";

    FullscreenSwitch fullscreen;
    fullscreen.toggle(window);
    ASSERT_NE(glfwGetWindowMonitor(window), nullptr);
    EXPECT_TRUE(pollUntil([&] {
        int width = 0, height = 0;
        glfwGetWindowSize(window, &width, &height);
        return width == 1366 && height == 768;
    })) << "the window manager did not make the window fullscreen";
    EXPECT_TRUE(maximiseRequests.empty()) << "asked to maximise on the way to fullscreen";

    fullscreen.toggle(window);
    EXPECT_EQ(glfwGetWindowMonitor(window), nullptr);
    EXPECT_EQ(maximiseRequests,
              c.maximised ? std::vector<GLFWwindow*>{window} : std::vector<GLFWwindow*>{});
    glfwDestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(Windows, FullscreenSwitchTest,
                         testing::Values(SwitchCase{"maximised", true},
                                         SwitchCase{"placed", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
