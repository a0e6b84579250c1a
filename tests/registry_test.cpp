/*
 * Checks how the registry passes updates, draws and window events to the active scene and
 * controllers. Recorder objects fill the global lists and write each call into one shared log, so
 * a test compares the log with the order it expects: the scene first, then the controllers. A step
 * hung on a recorder runs inside a call, which is how the tests change scene in the middle of a
 * round. The lists are globals, so each test fills them at its start and empties them at its end.
 */
#include "gltest.h"

#include "app/flowcontrol.h"
#include "app/globals.h"
#include "app/registry.h"
#include "app/source.h"
#include "audio/yse.h"

#include <GLFW/glfw3.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Records every call it gets in a shared log, and may run an extra step inside one.
class Recorder : public FlowControl {
  public:
    Recorder(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}

    void update() override { record("update"); }
    void render() override { record("render"); }
    void onMouseButton(int button, int action, int) override {
        record("mouse" + std::to_string(button) + std::to_string(action));
    }
    void onKey(int key, int, int action, int) override {
        record("key" + std::to_string(key) + "/" + std::to_string(action));
    }

    std::function<void()> during;

  private:
    // The entry is logged before the extra step runs, so the log shows the call that set it off
    // first. The step is copied out and cleared beforehand: it then runs once, even if it leads
    // back here, and the function being run is not destroyed under itself.
    void record(const std::string& what) {
        log.push_back(name + "." + what);
        if (during) {
            auto step = during;
            during = nullptr;
            step();
        }
    }

    std::string name;
    std::vector<std::string>& log;
};

class RegistryTest : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        for (const char* name : {"title", "play", "over"})
            scenes.push_back(new Recorder(name, log));
        for (const char* name : {"camera", "audio"})
            controllers.push_back(new Recorder(name, log));
        // Both lists start with slot 0 active, so activating controller 1 and then 0 again must
        // give 0, 1 and no second 0.
        activeScenes = {0};
        activeControllers = {0};
        activateController(1);
        setActiveScene(0);
        activateController(0);
    }
    // The lists hold plain pointers, so the objects are deleted here before the lists are cleared.
    // The active lists go back to slot 0 so that no later test sees an index from this one.
    void TearDown() override {
        for (FlowControl* object : scenes)
            delete object;
        for (FlowControl* object : controllers)
            delete object;
        scenes.clear();
        controllers.clear();
        activeScenes = {0};
        activeControllers = {0};
        GLTest::TearDown();
    }
    // The cast is unchecked: it holds only for slots filled with a Recorder, as SetUp fills 0 to
    // 2.
    Recorder& scene(int id) { return *static_cast<Recorder*>(scenes[id]); }

    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

} // namespace

TEST_F(RegistryTest, StartUpOrderLeavesTitleAndBothControllers) {
    EXPECT_EQ(activeScenes, std::vector<int>{0});
    EXPECT_EQ(activeControllers, (std::vector<int>{0, 1}));
    activateController(0);
    EXPECT_EQ(activeControllers, (std::vector<int>{0, 1}));
    setActiveScene(0);
    EXPECT_EQ(activeScenes, std::vector<int>{0});
    updateActive();
    renderActive();
    EXPECT_EQ(log, (Log{"title.update", "camera.update", "audio.update", "title.render",
                        "camera.render", "audio.render"}));
}

// Each active scene and controller learns, just before it draws, how far the display is between
// two steps; an inactive scene keeps what it had.
TEST_F(RegistryTest, RenderTellsTheActiveObjectsHowFarBetweenSteps) {
    for (float fraction : {0.25f, 1.0f, 0.5f}) {
        renderActive(fraction);
        EXPECT_EQ(scenes[0]->stepFraction, fraction);
        EXPECT_EQ(controllers[0]->stepFraction, fraction);
        EXPECT_EQ(controllers[1]->stepFraction, fraction);
    }
    EXPECT_EQ(scenes[1]->stepFraction, 1.0f);
}

TEST_F(RegistryTest, SwitchDuringUpdateReachesControllersAndRenderButNotTheNewUpdate) {
    // The title switches to play in its own update. The controllers still get that update and play
    // is drawn at once, but its first update comes in the next round.
    scene(0).during = [] { setActiveScene(1); };
    updateActive();
    renderActive();
    EXPECT_EQ(log, (Log{"title.update", "camera.update", "audio.update", "play.render",
                        "camera.render", "audio.render"}));
    log.clear();
    updateActive();
    EXPECT_EQ(log.front(), "play.update");
}

TEST_F(RegistryTest, SwitchInsideACallbackStillLetsTheControllersHaveTheEvent) {
    scene(0).during = [] { setActiveScene(2); };
    // Button 0 and GLFW_RELEASE, which is 0, make the entry mouse00.
    mouseButtonCallback(window, 0, GLFW_RELEASE, 0);
    EXPECT_EQ(log, (Log{"title.mouse00", "camera.mouse00", "audio.mouse00"}));
    log.clear();
    keyCallback(window, GLFW_KEY_A, 30, GLFW_PRESS, 0);
    EXPECT_EQ(log, (Log{"over.key65/1", "camera.key65/1", "audio.key65/1"}));
}

TEST_F(RegistryTest, EscapePressClosesAfterTheScenesHadIt) {
    keyCallback(window, GLFW_KEY_ESCAPE, 9, GLFW_REPEAT, 0);
    EXPECT_FALSE(glfwWindowShouldClose(window)) << "a repeat does not close";
    keyCallback(window, GLFW_KEY_ESCAPE, 9, GLFW_RELEASE, 0);
    EXPECT_FALSE(glfwWindowShouldClose(window));
    keyCallback(window, GLFW_KEY_ESCAPE, 9, GLFW_PRESS, 0);
    EXPECT_TRUE(glfwWindowShouldClose(window));
    EXPECT_EQ(log.back(), "audio.key256/1");
    // Three key events, each reaching one scene and two controllers, make nine entries.
    EXPECT_EQ(log.size(), 9u);
}

TEST_F(RegistryTest, MPressTogglesMuteAfterTheScenesHadIt) {
    for (int action : {GLFW_REPEAT, GLFW_RELEASE}) {
        keyCallback(window, GLFW_KEY_M, 58, action, 0);
        EXPECT_FALSE(YSE::System().isMuted()) << "only a press mutes, not action " << action;
    }
    keyCallback(window, GLFW_KEY_M, 58, GLFW_PRESS, 0);
    EXPECT_TRUE(YSE::System().isMuted());
    EXPECT_EQ(log.back(), "audio.key77/1");
    EXPECT_EQ(log.size(), 9u);
    keyCallback(window, GLFW_KEY_M, 58, GLFW_PRESS, 0);
    EXPECT_FALSE(YSE::System().isMuted()) << "a second press brings the sound back";
    EXPECT_FALSE(glfwWindowShouldClose(window));
}

TEST_F(RegistryTest, ReplacingASlotReleasesTheOldObject) {
    bool released = false;
    struct Watched : FlowControl {
        bool& released;
        explicit Watched(bool& released) : released(released) {}
        ~Watched() override { released = true; }
    };
    // SetUp filled slots 0 to 2, so this object lands in slot 3. Its destructor sets the flag
    // through the reference, which shows the release at the moment of the replacement and not
    // later in TearDown.
    scenes.push_back(new Watched(released));
    replaceScene(3, new Recorder("next", log));
    EXPECT_TRUE(released);
    setActiveScene(3);
    updateActive();
    EXPECT_EQ(log.front(), "next.update");
}
