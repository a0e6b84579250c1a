#pragma once

#include "scenes/scoreentry.h"
#include "scenes/scoretable.h"

#include <cstddef>

// Reading stops here; the game writes at most 20 records of 25 bytes, and a hand-edited table
// with room for comments and line breaks still fits many times over. Anything beyond is damage.
constexpr size_t largestScoreFile = 4096;

// Fills the table from the score file, the shared table or the player's own (scorelocation.h),
// with defaults where it has no records, then sorts it, highest score first, keeping file order
// among equal scores. Anything but a missing file that cannot be read gives the defaults and one
// line on standard error.
void loadScores(ScoreTable& entries);
// Places the record in the table as the file holds it now and writes all 20 records; one save
// at a time, so records saved by other games meanwhile stay. Returns false, after one line on
// standard error, when it cannot. A file that does not read to its end is first kept beside it
// as scores.txt.bad.
bool saveScore(const ScoreEntry& record);
