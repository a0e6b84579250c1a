/*
 * Lists the saved scores and replays the game behind a clicked row. The constructor reads the
 * table and then finds the rows' games, so one index serves both. A click goes from cursor to row
 * to game file, and the replay takes the play screen's slot.
 */
#include "scenes/highscores.h"

#include "app/globals.h"
#include "app/registry.h"
#include "app/screen.h"
#include "audio/soundbank.h"
#include "render/button.h"
#include "render/texture.h"
#include "render/texturedquad.h"
#include "scenes/gameplaymenu.h"
#include "scenes/scorefile.h"
#include "scenes/scorerows.h"
#include "text/text.h"

#include <GLFW/glfw3.h>

// Drawing and hit testing share this width, so that clicks match the rows as drawn.
constexpr int scoreRowWidth = 13;
HighScores::HighScores()
    : backTexture(new Texture("../assets/backToHome.png")),
      backPressedTexture(new Texture("../assets/backToHome.png")),
      backButton(
          new Button(glm::vec3(0.0f, -3.5f, -2.0f), quadShader, backTexture, backPressedTexture)) {
    backButton->scale = glm::vec2(8.0f, 1.0f);
    loadScores(entries);
    games = keptGamesOf(entries);
    backButton->clickAction = [] { setActiveScene(Screen::title); };
}

HighScores::~HighScores() {
    delete backButton;
    delete backPressedTexture;
    delete backTexture;
}

void HighScores::update() {
    if (SoundBank && SoundBank[4].isPlaying())
        SoundBank[4].pause();
}

void HighScores::render() {
    Text text("", 0.4f, 0.4f);
    drawScoreRows(text, entries, scoreRowWidth, -1);
    drawScoresTitle(text);
    backButton->draw(guiCamera);
}

void HighScores::onMouseButton(int button, int action, int) {
    backButton->onMouse(guiCamera, button, action);
    // Waits for the release because a replay leaves at any button's release: started at the press,
    // it would end with the same click.
    if (button == GLFW_MOUSE_BUTTON_LEFT && action == GLFW_RELEASE)
        watchRowAtCursor();
}

// A game that no longer reads (removed or damaged since the table was read) plays nothing.
void HighScores::watchRowAtCursor() {
    const glm::vec2 at = cursorIn(guiCamera);
    const int row = scoreRowAt(at.x, at.y, scoreRowWidth);
    Recording game;
    // The order matters: a negative row must not index the games, and loadGame returns its error
    // text, so empty means success.
    if (row < 0 || games[row].empty() || !loadGame(games[row], game).empty())
        return;
    GameplayMenu::startReplay(game, entries[row].name + " " + std::to_string(entries[row].score),
                              Screen::highScores);
}

void HighScores::onKey(int, int, int action, int) {
    if (action == GLFW_RELEASE)
        setActiveScene(Screen::title);
}
