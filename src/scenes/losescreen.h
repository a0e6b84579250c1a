#pragma once

#include "app/flowcontrol.h"
#include "scenes/scoreentry.h"

#include <string>

class Button;
class Texture;

// The capital a letter key types: the letter the keyboard layout names the key with, or the key
// code's own letter when the layout names it with anything else or not at all, so that a name
// is always three drawable capitals.
char typedLetter(int key, const char* keyName);

// The game-over screen: places the score in the table and takes a three-letter name. Letters
// typed shift in from the right; the arrow keys edit the name in place as a pad does: Up and
// Down change the letter under a cursor, Left and Right move the cursor.
class LoseScreen : public FlowControl {
  public:
    LoseScreen();
    ~LoseScreen() override;

    void update() override;
    void render() override;
    void onMouseButton(int button, int action, int mods) override;
    void onKey(int key, int scancode, int action, int mods) override;

    bool nameComplete() const;
    // The cursor's letter and whether it is drawn: from the first arrow key on.
    int cursor = 0;
    bool cursorShown = false;

    ScoreTable entries;
    int newEntryIndex = -1;
    int rowWidth = 13;
    Texture* emptyTexture;
    Texture* emptyPressedTexture;
    Button* actionButton;
    // The recording of the game that ended here, kept with its record.
    std::string game;

  private:
    void editAtCursor(int key);
    void drawCursor();
};
