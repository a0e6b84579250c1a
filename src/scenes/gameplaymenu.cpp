#include "scenes/gameplaymenu.h"

#include "app/globals.h"
#include "app/registry.h"
#include "app/screen.h"
#include "audio/soundbank.h"
#include "render/camera.h"
#include "render/camerabetweensteps.h"
#include "render/guiimage.h"
#include "render/texture.h"
#include "render/texturedquad.h"
#include "text/text.h"
#include "world/maze.h"
#include "world/mazecell.h"
#include "world/resourceblock.h"
#include "world/ship.h"

#include <GLFW/glfw3.h>

#include <cstdlib>

namespace {
constexpr int thrustSound = 4;
} // namespace

GameplayMenu::GameplayMenu() {
    // The previous game's maze and ship are no longer used by anyone.
    delete currentMaze;
    currentMaze = new Maze(5, 3, 30.0f, 0.4f);
    delete playerShip;
    playerShip = new Ship(glm::vec3(0.0f, -30.0f, 0.0f), glm::vec3(10.0f, 4.0f, 0.3f));
    heartTexture = new Texture("../assets/heart.png");
    heartImage = new GUIimage(glm::vec3(0.0f, 0.0f, -1.0f), quadShader, heartTexture);
    heartImage->scale = glm::vec2(0.7f, 0.7f);
}

GameplayMenu::~GameplayMenu() {
    delete heartImage;
    delete heartTexture;
}

// Wall segments of the cells around the ship; the first hit costs a life.
static bool hitWall(Ship& ship) {
    for (MazeCell* cell : currentMaze->cellsNear(2, 2, ship.position.x, ship.position.y)) {
        for (const Segment& segment : cell->getSegments()) {
            if (!ship.hitTest(segment))
                continue;
            if (SoundBank)
                SoundBank[rand() % 4].play();
            ship.bounce();
            ship.lives--;
            return true;
        }
    }
    return false;
}

// Returns true when a pickup was collected in this frame.
static bool collectPickup(Ship& ship) {
    std::vector<ResourceBlock*>& blocks = currentMaze->blocks;
    for (size_t i = 0; i < blocks.size(); i++) {
        ResourceBlock* block = blocks[i];
        block->lightPos = glm::vec3(ship.position.x, ship.position.y, ship.position.z + 5.0f);
        for (const Segment& segment : block->getEdges()) {
            if (!ship.hitTest(segment))
                continue;
            ship.bounce();
            currentMaze->markCellsAround(block);
            score += 40;
            blocks.erase(blocks.begin() + static_cast<long>(i));
            delete block;
            return true;
        }
    }
    return false;
}

void GameplayMenu::update() {
    if (paused)
        return;
    Ship& ship = *playerShip;
    ship.update();
    gameCamera->position.x = ship.position.x;
    gameCamera->position.y = ship.position.y;
    ship.lightPos = glm::vec3(ship.position.x, ship.position.y, ship.position.z + 4.0f);

    if (ship.lives <= 0) {
        setActiveScene(Screen::gameOver);
        replaceScene(Screen::gameOver, Screen::make(Screen::gameOver));
        return;
    }
    if (hitWall(ship))
        return;

    const glm::vec3 mazeLight(ship.position.x, ship.position.y, ship.position.z + 10.0f);
    for (MazeCell* cell : currentMaze->cells)
        cell->lightPos = mazeLight;

    if (collectPickup(ship))
        return;

    if (currentMaze->blocks.empty() && ship.position.y < -30.0f) {
        score += 130;
        replaceScene(Screen::transition, Screen::make(Screen::transition));
        setActiveScene(Screen::transition);
        ship.position.y = -30.0f;
        ship.heading = 3.14159f;
        ship.velocity = PolarVector::fromXY(0.0f, 0.1f);
    }
}

void GameplayMenu::render() {
    // Paused, the picture stands at the last step.
    const CameraBetweenSteps camera(*gameCamera, playerShip->previousPosition,
                                    paused ? 1.0f : stepFraction);
    currentMaze->draw(gameCamera);
    for (ShipPart& part : playerShip->parts)
        part.prism->draw(gameCamera);
    for (int life = 0; life < 3 && life < playerShip->lives; life++) {
        heartImage->position.x = 7.0f + static_cast<float>(life);
        heartImage->position.y = 4.5f;
        heartImage->draw(guiCamera);
    }
    if (paused)
        drawPauseNotice();
}

void GameplayMenu::drawPauseNotice() {
    // Text centres each glyph half a glyph right of x, so x is moved back by that half.
    Text title("", 1.0f, 1.0f);
    title.x = -0.5f;
    title.setText("PAUSED");
    title.draw(guiCamera);
    Text hint("", 0.4f, 0.4f);
    hint.x = -0.2f;
    hint.y = -1.0f;
    hint.setText("P TO PLAY");
    hint.draw(guiCamera);
}

void GameplayMenu::onKey(int key, int, int action, int) {
    if (key != GLFW_KEY_P || action != GLFW_PRESS)
        return;
    if (paused)
        resume();
    else
        pause();
}

void GameplayMenu::pause() {
    paused = true;
    if (SoundBank && SoundBank[thrustSound].isPlaying())
        SoundBank[thrustSound].pause();
}

// The ship's next update plays the thrust sound again if the key is still held.
void GameplayMenu::resume() {
    paused = false;
}
