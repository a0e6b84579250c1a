#include "silentsound.h"
#include "world_fixture.h"

#include "app/globals.h"
#include "app/registry.h"
#include "audio/soundbank.h"
#include "audio/yse.h"
#include "render/button.h"
#include "render/guiimage.h"
#include "render/texture.h"
#include "render/texturedquad.h"
#include "scenes/highscores.h"
#include "scenes/startupmenu.h"
#include "world/maze.h"
#include "world/mazecell.h"

#include <GLFW/glfw3.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// A stand-in for the play scene waiting in slot 1.
class Waiting : public FlowControl {};

// The title scene as start-up leaves it: in slot 0 and active, a play scene waiting in slot 1.
class TitleSceneTest : public WorldGLTest {
  protected:
    void SetUp() override {
        WorldGLTest::SetUp();
        setUpSharedResources();
        savedCamera = gameCamera->position;
        scenes.assign(5, nullptr);
        scenes[0] = new StartupMenu();
        scenes[1] = new Waiting();
        setActiveScene(0);
    }
    void TearDown() override {
        releaseGameState();
        gameCamera->position = savedCamera;
        WorldGLTest::TearDown();
    }

    StartupMenu& title() { return *static_cast<StartupMenu*>(scenes[0]); }

    glm::vec3 savedCamera;
};

// The camera hangs over cell 21 of the title maze and bobs between 2.5 and 7.5 with the frames
// counted so far; whatever the zoom keys did in between is undone.
TEST_F(TitleSceneTest, CameraHangsOverTheMiddleCellAndBobsWithTheFrames) {
    const glm::vec3 cell21 = title().menuMaze->cells[21]->position;
    ASSERT_EQ(title().menuMaze->columns, 6);
    ASSERT_EQ(title().menuMaze->rows, 6);
    EXPECT_EQ(title().menuMaze->cellSize, 15.0f);
    EXPECT_EQ(title().menuMaze->cornerScale, 0.4f);
    EXPECT_NE(title().menuMaze, currentMaze) << "the title keeps a maze of its own";
    const struct {
        int frames;
        float height;
    } cases[] = {{0, 5.0f},         {1, 5.0499969f},   {50, 7.1036773f},  {79, 7.4998941f},
                 {157, 5.0039816f}, {236, 2.5000725f}, {314, 4.9920373f}, {1000, 7.2823629f}};
    int frames = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.frames);
        for (; frames < c.frames; frames++)
            title().update();
        EXPECT_EQ(title().frames, c.frames);
        gameCamera->position = glm::vec3(-3.0f, 4.0f, 40.0f);
        title().render();
        EXPECT_EQ(gameCamera->position.x, cell21.x);
        EXPECT_EQ(gameCamera->position.y, cell21.y);
        EXPECT_NEAR(gameCamera->position.z, c.height, 2e-6f);
    }
}

// Drawn between two steps, the camera bobs between their heights, and at 1 is at the step's own.
TEST_F(TitleSceneTest, CameraBobsBetweenSteps) {
    for (int step = 0; step < 50; step++)
        title().update();
    const struct {
        float fraction;
        double phase;
    } cases[] = {{1.0f, 1.0}, {0.5f, 0.99}, {0.0f, 0.98}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fraction);
        title().stepFraction = c.fraction;
        title().render();
        EXPECT_NEAR(gameCamera->position.z, 5.0 + 2.5 * std::sin(c.phase), 2e-6);
    }
    EXPECT_EQ(title().frames, 50);
}

