#pragma once

#include "app/flowcontrol.h"
#include "scenes/scoreentry.h"

class Button;
class Texture;

// The game-over screen: places the score in the table and takes a three-letter name.
class LoseScreen : public FlowControl {
  public:
    LoseScreen();
    ~LoseScreen() override;

    void update() override;
    void render() override;
    void onMouseButton(int button, int action, int mods) override;
    void onKey(int key, int scancode, int action, int mods) override;

    bool nameComplete() const;

    ScoreTable entries;
    int newEntryIndex = -1;
    int rowWidth = 13;
    Texture* emptyTexture;
    Texture* emptyPressedTexture;
    Button* actionButton;
};
