/*
 * Draws the score table as two columns of ten rows and finds the row under a point. Both jobs
 * spell out the same column positions (-5 and 5), first row at 2.5 and spacing of 0.55, so these
 * must change together.
 */
#include "scenes/scorerows.h"

#include "app/globals.h"
#include "render/camera.h"
#include "text/text.h"

#include <cmath>

constexpr int rowsPerColumn = 10;

std::string scoreRowText(const ScoreEntry& entry, int rowWidth) {
    std::string row = entry.name + " ";
    std::string digits = std::to_string(entry.score);
    size_t length = row.size() + digits.size();
    // With rowWidth 12, ABC and 1234 give "ABC 00001234"; a row already that long is kept whole.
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
        text.y = static_cast<float>(2.5 - 0.55 * (i % rowsPerColumn));
        text.setText(scoreRowText(entries[i], rowWidth));
        text.color = i == highlightedRow ? glm::vec3(1.0f, 0.2f, 0.2f) : glm::vec3(1.0f);
        text.draw(guiCamera);
    }
}

int scoreRowAt(float x, float y, int rowWidth) {
    const int column = x < 0.0f ? 0 : 1;
    const float halfWidth = 0.2f * static_cast<float>(rowWidth);
    // Counted from half a spacing above the first row: y = 1.4 gives 2.5, so row 2, or 12 in the
    // right column.
    const float fromTop = (2.5f + 0.275f - y) / 0.55f;
    // A negative fromTop must go before the cast, which would turn -0.5 into row 0.
    if (std::fabs(x - (column == 0 ? -5.0f : 5.0f)) > halfWidth || fromTop < 0.0f ||
        fromTop >= static_cast<float>(rowsPerColumn))
        return -1;
    return column * rowsPerColumn + static_cast<int>(fromTop);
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
