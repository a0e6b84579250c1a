#include "silentsound.h"
#include "world_fixture.h"

#include "app/globals.h"
#include "app/registry.h"
#include "audio/soundbank.h"
#include "render/texture.h"
#include "scenes/betweenplanets.h"
#include "world/maze.h"
#include "world/mazecell.h"
#include "world/random.h"
#include "world/ship.h"

#include <GL/glew.h>

namespace {

// The transition between two mazes, with the ship the play scene's exit rule left behind.
class TransitionSceneTest : public WorldGLTest {
  protected:
    void SetUp() override {
        WorldGLTest::SetUp();
        setUpSharedResources();
        scenes.assign(5, nullptr);
    }
    void TearDown() override {
        releaseGameState();
        WorldGLTest::TearDown();
    }

    // Runs a whole transition: 300 updates.
    static void runTransition() {
        replaceScene(3, new BetweenPlanets());
        setActiveScene(3);
        for (int i = 0; i < 300; i++)
            scenes[3]->update();
    }
};

// The ship keeps the height, heading and speed of the exit rule and starts near the left edge
// of the new maze, whether its bottom row ends in a raised column or not.
TEST_F(TransitionSceneTest, PutsTheShipBelowTheNewMaze) {
    const bool growsRows = Random(static_cast<uint32_t>(launchTimeMs)).next() % 3 == 0;
    for (int columns : {5, 6}) {
        SCOPED_TRACE(testing::Message() << columns << " columns");
        currentMaze = new Maze(columns, 3, 30.0f, 0.4f);
        delete playerShip;
        playerShip = new Ship(glm::vec3(50.0f, -30.0f, 0.0f), glm::vec3(10.0f, 4.0f, 0.3f));
        playerShip->velocity = PolarVector::fromXY(0.0f, 0.1f);
        playerShip->heading = 3.14159f;
        runTransition();

        const int newColumns = growsRows ? columns : columns + 1;
        ASSERT_EQ(currentMaze->columns, newColumns);
        const float expectedX = currentMaze->cells[newColumns - 1]->position.y +
                                currentMaze->cells[0]->position.x - 2.0f;
        EXPECT_EQ(playerShip->position, glm::vec3(expectedX, -30.0f, 0.0f));
        EXPECT_EQ(playerShip->heading, 3.14159f);
        EXPECT_NEAR(playerShip->velocity.magnitude, 0.1, 1e-7);
        EXPECT_NEAR(playerShip->velocity.angle, 1.5707964, 1e-6);
        // An even column count ends the bottom row in a lowered column: the ship starts at -2.
        if (newColumns % 2 == 0)
            EXPECT_NEAR(playerShip->position.x, -2.0f, 1e-4f);
        else
            EXPECT_NEAR(playerShip->position.x, 0.866f * 25.8f - 2.0f, 0.01f);
        delete currentMaze;
        currentMaze = nullptr;
    }
}

// Without a ship the transition builds one as a new play scene would, then places it.
TEST_F(TransitionSceneTest, BuildsAShipWhenThereIsNone) {
    currentMaze = new Maze(5, 3, 30.0f, 0.4f);
    runTransition();
    ASSERT_NE(playerShip, nullptr);
    EXPECT_EQ(playerShip->lives, 3);
    EXPECT_EQ(playerShip->position.y, -30.0f);
    EXPECT_EQ(playerShip->parts[0].prism->scale, glm::vec3(3.3f, 2.64f, 0.3f));
}

// The thrust of the last frames of play stops during the transition; the music does not.
TEST_F(TransitionSceneTest, SilencesTheThrustSound) {
    SilentSound sound;
    ASSERT_TRUE(sound.open(SilentSound::Bank::game));
    BetweenPlanets transition;
    SoundBank[4].play();
    SoundBank[9].play();
    transition.update();
    EXPECT_FALSE(SoundBank[4].isPlaying());
    EXPECT_TRUE(SoundBank[9].isPlaying());
    sound.close();
}

} // namespace

// The background is decoded once for the run, not at every cleared maze: every transition draws
// the same texture, and it outlives the transitions that drew it.
TEST_F(TransitionSceneTest, EveryTransitionDrawsTheOneBackgroundOfTheRun) {
    auto* first = new BetweenPlanets();
    const Texture* background = first->backgroundTexture;
    delete first;
    BetweenPlanets second;
    EXPECT_EQ(second.backgroundTexture, background);
    EXPECT_TRUE(glIsTexture(second.backgroundTexture->rendererID));
    EXPECT_EQ(second.backgroundTexture->width, 1920);
}
