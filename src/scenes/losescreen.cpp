#include "scenes/losescreen.h"

#include "app/globals.h"
#include "app/platform.h"
#include "app/registry.h"
#include "audio/soundbank.h"
#include "render/button.h"
#include "render/texture.h"
#include "render/texturedquad.h"
#include "scenes/gameplaymenu.h"
#include "scenes/highscores.h"
#include "scenes/scorefile.h"
#include "text/text.h"

#include <GLFW/glfw3.h>

static const std::string blankName = "   ";

static bool isLatinLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Plain arithmetic rather than toupper, which some locales map outside the glyph set.
char typedLetter(int key, const char* keyName) {
    if (!keyName || !isLatinLetter(keyName[0]))
        return static_cast<char>('A' + key - GLFW_KEY_A);
    return keyName[0] >= 'a' ? static_cast<char>(keyName[0] - 'a' + 'A') : keyName[0];
}

// Leaving the scene always prepares a fresh game for the next start from the title screen.
static void returnToTitle() {
    replaceScene(1, new GameplayMenu());
    setActiveScene(0);
    score = 0;
}

LoseScreen::LoseScreen()
    : emptyTexture(new Texture("")), emptyPressedTexture(new Texture("")),
      actionButton(new Button(glm::vec3(0.0f, -4.0f, -4.0f), quadShader, emptyTexture,
                              emptyPressedTexture)) {
    actionButton->scale = glm::vec2(6.0f, 1.0f);
    loadScores(entries);
    newEntryIndex = placeScore(entries, ScoreEntry{blankName, score});
    if (newEntryIndex == -1) {
        actionButton->clickAction = returnToTitle;
        return;
    }
    // The save places the record again in the table as it is by then: other games may have
    // saved scores since this one was read.
    actionButton->clickAction = [this] {
        if (!nameComplete())
            return;
        returnToTitle();
        if (saveScore(entries[newEntryIndex]))
            keepSavedScores(entries[newEntryIndex]);
    };
}

LoseScreen::~LoseScreen() {
    delete actionButton;
    delete emptyPressedTexture;
    delete emptyTexture;
}

bool LoseScreen::nameComplete() const {
    if (newEntryIndex == -1)
        return false;
    const std::string& name = entries[newEntryIndex].name;
    return name.size() >= 3 && name.substr(0, 3).find(' ') == std::string::npos;
}

void LoseScreen::update() {
    if (SoundBank && SoundBank[4].isPlaying())
        SoundBank[4].pause();
}

void LoseScreen::render() {
    Text text("", 0.4f, 0.4f);
    drawScoreRows(text, entries, rowWidth, newEntryIndex);

    Text label("", 0.7f, 0.7f);
    label.x = 0.0f;
    label.y = -4.0f;
    label.z = -1.0f;
    if (newEntryIndex == -1) {
        label.setText("Back to Home");
        label.color = glm::vec3(0.3f, 1.0f, 0.4f);
    } else if (nameComplete()) {
        label.setText("SUBMIT SCORE");
        label.color = glm::vec3(0.1f, 0.1f, 1.0f);
    } else {
        label.setText("ENTER NAME");
        label.color = glm::vec3(0.3f, 0.3f, 0.4f);
    }
    label.draw(guiCamera);

    drawScoresTitle(text);
}

void LoseScreen::onMouseButton(int button, int action, int) {
    actionButton->onMouse(guiCamera, button, action);
}

void LoseScreen::onKey(int key, int scancode, int action, int) {
    if (newEntryIndex != -1 && key >= GLFW_KEY_A && key <= GLFW_KEY_Z && action == GLFW_PRESS) {
        std::string& name = entries[newEntryIndex].name;
        name = name.substr(1, 2) + typedLetter(key, glfwGetKeyName(key, scancode));
    }
    if (key == GLFW_KEY_ENTER && action == GLFW_PRESS && (newEntryIndex == -1 || nameComplete()))
        actionButton->clickAction();
}
