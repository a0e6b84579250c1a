#pragma once

#include "platform/files.h"
#include "scenes/scoreentry.h"
#include "storage/filefault.h"

#include <array>
#include <filesystem>
#include <string>

// The recordings of a table's records, kept in a folder beside the table named after it
// (scores.txt.games). A record's game is found from its row: the file is named after the row's
// name and score and a number that grows with each game kept, NAME-SCORE-N.vrec. Among rows of
// the same name and score the newest stands highest, so rows take their games newest first.
// The table's own file stays as it is; a table another build wrote simply has rows without games.
// Changes are made under the table's lock, and each is one whole file made or removed, so that
// a kill between them leaves what `tidy` puts right.
class KeptGames {
  public:
    // The games beside the table file `table` (its links already followed).
    explicit KeptGames(const std::filesystem::path& table);

    const std::filesystem::path& folder() const { return where; }
    // The file of each row's game, empty where the row has none.
    std::array<std::filesystem::path, scoreTableSize> filesOf(const ScoreTable& rows) const;
    // Keeps `game` for `record`, pending: it becomes the record's when `tidy` finds a row for
    // it without a game, that is once the table that places the record is in place. Made with
    // the table's `mode`, in a folder made readable and writable as the table is.
    FileFault addPending(const ScoreEntry& record, const std::string& game, FileMode mode) const;
    // Leaves as many games of each name and score as `rows` has rows for, taking in pending
    // ones where rows lack theirs and removing the oldest where records dropped out, along with
    // what killed writes left. Only under the table's lock.
    void tidy(const ScoreTable& rows) const;

  private:
    std::filesystem::path where;
};
