// Saving and reading the table as an ordinary player would: root writes whatever the modes say,
// so each save runs in a child process under the unprivileged user and group 65534, with a data
// folder of its own (XDG_DATA_HOME) for the case where the shared table cannot be written.
#include "scenes/scorefile.h"
#include "storage/recordingfile.h"

#include "playerprocess.h"
#include "scratchtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t player = playerId;

PlayerResult saveAsPlayer(const ScratchTree& tree, const Environment& env,
                          const ScoreEntry& record) {
    return asPlayer(tree.root(), env, [&] { return saveScore(record); });
}

// The table the player's game reads, in the file's text.
std::string loadAsPlayer(const ScratchTree& tree, const Environment& env) {
    return asPlayer(tree.root(), env,
                    [] {
                        ScoreTable table;
                        loadScores(table);
                        std::cout << formatScores(table);
                        return true;
                    })
        .output;
}

void setOwnerAndMode(const fs::path& path, uid_t owner, mode_t mode) {
    ASSERT_EQ(lchown(path.c_str(), owner, owner), 0) << path;
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

struct stat statOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

const std::string oldTable = "OLD 5AAA 0";
const ScoreEntry newRecord = {"NEW", 9};
// The table after the new record is saved where there was none, and where oldTable was.
const std::string newText = [] {
    std::string text = "NEW 9";
    for (int i = 1; i < scoreTableSize; i++)
        text += "AAA 0";
    return text;
}();
const std::string mergedText = "NEW 9OLD 5" + newText.substr(10);

// Where a save puts the table.
enum class Goes { toTheFile, toThePlayersOwn, nowhere };

struct RightsCase {
    const char* label;
    mode_t fileMode; // 0: there is no file
    uid_t fileOwner;
    mode_t folderMode; // of the folder holding the file, owned by the player
    bool throughLink;  // scores.txt is a link to the file in a folder of its own
    Goes goes;
};

void PrintTo(const RightsCase& c, std::ostream* out) {
    *out << c.label;
}

constexpr uid_t root = 0;

const RightsCase rightsCases[] = {
    {"writable file in a read-only folder", 0644, player, 0555, false, Goes::toTheFile},
    {"read-only file in a writable folder", 0444, player, 0755, false, Goes::nowhere},
    {"read-only file in a read-only folder", 0444, player, 0555, false, Goes::toThePlayersOwn},
    {"missing file in a writable folder", 0, player, 0755, false, Goes::toTheFile},
    {"missing file in a read-only folder", 0, player, 0555, false, Goes::toThePlayersOwn},
    {"private file keeps its mode", 0600, player, 0755, false, Goes::toTheFile},
    {"group-writable file keeps its mode", 0664, player, 0755, false, Goes::toTheFile},
    {"someone else's shared file keeps its owner", 0666, root, 0755, false, Goes::toTheFile},
    {"someone else's private file", 0644, root, 0755, false, Goes::nowhere},
    {"someone else's file in their folder", 0644, root, 0555, false, Goes::toThePlayersOwn},
    {"link to a writable file", 0640, player, 0755, true, Goes::toTheFile},
    {"link to a writable file in a read-only folder", 0644, player, 0555, true, Goes::toTheFile},
    {"link to a read-only file", 0444, player, 0755, true, Goes::nowhere},
    {"link to a missing file", 0, player, 0755, true, Goes::toTheFile},
};

// A scratch tree whose folders the player can reach, and a data folder of the player's own.
class PlayerScratch {
  protected:
    PlayerScratch() {
        tree.enter();
        chmod(tree.root().c_str(), 0755);
        chmod(tree.runDir().c_str(), 0755);
        fs::create_directory(tree.root() / "elsewhere");
        fs::create_directory(dataHome());
        lchown(dataHome().c_str(), player, player);
    }

    fs::path link() const { return tree.assets() / "scores.txt"; }
    fs::path dataHome() const { return tree.root() / "data"; }
    fs::path ownTable() const { return dataHome() / "vantrel" / "scores.txt"; }

    ScratchTree tree;
};

class ScoreFileRights : public ::testing::TestWithParam<RightsCase>, protected PlayerScratch {
  protected:
    fs::path file() const {
        return GetParam().throughLink ? tree.root() / "elsewhere" / "table" : link();
    }

    // Everything beside the file that a save could have left.
    std::vector<std::string> strayFiles() const {
        std::vector<std::string> stray;
        for (const fs::path& folder : {tree.assets(), tree.root() / "elsewhere"})
            for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
                std::string name = entry.path().filename().string();
                if (name.find(".tmp") != std::string::npos)
                    stray.push_back(name);
            }
        return stray;
    }
};

