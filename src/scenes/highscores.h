#pragma once

#include "app/flowcontrol.h"
#include "scenes/scoreentry.h"

#include <array>
#include <filesystem>

class Button;
class Texture;

// The high-score table, read afresh at every visit; any key release returns to the title. A
// click or tap on a record that kept its game plays it, then comes back here.
class HighScores : public FlowControl {
  public:
    HighScores();
    ~HighScores() override;

    void update() override;
    void render() override;
    void onMouseButton(int button, int action, int mods) override;
    void onKey(int key, int scancode, int action, int mods) override;

    ScoreTable entries;
    Texture* backTexture;
    Texture* backPressedTexture;
    Button* backButton;
    // Each row's kept game, empty for a row without one.
    std::array<std::filesystem::path, scoreTableSize> games;

  private:
    void watchRowAtCursor();
};
