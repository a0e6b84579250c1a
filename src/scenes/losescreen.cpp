#include "scenes/losescreen.h"

#include "app/globals.h"
#include "app/registry.h"
#include "app/screen.h"
#include "audio/soundbank.h"
#include "platform/platform.h"
#include "render/button.h"
#include "render/texture.h"
#include "render/texturedquad.h"
#include "scenes/gameplaymenu.h"
#include "scenes/scorefile.h"
#include "scenes/scorerows.h"
#include "storage/recordingfile.h"
#include "text/text.h"

#include <GLFW/glfw3.h>

#include <algorithm>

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

// The letter after or before `c`, from A to Z and round; a blank becomes A going up, Z going down.
static char stepLetter(char c, int step) {
    if (c < 'A' || c > 'Z')
        return step > 0 ? 'A' : 'Z';
    return static_cast<char>('A' + (c - 'A' + step + 26) % 26);
}

// Leaving the scene always prepares a fresh game for the next start from the title screen.
static void returnToTitle() {
    replaceScene(Screen::play, Screen::make(Screen::play));
    setActiveScene(Screen::title);
    score = 0;
}

LoseScreen::LoseScreen()
    : emptyTexture(new Texture("")), emptyPressedTexture(new Texture("")),
      actionButton(new Button(glm::vec3(0.0f, -4.0f, -4.0f), quadShader, emptyTexture,
                              emptyPressedTexture)) {
    actionButton->scale = glm::vec2(6.0f, 1.0f);
    // The play screen gives way to a fresh one when this one is left, its recording with it.
    if (auto* play = dynamic_cast<GameplayMenu*>(scenes.at(Screen::play)))
        game = RecordingFile::write(play->recording());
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
        if (saveScore(entries[newEntryIndex], game))
            keepSavedScores(entries[newEntryIndex], game);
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
    if (cursorShown)
        drawCursor();
}

// A dash under the cursor's letter in the new row, placed as drawScoreRows lays the row out.
void LoseScreen::drawCursor() {
    const float glyph = 0.4f;
    const int row = newEntryIndex;
    const float rowX = row < 10 ? -5.0f : 5.0f;
    const auto length = static_cast<float>(scoreRowText(entries[row], rowWidth).size());
    Text dash("", glyph, glyph);
    dash.x = rowX + static_cast<float>(cursor + 1) * glyph - length * glyph * 0.5f - glyph * 0.5f;
    dash.y = static_cast<float>(2.5 - 0.55 * (row % 10)) - 0.3f;
    dash.z = -5.0f;
    dash.setText("-");
    dash.color = glm::vec3(1.0f, 0.2f, 0.2f);
    dash.draw(guiCamera);
}

void LoseScreen::onMouseButton(int button, int action, int) {
    actionButton->onMouse(guiCamera, button, action);
}

void LoseScreen::onKey(int key, int scancode, int action, int) {
    if (newEntryIndex != -1 && key >= GLFW_KEY_A && key <= GLFW_KEY_Z && action == GLFW_PRESS) {
        std::string& name = entries[newEntryIndex].name;
        name = name.substr(1, 2) + typedLetter(key, glfwGetKeyName(key, scancode));
    }
    if (newEntryIndex != -1 && action != GLFW_RELEASE)
        editAtCursor(key);
    if (key == GLFW_KEY_ENTER && action == GLFW_PRESS && (newEntryIndex == -1 || nameComplete()))
        actionButton->clickAction();
}

void LoseScreen::editAtCursor(int key) {
    std::string& name = entries[newEntryIndex].name;
    const int last = static_cast<int>(name.size()) - 1;
    if (key == GLFW_KEY_UP || key == GLFW_KEY_DOWN) {
        if (cursor <= last)
            name[cursor] = stepLetter(name[cursor], key == GLFW_KEY_UP ? 1 : -1);
    } else if (key == GLFW_KEY_RIGHT) {
        cursor = std::min(cursor + 1, 2);
    } else if (key == GLFW_KEY_LEFT) {
        cursor = std::max(cursor - 1, 0);
    } else {
        return;
    }
    cursorShown = true;
}
