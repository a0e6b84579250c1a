#include "scenes/scoretable.h"

#include <algorithm>
#include <cctype>
#include <iomanip>

// A name longer than a row has room for fails like a missing one: the extraction stops one
// character past the limit, so no stream makes it grow.
static bool readName(std::istream& in, std::string& name) {
    return in >> std::setw(longestScoreName + 1) >> name && name.size() <= longestScoreName;
}

bool isTypedName(const std::string& name) {
    return name.size() == 3 &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

void loadScores(ScoreTable& entries, std::istream& in) {
    entries.fill(ScoreEntry{});
    // Stream extraction stops on a missing or out-of-range score; a final name alone is dropped.
    ScoreEntry record;
    for (int slot = 0; slot < scoreTableSize && readName(in, record.name) && in >> record.score;
         slot++)
        entries[slot] = record;
    std::stable_sort(entries.begin(), entries.end(),
                     [](const ScoreEntry& a, const ScoreEntry& b) { return a.score > b.score; });
}

bool readsToTheEnd(std::istream& in) {
    std::string name;
    int score = 0;
    while (in >> std::ws && !in.eof()) {
        if (!readName(in, name) || !(in >> score))
            return false;
    }
    return !in.bad();
}

std::string formatScores(const ScoreTable& entries) {
    std::string contents;
    for (const ScoreEntry& entry : entries) {
        // A leading digit would run into the score before it; the reader skips the space.
        if (!contents.empty() && std::isdigit(static_cast<unsigned char>(entry.name[0])))
            contents += ' ';
        contents += entry.name + " " + std::to_string(entry.score);
    }
    return contents;
}

int placeScore(ScoreTable& entries, const ScoreEntry& record) {
    auto row = std::find_if(entries.begin(), entries.end(),
                            [&](const ScoreEntry& entry) { return entry.score <= record.score; });
    if (row == entries.end())
        return -1;
    std::move_backward(row, entries.end() - 1, entries.end());
    *row = record;
    return static_cast<int>(row - entries.begin());
}
