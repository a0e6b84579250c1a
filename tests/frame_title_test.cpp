#include "gltest.h"
#include "silentsound.h"

#include "app/flowcontrol.h"
#include "app/globals.h"
#include "app/registry.h"
#include "app/source.h"

#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Writes down the phases it is called in.
class Recorder : public FlowControl {
  public:
    Recorder(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void update() override { log.push_back(name + ".update"); }
    void render() override { log.push_back(name + ".render"); }

  private:
    std::vector<std::string>& log;
    std::string name;
};

std::string windowName(GLFWwindow* w) {
    char* name = nullptr;
    XFetchName(glfwGetX11Display(), glfwGetX11Window(w), &name);
    std::string text = name ? name : "";
    XFree(name);
    return text;
}

// Frames of the game's loop in a test window, with one scene and one controller.
class FrameTest : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        ASSERT_TRUE(sound.open());
        scenes = {new Recorder(log, "scene")};
        controllers = {new Recorder(log, "controller")};
        activeScenes = {0};
        activeControllers = {0};
    }
    void TearDown() override {
        delete scenes[0];
        delete controllers[0];
        scenes.clear();
        controllers.clear();
        sound.close();
        GLTest::TearDown();
    }

    SilentSound sound;
    std::vector<std::string> log;
};

// The title shows the rate on frames 0, 20, 40 ... only, the first time the rate of a frame
// measured from 1970, which truncates to 0; in every frame the update phase comes first.
TEST_F(FrameTest, TitleShowsTheRateEveryTwentiethFrame) {
    std::ostringstream title;
    const std::regex rate(R"(Vantrel - \(FPS: \d+\))");
    for (unsigned int frame = 0; frame <= 45; frame++) {
        SCOPED_TRACE(frame);
        title.str("untouched");
        log.clear();
        runFrame(frame, title, nullptr);
        EXPECT_EQ(log, (std::vector<std::string>{"scene.update", "controller.update",
                                                 "scene.render", "controller.render"}));
        if (frame % 20 != 0) {
            EXPECT_EQ(title.str(), "untouched");
            continue;
        }
        EXPECT_TRUE(std::regex_match(title.str(), rate)) << title.str();
        if (frame == 0) {
            EXPECT_EQ(title.str(), "Vantrel - (FPS: 0)");
        }
        XSync(glfwGetX11Display(), False);
        EXPECT_EQ(windowName(window), title.str());
    }
}

} // namespace
