#pragma once

#include "scenes/scoreentry.h"
#include "scenes/scoretable.h"
#include "storage/recording.h"

#include <array>
#include <cstddef>
#include <filesystem>
#include <string>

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
// With `game`, a recording's bytes, the record keeps its game beside the table (keptgames.h)
// for as long as it stays in the table; a game that cannot be kept costs the record nothing
// but one line on standard error.
bool saveScore(const ScoreEntry& record, const std::string& game = {});
// The files of the games that the rows of `entries`, as loadScores read them, keep; empty for a
// row without one.
std::array<std::filesystem::path, scoreTableSize> keptGamesOf(const ScoreTable& entries);
// Reads a recording as the game reads one, from a regular file of at most
// RecordingFile::largestFile bytes. Returns why it is not one this game plays, or nothing.
std::string loadGame(const std::filesystem::path& path, Recording& game);
