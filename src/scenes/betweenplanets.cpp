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
#include "world/maze.h"
#include "world/mazecell.h"
#include "world/ship.h"

#include <atomic>
#include <cstdlib>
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
        backgroundDecoded = false;
        backgroundDecoding = startWork([] {
            decodedBackground = DecodedImage::load(backgroundPath);
            backgroundDecoded = true;
        });
    }
}

bool transitionBackgroundDecoded() {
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
}

BetweenPlanets::~BetweenPlanets() {
    delete backgroundImage;
}

// Replaces the cleared maze by a larger one with smaller cells and puts the ship below it.
static void buildNextMaze() {
    int columns = currentMaze->columns;
    int rows = currentMaze->rows;
    float cellSize = currentMaze->cells[0]->size;
    float cornerScale = currentMaze->cells[0]->cornerScale;
    delete currentMaze;
    currentMaze = nullptr;

    // The same seed at every transition of a run: the mazes always grow the same way.
    srand(static_cast<unsigned int>(launchTimeMs));
    int direction = rand() % 3;
    float nextSize = static_cast<float>(static_cast<double>(cellSize) * 0.86);
    float nextScale = static_cast<float>(static_cast<double>(cornerScale) * 0.94);
    if (direction == 0)
        currentMaze = new Maze(columns, rows + 1, nextSize, nextScale);
    else
        currentMaze = new Maze(columns + 1, rows, nextSize, nextScale);

    if (!playerShip)
        playerShip = new Ship(glm::vec3(0.0f, -30.0f, 0.0f), glm::vec3(10.0f, 4.0f, 0.3f));
    const MazeCell* first = currentMaze->cells[0];
    const MazeCell* lastOfBottomRow = currentMaze->cells[currentMaze->columns - 1];
    playerShip->position.x = lastOfBottomRow->position.y + first->position.x - 2.0f;
}

void BetweenPlanets::update() {
    frames++;
    if (SoundBank && SoundBank[4].isPlaying())
        SoundBank[4].pause();
    scoreText.setText("SCORE: " + std::to_string(score));
    if (frames >= 300) {
        buildNextMaze();
        setActiveScene(Screen::play);
    }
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
