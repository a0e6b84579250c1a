#pragma once

#include "scenes/scoreentry.h"

#include <istream>
#include <string>

// Where the table lives, relative to the working directory. Where neither the file nor its
// folder can be written, each player's own table in $XDG_DATA_HOME/vantrel/ (by default
// ~/.local/share/vantrel/) takes its place: read from there once it exists, written there.
extern const char* const scoreFilePath;

// Fills the table from the score file (defaults where it has no records), then sorts it,
// highest score first, keeping file order among equal scores.
void loadScores(ScoreTable& entries);
// The same from an open stream.
void loadScores(ScoreTable& entries, std::istream& in);
// Whether the stream holds nothing but whole records up to its end (any number of them).
bool readsToTheEnd(std::istream& in);
// The file's text for a table: records one after another, as the reader reads them back.
std::string formatScores(const ScoreTable& entries);
// Writes all 20 records; returns false, after one line on standard error, when it cannot. A
// file that does not read to its end is first kept beside it as scores.txt.bad.
bool saveScores(const ScoreTable& entries);
