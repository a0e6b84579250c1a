#pragma once

#include <filesystem>

// The shared table, relative to the working directory. Where neither the file nor its folder can
// be written, each player's own table in $XDG_DATA_HOME/vantrel/ (by default
// ~/.local/share/vantrel/) takes its place: read from there once it holds a table, written there.
extern const char* const scoreFilePath;

// Where the table lives, worked out once for one read or one save. The shared table beside the
// game's files serves wherever it or its folder can be written; elsewhere, as for a game
// installed for every user, each player keeps a table of their own in their data folder, which
// starts from the shared one and shows it until it is first saved.
class ScoreLocation {
  public:
    // Looks at the disk and the environment now.
    ScoreLocation();

    // The table saves write: the shared one or the player's own.
    const std::filesystem::path& table() const { return tableFile; }
    // Whether saves write the player's own table, not the shared one.
    bool isPlayersOwn() const { return !seedFile.empty(); }
    // The table a player's own starts from while it has no records; empty for the shared one.
    const std::filesystem::path& seed() const { return seedFile; }
    // The table reads read: the player's own once it holds anything, else the shared one.
    const std::filesystem::path& shown() const { return shownFile; }
    // The player's own data folder, or empty where the environment names none.
    const std::filesystem::path& playerFolder() const { return ownFolder; }

  private:
    std::filesystem::path ownFolder;
    std::filesystem::path tableFile;
    std::filesystem::path seedFile;
    std::filesystem::path shownFile;
};
