#pragma once

#include "app/flowcontrol.h"
#include "scenes/scoreentry.h"

#include <string>

class Button;
class Text;
class Texture;

// The table as both score screens draw it. A row reads the name, a space, zeros up to
// rowWidth characters in all, then the score.
std::string scoreRowText(const ScoreEntry& entry, int rowWidth);
// Draws the 20 rows in two columns with `text`, row highlightedRow in red (-1: none).
void drawScoreRows(Text& text, const ScoreTable& entries, int rowWidth, int highlightedRow);
// Draws the title above the table with `text`.
void drawScoresTitle(Text& text);

// The high-score table, read afresh at every visit; any key release returns to the title.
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
};
