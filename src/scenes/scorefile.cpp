#include "scenes/scorefile.h"

#include "storage/fileupdate.h"
#include "storage/keptgames.h"
#include "storage/recordingfile.h"
#include "storage/scorelocation.h"

#include <iostream>
#include <sstream>

namespace fs = std::filesystem;

// What the reader reads of a file's text: the table, or whether it reads to its end.
static ScoreTable tableFromText(const std::string& text) {
    ScoreTable table;
    std::istringstream in(text.substr(0, largestScoreFile));
    loadScores(table, in);
    return table;
}

static bool damaged(const std::string& text) {
    std::istringstream in(text);
    return text.size() > largestScoreFile || !readsToTheEnd(in);
}

void loadScores(ScoreTable& entries) {
    const fs::path path = ScoreLocation().shown();
    std::string text;
    if (FileFault fault = FileUpdate::readUnlocked(path, text, largestScoreFile))
        std::cerr << "Could not read " << path.u8string() << ": " << fault.cause(path) << std::endl;
    entries = tableFromText(text);
}

// Keeps a table that does not read back before the save replaces it: the player or a tool may
// still recover the scores. The copy goes beside it or, where that folder is closed to the
// player, into the player's own data folder; it holds what the reader reads. Where no copy can
// be made the table is not replaced.
static FileFault keepDamaged(const ScoreLocation& location, const FileUpdate& update,
                             const std::string& text) {
    const std::string copy = text.substr(0, largestScoreFile);
    const fs::path beside = fs::path(update.target()) += ".bad";
    fs::path kept = beside;
    FileFault fault = FileUpdate::writeNew(beside, update.mode(), copy);
    const fs::path& own = location.playerFolder();
    if (fault && !own.empty() && own != update.target().parent_path()) {
        std::error_code made;
        fs::create_directories(own, made);
        if (!made && !FileUpdate::writeNew(own / "scores.txt.bad", update.mode(), copy)) {
            kept = own / "scores.txt.bad";
            fault = {};
        }
    }
    if (fault) {
        fault.doing = "it does not read as a score table and cannot be kept as";
        return fault;
    }
    std::cerr << location.table().u8string() << " does not read as a score table; kept it as "
              << kept.u8string() << std::endl;
    return {};
}

// A player's own table starts from the table they have been shown until now.
static std::string seedText(const ScoreLocation& location) {
    std::string seed;
    if (location.isPlayersOwn())
        FileUpdate::readUnlocked(location.seed(), seed, largestScoreFile);
    return seed;
}

// Writes the game before the table that places its record, and only the table's change makes
// it the record's: a kill between the two leaves a pending game that the next save drops.
static void keepGame(const KeptGames& games, const ScoreEntry& record, const std::string& game,
                     FileMode mode) {
    if (FileFault fault = games.addPending(record, game, mode))
        std::cerr << "Could not keep the game of " << record.name << " " << record.score << ": "
                  << fault.cause(games.folder()) << std::endl;
}

static FileFault saveTo(const ScoreLocation& location, const ScoreEntry& record,
                        const std::string& game) {
    // The player's own table comes into being whole, by the rename of a finished file: the
    // shared table is there already or, missing, reads as an empty one does.
    FileUpdate update;
    if (FileFault fault =
            update.begin(location.table(), location.isPlayersOwn() ? FileUpdate::Lock::beside
                                                                   : FileUpdate::Lock::onTheFile))
        return fault;
    std::string text;
    if (FileFault fault = update.read(text, largestScoreFile))
        return fault;
    if (damaged(text))
        if (FileFault fault = keepDamaged(location, update, text))
            return fault;
    ScoreTable table = tableFromText(text.empty() ? seedText(location) : text);
    const KeptGames games(update.target());
    games.tidy(table);
    const ScoreTable before = table;
    if (placeScore(table, record) >= 0 && !game.empty())
        keepGame(games, record, game, update.mode());
    // A space ends the table where a kill before the cut leaves the old table's rest after it,
    // so that digits there never run into the last score.
    FileFault fault = update.replace(formatScores(table), " ");
    games.tidy(fault ? before : table);
    return fault;
}

bool saveScore(const ScoreEntry& record, const std::string& game) {
    const ScoreLocation location;
    const fs::path& path = location.table();
    FileFault fault;
    std::error_code error;
    if (location.isPlayersOwn() && !fs::create_directories(path.parent_path(), error) && error)
        fault = FileFault::of(path.parent_path(), error);
    else
        fault = saveTo(location, record, game);
    if (!fault)
        return true;
    std::cerr << "Could not write " << path.u8string() << ": " << fault.cause(path) << std::endl;
    return false;
}

std::array<fs::path, scoreTableSize> keptGamesOf(const ScoreTable& entries) {
    return KeptGames(FileUpdate::followLinks(ScoreLocation().shown())).filesOf(entries);
}

std::string loadGame(const fs::path& path, Recording& game) {
    std::string bytes;
    if (FileFault fault = FileUpdate::readUnlocked(path, bytes, RecordingFile::largestFile))
        return fault.cause(path);
    if (bytes.empty() && !fs::exists(path))
        return "there is no such file";
    return RecordingFile::read(bytes, game);
}
