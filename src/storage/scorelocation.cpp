#include "storage/scorelocation.h"

#include "platform/files.h"
#include "platform/paths.h"

namespace fs = std::filesystem;

const char* const scoreFilePath = "../assets/scores.txt";

// The shared table serves wherever it or its folder can be written. A missing folder leaves it
// in charge too, so that the save reports what is wrong with the game's own files.
static bool sharedTableServes() {
    const fs::path shared = scoreFilePath;
    if (!Files::checkWritable(shared))
        return true;
    const std::error_code folder = Files::checkWritable(shared.parent_path());
    return !folder || folder == std::errc::no_such_file_or_directory;
}

// An empty table is one no save has finished: a game never writes one.
static bool holdsAnything(const fs::path& table) {
    std::error_code error;
    const auto size = fs::file_size(table, error);
    return error ? fs::exists(table, error) : size > 0;
}

ScoreLocation::ScoreLocation()
    : ownFolder(playerDataFolder()), tableFile(scoreFilePath), shownFile(scoreFilePath) {
    if (ownFolder.empty() || sharedTableServes())
        return;
    tableFile = ownFolder / "scores.txt";
    seedFile = scoreFilePath;
    if (holdsAnything(tableFile))
        shownFile = tableFile;
}
