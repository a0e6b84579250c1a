#pragma once

#include "scenes/scoreentry.h"

#include <istream>
#include <string>

// Where the table lives, relative to the working directory.
extern const char* const scoreFilePath;

// Fills the table from the score file (defaults where it has no records), then sorts it,
// highest score first, keeping file order among equal scores.
void loadScores(ScoreTable& entries);
// The same from an open stream.
void loadScores(ScoreTable& entries, std::istream& in);
// Writes all 20 records; returns false, after one line on standard error, when it cannot.
bool saveScores(const ScoreTable& entries);
