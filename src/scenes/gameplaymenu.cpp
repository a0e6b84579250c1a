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
#include "world/ship.h"

#include <GLFW/glfw3.h>

#include <cstdlib>

namespace {
// Index into SoundBank, just past the four sounds hitWall picks from.
constexpr int thrustSound = 4;
} // namespace

// The previous game's maze and ship, no longer used by anyone, give way to the new game's.
GameplayMenu::GameplayMenu()
    : game(std::make_unique<Simulation>(recordedSeeds(), currentMaze, playerShip,
                                        Simulation::Phase::flying)) {
    loadHearts();
}

GameplayMenu::GameplayMenu(std::unique_ptr<Replay> played, std::string label, int to)
    : replay(std::move(played)), replayLabel(std::move(label)), leaveTo(to),
      game(std::make_unique<Simulation>(replay->seeds(), currentMaze, playerShip,
                                        Simulation::Phase::flying)) {
    loadHearts();
}

void GameplayMenu::loadHearts() {
    heartTexture = new Texture("../assets/heart.png");
    heartImage = new GUIimage(glm::vec3(0.0f, 0.0f, -1.0f), quadShader, heartTexture);
    heartImage->scale = glm::vec2(0.7f, 0.7f);
}

// The maze and ship stay behind for the next constructor to free. The image goes before the
// texture it was given.
GameplayMenu::~GameplayMenu() {
    delete heartImage;
    delete heartTexture;
}

Simulation::Seeds GameplayMenu::liveSeeds() {
    return {[] { return static_cast<uint32_t>(Maze::secondsNow()); },
            static_cast<uint32_t>(launchTimeMs)};
}

void GameplayMenu::startReplay(const Recording& recording, std::string label, int leaveTo) {
    replaceScene(Screen::play,
                 new GameplayMenu(std::make_unique<Replay>(recording), std::move(label), leaveTo));
    score = 0;
    setActiveScene(Screen::play);
}

// The seeds of a game played now, each maze's seconds kept in the recording as they are read.
Simulation::Seeds GameplayMenu::recordedSeeds() {
    Simulation::Seeds live = liveSeeds();
    record.growthSeed = live.growthSeed;
    return {[this, read = live.mazeSeconds] {
                const uint32_t seconds = read();
                record.mazeSeconds.push_back(seconds);
                return seconds;
            },
            live.growthSeed};
}

StepEvents GameplayMenu::step(StepInput held) {
    if (replay)
        return game->step(replay->next());
    record.addStep(held);
    const StepEvents events = game->step(held);
    if (events.over) {
        record.finalScore = game->score();
        record.finalStateHash = game->stateHash();
    }
    return events;
}

// The replay's game goes, and a fresh one waits in its slot as after a game over. This scene
// is deleted here, so nothing of it is touched after.
void GameplayMenu::leaveReplay() {
    setActiveScene(leaveTo);
    score = 0;
    replaceScene(Screen::play, Screen::make(Screen::play));
}

void GameplayMenu::update() {
    if (paused)
        return;
    if (replay && replay->finished())
        return leaveReplay();
    const int pointsBefore = game->score();
    const bool sameFlight = game->steps() == followedStep;
    const StepEvents events = step(Ship::readKeys());
    Ship::soundThrust(events.thrusting);
    followShip(sameFlight);

    if (events.over && replay)
        return leaveReplay();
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

// The camera is drawn between two steps of one flight only: after the steps between two mazes
// it starts where the new maze's first step put it.
void GameplayMenu::followShip(bool sameFlight) {
    const glm::vec3 to = game->movedTo();
    cameraFrom = sameFlight ? gameCamera->position : to;
    gameCamera->position.x = to.x;
    gameCamera->position.y = to.y;
    followedStep = game->steps();
}

void GameplayMenu::render() {
    // Paused, the picture stands at the last step.
    const float fraction = paused ? 1.0f : stepFraction;
    const CameraBetweenSteps camera(*gameCamera, cameraFrom, fraction);
    currentMaze->draw(gameCamera);
    playerShip->drawBetweenSteps(gameCamera, fraction);
    for (int life = 0; life < 3 && life < playerShip->lives; life++) {
        heartImage->position.x = 7.0f + static_cast<float>(life);
        heartImage->position.y = 4.5f;
        heartImage->draw(guiCamera);
    }
    if (paused)
        drawPauseNotice();
    if (replay)
        drawReplayMark();
}

void GameplayMenu::drawReplayMark() {
    Text mark("", 0.5f, 0.5f);
    mark.x = -9.5f;
    mark.y = 4.5f;
    mark.color = glm::vec3(1.0f, 0.3f, 0.3f);
    mark.setText("REPLAY");
    mark.draw(guiCamera);
    Text whose("", 0.35f, 0.35f);
    whose.x = -9.5f;
    whose.y = 3.9f;
    whose.setText(replayLabel);
    whose.draw(guiCamera);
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

// A replay leaves at the release, so that what the press began ends here and the screen it
// leaves for sees nothing of it.
void GameplayMenu::onKey(int key, int, int action, int) {
    if (replay) {
        if (action == GLFW_RELEASE)
            leaveReplay();
        return;
    }
    if (key != GLFW_KEY_P || action != GLFW_PRESS)
        return;
    if (paused)
        resume();
    else
        pause();
}

void GameplayMenu::onMouseButton(int, int action, int) {
    if (replay && action == GLFW_RELEASE)
        leaveReplay();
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
