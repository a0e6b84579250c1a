/*
 * Shows the score over a shared background while the simulation steps from one maze to the next,
 * then hands over to the play screen. The background lives outside the scene in file statics: a
 * worker thread may fill the decoded image, and loading joins that thread before it makes the
 * texture. Each scene borrows that texture and deletes only its own image object.
 */
#include "scenes/betweenplanets.h"

#include "app/globals.h"
#include "app/registry.h"
#include "app/screen.h"
#include "audio/soundbank.h"
#include "platform/platform.h"
#include "render/decodedimage.h"
#include "render/guiimage.h"
#include "render/texture.h"
#include "render/texturedquad.h"
#include "scenes/gameplaymenu.h"

#include <atomic>
#include <string>
#include <thread>
#include <utility>

static const char* const backgroundPath = "../assets/betweenPlanetsBG.png";
static Texture* sharedBackground = nullptr;
static DecodedImage decodedBackground;
static std::thread backgroundDecoding;
static std::atomic<bool> backgroundDecoded{false};

void startDecodingTransitionBackground() {
    if (!sharedBackground && !backgroundDecoding.joinable()) {
        // Cleared before the thread starts, since a quick worker could otherwise set it first and
        // have its result wiped.
        backgroundDecoded = false;
        backgroundDecoding = startWork([] {
            decodedBackground = DecodedImage::load(backgroundPath);
            backgroundDecoded = true;
        });
    }
}

bool transitionBackgroundDecoded() {
    // A thread that has finished stays joinable until it is joined, so the flag tells it from one
    // still decoding.
    return !backgroundDecoding.joinable() || backgroundDecoded;
}

void loadTransitionBackground() {
    if (sharedBackground)
        return;
    if (backgroundDecoding.joinable())
        backgroundDecoding.join();
    else
        decodedBackground = DecodedImage::load(backgroundPath);
    sharedBackground = new Texture(backgroundPath, std::move(decodedBackground));
}

void releaseTransitionBackground() {
    // Joined even if the image was never used: destroying a std::thread that is still joinable
    // ends the program.
    if (backgroundDecoding.joinable())
        backgroundDecoding.join();
    delete sharedBackground;
    sharedBackground = nullptr;
}

BetweenPlanets::BetweenPlanets() : scoreText("", 0.3f, 0.3f) {
    loadTransitionBackground();
    backgroundTexture = sharedBackground;
    backgroundImage = new GUIimage(glm::vec3(0.0f, 0.0f, -2.0f), quadShader, backgroundTexture);
    backgroundImage->scale = glm::vec2(20.0f, 10.0f);
    scoreText.x = 0.0f;
    scoreText.y = 0.0f;
    scoreText.z = -1.0f;

    // Null when the slot is past the list's end or holds another kind of scene; this scene then
    // steps a simulation of its own.
    play =
        Screen::play < scenes.size() ? dynamic_cast<GameplayMenu*>(scenes[Screen::play]) : nullptr;
    if (play) {
        game = &play->simulation();
    } else {
        ownGame = std::make_unique<Simulation>(GameplayMenu::liveSeeds(), currentMaze, playerShip,
                                               Simulation::Phase::betweenMazes);
        game = ownGame.get();
    }
    game->beginTransition();
}

BetweenPlanets::~BetweenPlanets() {
    delete backgroundImage;
}

void BetweenPlanets::update() {
    frames++;
    if (SoundBank && SoundBank[4].isPlaying())
        SoundBank[4].pause();
    scoreText.setText("SCORE: " + std::to_string(score));
    // Going through the play screen records these steps too, or takes them from the replay.
    if ((play ? play->step({}) : game->step({})).newMaze)
        setActiveScene(Screen::play);
}

void BetweenPlanets::onKey(int key, int scancode, int action, int mods) {
    if (play && play->isReplay())
        play->onKey(key, scancode, action, mods);
}

void BetweenPlanets::onMouseButton(int button, int action, int mods) {
    if (play && play->isReplay())
        play->onMouseButton(button, action, mods);
}

void BetweenPlanets::render() {
    backgroundImage->draw(guiCamera);
    scoreText.x = 0.0f;
    scoreText.y = 0.0f;
    scoreText.setText(scoreText.text);
    scoreText.z = -1.0f;
    scoreText.color = glm::vec3(1.0f, 0.0f, 0.0f);
    scoreText.draw(guiCamera);
}