TEST_P(ScoreFileRights, SavesExactlyWhereTheFileCanBeWritten) {
    const RightsCase& c = GetParam();
    if (c.fileMode != 0) {
        ScratchTree::writeFile(file(), oldTable);
        setOwnerAndMode(file(), c.fileOwner, c.fileMode);
    }
    if (c.throughLink) {
        fs::create_symlink("../elsewhere/table", link());
        setOwnerAndMode(file().parent_path(), player, c.folderMode);
    }
    setOwnerAndMode(tree.assets(), player, c.folderMode);
    struct stat before {};
    if (c.fileMode != 0)
        before = statOf(file());

    const Environment env = {{"XDG_DATA_HOME", dataHome().string()}};
    PlayerResult result = saveAsPlayer(tree, env, newRecord);
    const std::string readBack = loadAsPlayer(tree, env);

    setOwnerAndMode(tree.assets(), player, 0755);
    setOwnerAndMode(file().parent_path(), player, 0755);
    // The record joins the table that was there; a player's own table starts from it too.
    const std::string savedText = c.fileMode != 0 ? mergedText : newText;
    EXPECT_EQ(result.done, c.goes != Goes::nowhere) << result.errors;
    EXPECT_EQ(fs::exists(ownTable()), c.goes == Goes::toThePlayersOwn);
    if (c.goes == Goes::toThePlayersOwn) {
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(ScratchTree::readFile(ownTable()), savedText);
    }
    if (c.goes == Goes::toTheFile) {
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(ScratchTree::readFile(file()), savedText);
    }
    if (c.goes != Goes::nowhere) {
        EXPECT_EQ(readBack, savedText);
    } else {
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1);
        EXPECT_EQ(result.errors.rfind("Could not write ../assets/scores.txt: ", 0), 0u)
            << result.errors;
    }
    if (c.goes != Goes::toTheFile && c.fileMode != 0) {
        EXPECT_EQ(ScratchTree::readFile(file()), oldTable);
    }
    EXPECT_EQ(fs::is_symlink(link()), c.throughLink);
    EXPECT_EQ(fs::exists(file()), c.fileMode != 0 || c.goes == Goes::toTheFile);
    if (fs::exists(file())) {
        struct stat after = statOf(file());
        EXPECT_TRUE(S_ISREG(after.st_mode));
        EXPECT_EQ(after.st_mode & 07777, c.fileMode != 0 ? c.fileMode : 0644u);
        EXPECT_EQ(after.st_uid, c.fileMode != 0 ? before.st_uid : player);
        EXPECT_EQ(after.st_gid, c.fileMode != 0 ? before.st_gid : player);
    }
    EXPECT_TRUE(strayFiles().empty());
}

struct OwnTableCase {
    const char* label;
    const char* dataHome; // relative to the scratch tree when it does not start with /
    const char* home;
    const char* ownTable;
};

const OwnTableCase ownTableCases[] = {
    {"in XDG_DATA_HOME", "/data", "/home", "data/vantrel/scores.txt"},
    {"in HOME without XDG_DATA_HOME", "", "/home", "home/.local/share/vantrel/scores.txt"},
    {"in HOME when XDG_DATA_HOME is relative", "data", "/home",
     "home/.local/share/vantrel/scores.txt"},
};

void PrintTo(const OwnTableCase& c, std::ostream* out) {
    *out << c.label;
}

class PlayersOwnTable : public ::testing::TestWithParam<OwnTableCase>, protected PlayerScratch {};

// A table the player cannot write, as an installed game's: read until the player has their own.
TEST_P(PlayersOwnTable, ReadsTheSharedTableUntilThePlayerHasTheirOwn) {
    const OwnTableCase& c = GetParam();
    ScratchTree::writeFile(link(), oldTable);
    fs::create_directory(tree.root() / "home");
    setOwnerAndMode(tree.root() / "home", player, 0755);
    const std::string root = tree.root().string();
    const Environment env = {
        {"XDG_DATA_HOME", c.dataHome[0] == '/' ? root + c.dataHome : c.dataHome},
        {"HOME", root + c.home}};

    EXPECT_EQ(loadAsPlayer(tree, env), "OLD 5" + newText.substr(5));
    PlayerResult result = saveAsPlayer(tree, env, newRecord);
    EXPECT_TRUE(result.done) << result.errors;
    EXPECT_EQ(ScratchTree::readFile(tree.root() / c.ownTable), mergedText);
    EXPECT_EQ(loadAsPlayer(tree, env), mergedText);
    EXPECT_EQ(ScratchTree::readFile(link()), oldTable);
}

