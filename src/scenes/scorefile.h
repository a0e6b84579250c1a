#pragma once

#include "scenes/scoreentry.h"

#include <cstddef>
#include <istream>
#include <string>

// Where the table lives, relative to the working directory. Where neither the file nor its
// folder can be written, each player's own table in $XDG_DATA_HOME/vantrel/ (by default
// ~/.local/share/vantrel/) takes its place: read from there once it exists, written there.
extern const char* const scoreFilePath;

// The longest name a record may have: with the space and an 11-character score a row is then
// at most 25 glyphs of 0.4, the width of its column. A longer name is damage.
constexpr size_t longestScoreName = 13;
// Reading stops here; the game writes at most 20 records of 25 bytes, and a hand-edited table
// with room for comments and line breaks still fits many times over. Anything beyond is damage.
constexpr size_t largestScoreFile = 4096;

// Fills the table from the score file (defaults where it has no records), then sorts it,
// highest score first, keeping file order among equal scores. Anything but a missing file that
// cannot be read gives the defaults and one line on standard error.
void loadScores(ScoreTable& entries);
// The same from an open stream.
void loadScores(ScoreTable& entries, std::istream& in);
// Whether the stream holds nothing but whole records up to its end (any number of them).
bool readsToTheEnd(std::istream& in);
// The file's text for a table: records one after another, as the reader reads them back.
std::string formatScores(const ScoreTable& entries);
// Puts the record in the first row whose score it reaches, above equal scores, moving the rows
// below it down by one; the last row falls out. Returns the row, or -1 where it does not place.
int placeScore(ScoreTable& entries, const ScoreEntry& record);
// Places the record in the table as the file holds it now and writes all 20 records; one save
// at a time, so records saved by other games meanwhile stay. Returns false, after one line on
// standard error, when it cannot. A file that does not read to its end is first kept beside it
// as scores.txt.bad.
bool saveScore(const ScoreEntry& record);
