#pragma once

#include "scenes/scoreentry.h"

#include <string>

class Text;

// The table as both score screens draw it. A row reads the name, a space, zeros up to
// rowWidth characters in all, then the score.
std::string scoreRowText(const ScoreEntry& entry, int rowWidth);
// Draws the 20 rows in two columns with `text`, row highlightedRow in red (-1: none).
void drawScoreRows(Text& text, const ScoreTable& entries, int rowWidth, int highlightedRow);
// The row drawn around the point (x, y) in guiCamera units, as wide as a row of `rowWidth`
// glyphs and as high as the spacing between rows; -1 where no row is.
int scoreRowAt(float x, float y, int rowWidth);
// Draws the title above the table with `text`.
void drawScoresTitle(Text& text);
