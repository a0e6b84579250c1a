/*
 * Draws the score table and its title, for this scene and for the game-over screen. Both drawing
 * functions reuse the caller's Text and set its size, place and colour themselves, so neither
 * depends on what was drawn before. The scene loads its table once, in the constructor, so a fresh
 * table needs a new HighScores.
 */
#include "scenes/highscores.h"

#include "app/globals.h"
#include "app/registry.h"
#include "audio/soundbank.h"
#include "render/button.h"
#include "render/texture.h"
#include "render/texturedquad.h"
#include "scenes/scorefile.h"
#include "text/text.h"

#include <GLFW/glfw3.h>

constexpr int scoreRowWidth = 13;
constexpr int rowsPerColumn = 10;

// For AAA with 250 and a width of 13, the name part takes 4 characters and the digits 3, so six
// zeros go between: AAA 000000250.
std::string scoreRowText(const ScoreEntry& entry, int rowWidth) {
    std::string row = entry.name + " ";
    std::string digits = std::to_string(entry.score);
    size_t length = row.size() + digits.size();
    // The test also guards the unsigned subtraction below; a row already too long is left uncut.
    if (length < static_cast<size_t>(rowWidth))
        row.append(static_cast<size_t>(rowWidth) - length, '0');
    return row + digits;
}

void drawScoreRows(Text& text, const ScoreTable& entries, int rowWidth, int highlightedRow) {
    text.glyphWidth = 0.4f;
    text.glyphHeight = 0.4f;
    text.z = -5.0f;
    for (int i = 0; i < scoreTableSize; i++) {
        text.x = i < rowsPerColumn ? -5.0f : 5.0f;
        // Row 12 is third in the right column: x is 5 and y is 2.5 - 0.55 * 2 = 1.4.
        text.y = static_cast<float>(2.5 - 0.55 * (i % rowsPerColumn));
        text.setText(scoreRowText(entries[i], rowWidth));
        text.color = i == highlightedRow ? glm::vec3(1.0f, 0.2f, 0.2f) : glm::vec3(1.0f);
        text.draw(guiCamera);
    }
}

void drawScoresTitle(Text& text) {
    text.glyphWidth = 0.65f;
    text.glyphHeight = 0.65f;
    text.x = 0.0f;
    text.y = 4.0f;
    text.z = -5.0f;
    text.setText("HIGH SCORES");
    text.color = glm::vec3(0.3f, 1.0f, 0.3f);
    text.draw(guiCamera);
}

HighScores::HighScores()
    : backTexture(new Texture("../assets/backToHome.png")),
      backPressedTexture(new Texture("../assets/backToHome.png")),
      backButton(
          new Button(glm::vec3(0.0f, -3.5f, -2.0f), quadShader, backTexture, backPressedTexture)) {
    backButton->scale = glm::vec2(8.0f, 1.0f);
    loadScores(entries);
    backButton->clickAction = [] { setActiveScene(0); };
}

// The button goes before the textures it was given.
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
}

void HighScores::onKey(int, int, int action, int) {
    // The title screen opens this scene on Enter's release, so that same keystroke cannot close it
    // again.
    if (action == GLFW_RELEASE)
        setActiveScene(0);
}
