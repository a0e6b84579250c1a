/*
 * Runs the title screen. Each update counts a step, which moves the camera in render and brings
 * the demo nearer; mouse button and key events set the idle count back to zero. Enter runs the
 * chosen button's clickAction, which switches the active scene, while an idle title hands a
 * recorded game to GameplayMenu with the title screen's id.
 */
#include "scenes/startupmenu.h"

#include "app/globals.h"
#include "app/registry.h"
#include "app/screen.h"
#include "audio/soundbank.h"
#include "render/button.h"
#include "render/camera.h"
#include "render/imageprefetch.h"
#include "render/texture.h"
#include "render/texturedquad.h"
#include "scenes/gameplaymenu.h"
#include "scenes/scorefile.h"
#include "text/text.h"
#include "world/maze.h"
#include "world/mazecell.h"

#include <GLFW/glfw3.h>

#include <cmath>
#include <string>
#include <vector>

// Played where no record has kept its game: a short game of ours.
static const char* const demoGamePath = "../assets/demo.vrec";

// Round brackets either side of a button, in the glyphs' own style.
static void drawMark(const Button& button) {
    const float glyph = 0.5f;
    // A button 4 wide gives 8 + 1 = 9 blanks, 4.5 units between the brackets, so they stand clear
    // of its edges.
    const int inside = static_cast<int>(button.scale.x / glyph) + 1;
    Text mark("", glyph, button.scale.y);
    mark.x = button.position.x - 0.5f * glyph;
    mark.y = button.position.y;
    mark.z = -1.0f;
    mark.setText("(" + std::string(static_cast<size_t>(inside), ' ') + ")");
    mark.color = glm::vec3(0.3f, 1.0f, 0.3f);
    mark.draw(guiCamera);
}

static const char* const startImage = "../assets/start.png";
static const char* const highScoresImage = "../assets/highscores.png";

// The constructor takes the prefetched images by these same paths, so an image added there belongs
// in this list too.
std::vector<std::string> StartupMenu::imagePaths() {
    return {startImage, highScoresImage};
}

StartupMenu::StartupMenu() {
    frames = 0;
    startTexture = new Texture(startImage, takePrefetchedImage(startImage));
    startButton = new Button(glm::vec3(0.0f, 0.0f, -2.0f), quadShader, startTexture, startTexture);
    startButton->scale = glm::vec2(4.0f, 1.0f);
    startButton->clickAction = [] { setActiveScene(Screen::play); };
    menuMaze = new Maze(6, 6, 15.0f, 0.4f);
    highScoresTexture = new Texture(highScoresImage, takePrefetchedImage(highScoresImage));
    highScoresButton =
        new Button(glm::vec3(0.0f, -1.0f, -2.0f), quadShader, highScoresTexture, highScoresTexture);
    highScoresButton->scale = glm::vec2(6.0f, 0.8f);
    // A new high-score screen takes the slot before it becomes active, so one left from an earlier
    // visit is not shown again.
    highScoresButton->clickAction = [] {
        replaceScene(Screen::highScores, Screen::make(Screen::highScores));
        setActiveScene(Screen::highScores);
    };
}

// The buttons were given pointers to the textures, so each button goes before its texture.
StartupMenu::~StartupMenu() {
    delete highScoresButton;
    delete highScoresTexture;
    delete menuMaze;
    delete startButton;
    delete startTexture;
}

void StartupMenu::update() {
    frames++;
    if (SoundBank && SoundBank[4].isPlaying())
        SoundBank[4].pause();
    if (++idleSteps >= idleStepsBeforeDemo) {
        // Reset before the attempt: if no game can be loaded, the next try comes a full wait
        // later, not on the next step.
        idleSteps = 0;
        playDemo();
    }
}

// The highest record whose game reads, under its name and score.
static bool bestRecordedGame(Recording& game, std::string& label) {
    ScoreTable table;
    loadScores(table);
    const auto games = keptGamesOf(table);
    // loadScores leaves the highest score first, so the first game that loads is the best one;
    // loadGame returns an empty text on success. A row whose game is gone or does not read is
    // passed over.
    for (int row = 0; row < scoreTableSize; row++) {
        if (!games[row].empty() && loadGame(games[row], game).empty()) {
            label = table[row].name + " " + std::to_string(table[row].score);
            return true;
        }
    }
    return false;
}

void StartupMenu::playDemo() {
    Recording game;
    std::string label;
    // The shipped demo is loaded only when no record's game was, and then label stays empty. If
    // both fail, the title simply stays.
    if (!bestRecordedGame(game, label) && !loadGame(demoGamePath, game).empty())
        return;
    GameplayMenu::startReplay(game, label, Screen::title);
}

void StartupMenu::render() {
    // With 6 columns this is cell 3 * 6 + 3 = 21, beside the middle of the 6 by 6 maze.
    const MazeCell* centre = menuMaze->cells[(menuMaze->columns + 1) * 3];
    gameCamera->position.x = centre->position.x;
    gameCamera->position.y = centre->position.y;
    // Between the last two steps' frames as far as the display is: the step's own at 1.
    float phase = (static_cast<float>(frames) - 1.0f + stepFraction) / 50.0f;
    // A full swing takes 2 * pi * 50, about 314 steps, and moves the camera between z = 2.5 and
    // 7.5.
    float bob = static_cast<float>(std::sin(static_cast<double>(phase)));
    gameCamera->position.z = static_cast<float>(5.0 + 2.5 * static_cast<double>(bob));

    menuMaze->draw(gameCamera);
    startButton->draw(guiCamera);
    highScoresButton->draw(guiCamera);
    if (chosenMarked)
        drawMark(chosen == 0 ? *startButton : *highScoresButton);
}

void StartupMenu::onMouseButton(int button, int action, int) {
    idleSteps = 0;
    startButton->onMouse(guiCamera, button, action);
    highScoresButton->onMouse(guiCamera, button, action);
}

void StartupMenu::onKey(int key, int, int action, int) {
    idleSteps = 0;
    // Without Up or Down before it, chosen is still 0 and Enter starts the game, though no button
    // is marked.
    if (action == GLFW_RELEASE && key == GLFW_KEY_ENTER && enterPressed) {
        enterPressed = false;
        (chosen == 0 ? startButton : highScoresButton)->clickAction();
        return;
    }
    if (action != GLFW_PRESS)
        return;
    if (key == GLFW_KEY_ENTER)
        enterPressed = true;
    if (key == GLFW_KEY_UP || key == GLFW_KEY_DOWN) {
        chosen = key == GLFW_KEY_UP ? 0 : 1;
        chosenMarked = true;
    }
}