class DamagedTable : public ::testing::Test, protected PlayerScratch {};

// A table that does not read back is never replaced before a copy of it is kept. Where its
// folder is closed to the player, as a shared table in a system folder, the copy goes to the
// player's own data folder; where that cannot be made either, the save fails and says why.
TEST_F(DamagedTable, IsKeptInThePlayersFolderWhereItsOwnIsClosed) {
    const std::string damaged = "ABC 50XYZ";
    const fs::path ownCopy = dataHome() / "vantrel" / "scores.txt.bad";
    for (bool dataFolderOpen : {true, false}) {
        SCOPED_TRACE(dataFolderOpen ? "data folder open" : "data folder closed");
        ScratchTree::writeFile(link(), damaged);
        setOwnerAndMode(link(), player, 0644);
        setOwnerAndMode(tree.assets(), player, 0555);
        setOwnerAndMode(dataHome(), dataFolderOpen ? player : 0, 0755);
        PlayerResult result =
            saveAsPlayer(tree, {{"XDG_DATA_HOME", dataHome().string()}}, newRecord);
        setOwnerAndMode(tree.assets(), player, 0755);
        EXPECT_FALSE(fs::exists(tree.assets() / "scores.txt.bad"));
        EXPECT_EQ(result.done, dataFolderOpen);
        if (dataFolderOpen) {
            EXPECT_EQ(result.errors, "../assets/scores.txt does not read as a score table; kept "
                                     "it as " +
                                         ownCopy.string() + "\n");
            EXPECT_EQ(ScratchTree::readFile(ownCopy), damaged);
            EXPECT_EQ(ScratchTree::readFile(link()),
                      "ABC 50" + newText.substr(0, newText.size() - 5));
            fs::remove_all(dataHome() / "vantrel");
        } else {
            EXPECT_EQ(result.errors,
                      "Could not write ../assets/scores.txt: it does not read as a score table "
                      "and cannot be kept as ../assets/scores.txt.bad: Permission denied\n");
            EXPECT_EQ(ScratchTree::readFile(link()), damaged);
            EXPECT_FALSE(fs::exists(ownCopy));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Each, ScoreFileRights, testing::ValuesIn(rightsCases),
                         [](const testing::TestParamInfo<RightsCase>& info) {
                             std::string name = info.param.label;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !isalnum(c); }, '_');
                             return name;
                         });

INSTANTIATE_TEST_SUITE_P(Each, PlayersOwnTable, testing::ValuesIn(ownTableCases),
                         [](const testing::TestParamInfo<OwnTableCase>& info) {
                             std::string name = info.param.label;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !isalnum(c); }, '_');
                             return name;
                         });

} // namespace

class PlayersOwnGames : public ::testing::Test, protected PlayerScratch {};

// Where the shared table is closed to the player, their records keep their games beside their
// own table, and the shared table's folder gets none.
TEST_F(PlayersOwnGames, AreKeptBesideTheirOwnTable) {
    ScratchTree::writeFile(link(), oldTable);
    const Environment env = {{"XDG_DATA_HOME", dataHome().string()}};
    Recording game;
    game.mazeSeconds = {1767225600u};
    game.addStep({true, false, false});
    game.finalScore = newRecord.score;
    const std::string bytes = RecordingFile::write(game);
    PlayerResult result = asPlayer(tree.root(), env, [&] {
        if (!saveScore(newRecord, bytes))
            return false;
        ScoreTable table;
        loadScores(table);
        std::cout << keptGamesOf(table)[0].string();
        return true;
    });
    EXPECT_TRUE(result.done) << result.errors;
    const fs::path kept = dataHome() / "vantrel" / "scores.txt.games" / "NEW-9-1.vrec";
    EXPECT_EQ(result.output, kept.string());
    EXPECT_EQ(ScratchTree::readFile(kept), bytes);
    EXPECT_FALSE(fs::exists(tree.assets() / "scores.txt.games"));
}
