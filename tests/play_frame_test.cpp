#include "play_fixture.h"

#include "app/globals.h"
#include "app/registry.h"
#include "audio/soundbank.h"
#include "audio/yse.h"
#include "render/guiimage.h"
#include "render/texture.h"
#include "render/texturedquad.h"
#include "scenes/gameplaymenu.h"
#include "world/hexcorner.h"
#include "world/maze.h"
#include "world/mazecell.h"
#include "world/resourceblock.h"
#include "world/ship.h"

#include <cstdlib>
#include <vector>

namespace {

// One frame of the play scene: where it puts the camera and the lights, and which explosion
// it plays.
using PlayFrameTest = PlaySceneFixture;

// A new play scene brings the first maze and a fresh ship, and leaves the score alone.
TEST_F(PlayFrameTest, ANewGameStartsWithTheFirstMazeAndAFreshShip) {
    score = 77;
    playerShip->lives = 1;
    replaceScene(1, new GameplayMenu());
    EXPECT_EQ(currentMaze->columns, 5);
    EXPECT_EQ(currentMaze->rows, 3);
    EXPECT_EQ(currentMaze->cellSize, 30.0f);
    EXPECT_EQ(currentMaze->cornerScale, 0.4f);
    EXPECT_EQ(playerShip->position, glm::vec3(0.0f, -30.0f, 0.0f));
    EXPECT_EQ(playerShip->lives, 3);
    EXPECT_EQ(playerShip->parts[0].prism->scale, glm::vec3(3.3f, 2.64f, 0.3f));
    EXPECT_EQ(playerShip->parts[2].prism->scale, glm::vec3(2.0f, 1.2f, 0.3f));
    EXPECT_EQ(score, 77);
}

// The camera follows the ship in x and y and keeps its height; the ship is lit from 4 above,
// every cell from 10 above and every pickup from 5 above the ship.
TEST_F(PlayFrameTest, CameraAndLightsFollowTheShip) {
    const glm::vec3 places[] = {
        {12.0f, -40.0f, 0.0f}, {-60.0f, -45.0f, 0.0f}, {200.0f, 300.0f, 2.0f}};
    for (const glm::vec3& place : places) {
        SCOPED_TRACE(testing::Message() << place.x << ", " << place.y << ", " << place.z);
        playerShip->position = place;
        playerShip->velocity = PolarVector::fromXY(0.0f, 0.0f);
        gameCamera->position = glm::vec3(1.0f, 2.0f, 6.5f);
        play().update();
        const glm::vec3 ship = playerShip->position;
        ASSERT_EQ(playerShip->lives, 3) << "the ship must touch nothing here";
        ASSERT_EQ(currentMaze->blocks.size(), 3u);
        EXPECT_EQ(gameCamera->position, glm::vec3(ship.x, ship.y, 6.5f));
        EXPECT_EQ(playerShip->lightPos, ship + glm::vec3(0.0f, 0.0f, 4.0f));
        for (const MazeCell* cell : currentMaze->cells)
            EXPECT_EQ(cell->lightPos, ship + glm::vec3(0.0f, 0.0f, 10.0f));
        for (const ResourceBlock* pickup : currentMaze->blocks)
            EXPECT_EQ(pickup->lightPos, ship + glm::vec3(0.0f, 0.0f, 5.0f));
    }
}

// A wall hit plays the explosion slot that rand() % 4 names, and no other.
TEST_F(PlayFrameTest, WallHitPlaysTheExplosionTheGeneratorDraws) {
    const HexCorner* corner = currentMaze->cells[0]->corners[0];
    for (int slot = 0; slot < 4; slot++) {
        SCOPED_TRACE(slot);
        unsigned int seed = 1;
        for (;; seed++) {
            srand(seed);
            if (rand() % 4 == slot)
                break;
        }
        playerShip->position = glm::vec3(corner->position.x, corner->position.y, 0.0f);
        playerShip->heading = 3.14159f;
        playerShip->velocity = PolarVector::fromXY(0.0f, 0.0f);
        playerShip->lives = 3;
        srand(seed);
        play().update();
        ASSERT_EQ(playerShip->lives, 2) << "the ship must hit the corner block";
        for (int s = 0; s < 4; s++)
            EXPECT_EQ(SoundBank[s].isPlaying(), s == slot) << "slot " << s;
        for (int s = 0; s < 4; s++)
            SoundBank[s].pause();
    }
}

// The frame shows the maze, the ship's six parts and one heart per life at the top right.
TEST_F(PlayFrameTest, DrawsTheMazeTheShipAndAHeartPerLife) {
    playerShip->position = glm::vec3(45.0f, -20.0f, 0.0f);
    playerShip->update();
    gameCamera->position = glm::vec3(45.0f, -10.0f, 30.0f);
    for (int lives : {3, 2, 1, 0}) {
        SCOPED_TRACE(testing::Message() << lives << " lives");
        playerShip->lives = lives;
        clearFrame();
        play().render();
        const std::vector<unsigned char> actual = readFrame();

        clearFrame();
        currentMaze->draw(gameCamera);
        for (ShipPart& part : playerShip->parts)
            part.prism->draw(gameCamera);
        Texture heart("../assets/heart.png");
        GUIimage image(glm::vec3(0.0f, 0.0f, -1.0f), quadShader, &heart);
        image.scale = glm::vec2(0.7f, 0.7f);
        for (int i = 0; i < lives; i++) {
            image.position = glm::vec3(7.0f + i, 4.5f, -1.0f);
            image.draw(guiCamera);
        }
        const std::vector<unsigned char> expected = readFrame();
        int differing = 0;
        for (size_t i = 0; i < actual.size(); i++)
            differing += actual[i] != expected[i] ? 1 : 0;
        EXPECT_EQ(differing, 0);
    }
}

} // namespace
