#pragma once

#include "scenes/scoreentry.h"

#include <cstddef>
#include <istream>
#include <string>

// The table's text, with no file behind it: reading, writing and placing a record.

// The longest name a record may have: with the space and an 11-character score a row is then
// at most 25 glyphs of 0.4, the width of its column. A longer name is damage.
constexpr size_t longestScoreName = 13;

// Whether a name is one the player types: three letters A to Z.
bool isTypedName(const std::string& name);
// Fills the table from a stream (defaults where it has no records), then sorts it, highest
// score first, keeping the stream's order among equal scores.
void loadScores(ScoreTable& entries, std::istream& in);
// Whether the stream holds nothing but whole records up to its end (any number of them).
bool readsToTheEnd(std::istream& in);
// The file's text for a table: records one after another, as the reader reads them back.
std::string formatScores(const ScoreTable& entries);
// Puts the record in the first row whose score it reaches, above equal scores, moving the rows
// below it down by one; the last row falls out. Returns the row, or -1 where it does not place.
int placeScore(ScoreTable& entries, const ScoreEntry& record);
