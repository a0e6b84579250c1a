/*
 * Defines a score record and the fixed 20-row table, whose unfilled rows read AAA and 0.
 */
#pragma once

#include <array>
#include <string>

struct ScoreEntry {
    std::string name = "AAA";
    int score = 0;
};

constexpr int scoreTableSize = 20;
using ScoreTable = std::array<ScoreEntry, scoreTableSize>;
