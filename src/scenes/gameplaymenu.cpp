#include "scenes/gameplaymenu.h"

#include "app/globals.h"
#include "app/registry.h"
#include "app/screen.h"
#include "audio/soundbank.h"
#include "render/camera.h"
#include "render/guiimage.h"
#include "render/texture.h"
#include "render/texturedquad.h"
#include "text/text.h"
#include "world/maze.h"
#include "world/ship.h"

#include <GLFW/glfw3.h>

#include <cstdlib>

namespace {
constexpr int thrustSound = 4;
} // namespace

// The previous game's maze and ship, no longer used by anyone, give way to the new game's.
GameplayMenu::GameplayMenu()
    : game(std::make_unique<Simulation>(liveSeeds(), currentMaze, playerShip,
                                        Simulation::Phase::flying)) {
    heartTexture = new Texture("../assets/heart.png");
    heartImage = new GUIimage(glm::vec3(0.0f, 0.0f, -1.0f), quadShader, heartTexture);
    heartImage->scale = glm::vec2(0.7f, 0.7f);
}

GameplayMenu::~GameplayMenu() {
    delete heartImage;
    delete heartTexture;
}

Simulation::Seeds GameplayMenu::liveSeeds() {
    return {[] { return static_cast<uint32_t>(Maze::secondsNow()); },
            static_cast<uint32_t>(launchTimeMs)};
}

void GameplayMenu::update() {
    if (paused)
        return;
    const int pointsBefore = game->score();
    const StepEvents events = game->step(Ship::readKeys());
    Ship::soundThrust(events.thrusting);
    gameCamera->position.x = game->movedTo().x;
    gameCamera->position.y = game->movedTo().y;

    if (events.over) {
        setActiveScene(Screen::gameOver);
        replaceScene(Screen::gameOver, Screen::make(Screen::gameOver));
        return;
    }
    if (events.wallHit && SoundBank)
        SoundBank[rand() % 4].play();
    score += game->score() - pointsBefore;
    if (events.cleared) {
        replaceScene(Screen::transition, Screen::make(Screen::transition));
        setActiveScene(Screen::transition);
    }
}

void GameplayMenu::render() {
    currentMaze->draw(gameCamera);
    playerShip->drawBetweenSteps(gameCamera, stepFraction);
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