// Where each button reacts, and what its action does.
TEST_F(TitleSceneTest, ButtonsReactInsideTheirOwnAreaOnly) {
    Button& start = *title().startButton;
    Button& table = *title().highScoresButton;
    const struct {
        const char* name;
        float x, y;
        int scene;
    } cases[] = {
        {"start, centre", 0.0f, 0.0f, 1},
        {"start, near its top-right corner", 1.95f, 0.45f, 1},
        {"start, near its bottom-left corner", -1.95f, -0.45f, 1},
        {"right of start", 2.05f, 0.0f, 0},
        {"above start", 0.0f, 0.55f, 0},
        {"between the buttons", 0.0f, -0.55f, 0},
        {"high scores, centre", 0.0f, -1.0f, 4},
        {"high scores, near its top-right corner", 2.95f, -0.65f, 4},
        {"high scores, near its bottom-left corner", -2.95f, -1.35f, 4},
        {"right of high scores", 3.05f, -1.0f, 0},
        {"below high scores", 0.0f, -1.45f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setActiveScene(0);
        FlowControl* waiting = scenes[1];
        for (Button* button : {&start, &table}) {
            button->onMouseAt(c.x, c.y, GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS);
            button->onMouseAt(c.x, c.y, GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE);
        }
        EXPECT_EQ(activeScenes, std::vector<int>{c.scene});
        EXPECT_EQ(scenes[1], waiting) << "start uses the play scene waiting in slot 1";
        if (c.scene == 4) {
            EXPECT_NE(dynamic_cast<HighScores*>(scenes[4]), nullptr);
        }
    }
}

// A click through the scene reaches both buttons: each runs its action under the pointer.
TEST_F(TitleSceneTest, ClicksReachBothButtons) {
    const struct {
        float x, y;
        int scene;
    } clicks[] = {{0.0f, 0.0f, 1}, {0.0f, -1.0f, 4}, {0.0f, 2.0f, 0}};
    for (const auto& click : clicks) {
        SCOPED_TRACE(testing::Message() << "click at " << click.x << ", " << click.y);
        setActiveScene(0);
        moveCursor((click.x + 10.0f) / 20.0f * width, (5.0f - click.y) / 10.0f * height);
        title().onMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        title().onMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
        EXPECT_EQ(activeScenes, std::vector<int>{click.scene});
    }
}

// Each visit builds a new table that reads the file as it is then.
TEST_F(TitleSceneTest, HighScoresButtonReadsTheFileAfresh) {
    title().highScoresButton->clickAction();
    ASSERT_NE(dynamic_cast<HighScores*>(scenes[4]), nullptr);
    EXPECT_EQ(static_cast<HighScores*>(scenes[4])->entries[0].name, "AAA");
    ScratchTree::writeFile(tree.assets() / "scores.txt", "JET 170");
    setActiveScene(0);
    title().highScoresButton->clickAction();
    EXPECT_EQ(activeScenes, std::vector<int>{4});
    EXPECT_EQ(static_cast<HighScores*>(scenes[4])->entries[0].name, "JET");
}

// The maze under the two button images, start first, both in the gui box.
TEST_F(TitleSceneTest, DrawsTheMazeThenBothButtons) {
    title().update();
    clearFrame();
    title().render();
    std::vector<unsigned char> actual = readFrame();

    clearFrame();
    title().menuMaze->draw(gameCamera);
    const struct {
        const char* path;
        glm::vec3 position;
        glm::vec2 scale;
    } images[] = {{"../assets/start.png", {0.0f, 0.0f, -2.0f}, {4.0f, 1.0f}},
                  {"../assets/highscores.png", {0.0f, -1.0f, -2.0f}, {6.0f, 0.8f}}};
    for (const auto& image : images) {
        Texture texture(image.path);
        GUIimage picture(image.position, quadShader, &texture);
        picture.scale = image.scale;
        picture.draw(guiCamera);
    }
    std::vector<unsigned char> expected = readFrame();
    int differing = 0;
    for (size_t i = 0; i < actual.size(); i++)
        differing += actual[i] != expected[i] ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

// The thrust of the last frames of play stops on the title screen; the music does not. The
// silent output closes at once, so that no thread of the engine is still inside OpenAL when the
// test program ends.
TEST_F(TitleSceneTest, SilencesTheThrustSound) {
    title().update(); // no sound bank yet
    SilentSound sound;
    ASSERT_TRUE(sound.open(SilentSound::Bank::game));
    SoundBank[4].play();
    SoundBank[5].play();
    title().update();
    EXPECT_FALSE(SoundBank[4].isPlaying());
    EXPECT_TRUE(SoundBank[5].isPlaying());
    sound.close();
    EXPECT_FALSE(YSE::System().leftThreadsBehind());
}

// Keys other than the menu's do nothing on the title screen, nor does an Enter let go that was
// pressed elsewhere (the one that submitted a name).
TEST_F(TitleSceneTest, KeysOutsideTheMenuDoNothing) {
    title().onKey(GLFW_KEY_ENTER, glfwGetKeyScancode(GLFW_KEY_ENTER), GLFW_RELEASE, 0);
    for (int key : {GLFW_KEY_SPACE, GLFW_KEY_A, GLFW_KEY_LEFT, GLFW_KEY_RIGHT})
        for (int action : {GLFW_PRESS, GLFW_RELEASE})
            title().onKey(key, glfwGetKeyScancode(key), action, 0);
    EXPECT_EQ(activeScenes, std::vector<int>{0});
    EXPECT_EQ(title().frames, 0);
    EXPECT_FALSE(title().chosenMarked);
}

// Up and Down choose a button and mark it; Enter, let go, presses the chosen one.
TEST_F(TitleSceneTest, ArrowsChooseAndEnterPresses) {
    auto key = [&](int key, int action) { title().onKey(key, glfwGetKeyScancode(key), action, 0); };
    const struct {
        std::vector<int> arrows;
        int chosen;
        int scene;
    } cases[] = {{{}, 0, 1},
                 {{GLFW_KEY_DOWN}, 1, 4},
                 {{GLFW_KEY_DOWN, GLFW_KEY_UP}, 0, 1},
                 {{GLFW_KEY_DOWN, GLFW_KEY_DOWN}, 1, 4}};
    for (const auto& c : cases) {
        title().chosen = 0;
        title().chosenMarked = false;
        for (int arrow : c.arrows) {
            key(arrow, GLFW_PRESS);
            key(arrow, GLFW_RELEASE);
        }
        EXPECT_EQ(title().chosen, c.chosen);
        EXPECT_EQ(title().chosenMarked, !c.arrows.empty());
        key(GLFW_KEY_ENTER, GLFW_PRESS);
        EXPECT_EQ(activeScenes, std::vector<int>{0}) << "the button acts when Enter is let go";
        key(GLFW_KEY_ENTER, GLFW_RELEASE);
        EXPECT_EQ(activeScenes, std::vector<int>{c.scene});
        setActiveScene(0);
    }
}

} // namespace
