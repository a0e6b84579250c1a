// Each record's game kept beside the table: found from its row, gone with the row, and whole
// whenever a save is killed.
#include "scratchtree.h"

#include "scenes/scorefile.h"
#include "storage/keptgames.h"
#include "storage/recordingfile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A game that tells which save it was made for: its growth seed is its score.
std::string gameScoring(int score) {
    Recording game;
    game.growthSeed = static_cast<uint32_t>(score);
    game.mazeSeconds = {1767225600u};
    for (int step = 0; step < 600; step++)
        game.addStep(Recording::inputOf(step / 40 % 8));
    game.finalScore = score;
    return RecordingFile::write(game);
}

// The score each row's game was made for, -1 where the row has none.
std::vector<long> gamesOfRows(const ScoreTable& table) {
    std::vector<long> seeds;
    for (const fs::path& file : keptGamesOf(table)) {
        Recording game;
        if (file.empty() || !loadGame(file, game).empty())
            seeds.push_back(-1);
        else
            seeds.push_back(game.growthSeed);
    }
    return seeds;
}

ScoreTable shownTable() {
    ScoreTable table;
    loadScores(table);
    return table;
}

// The names in the games folder that end in `suffix`.
std::vector<std::string> filesEndingIn(const fs::path& folder, const std::string& suffix) {
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.size() >= suffix.size() &&
            name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            names.push_back(name);
    }
    return names;
}

class KeptGamesTest : public ::testing::Test {
  protected:
    void SetUp() override { tree.enter(); }
    fs::path folder() const { return tree.assets() / "scores.txt.games"; }
    ScratchTree tree;
};

} // namespace

TEST_F(KeptGamesTest, EachRowFindsItsOwnGame) {
    ASSERT_TRUE(saveScore({"ABC", 170}, gameScoring(170)));
    ASSERT_TRUE(saveScore({"XYZ", 90}, gameScoring(90)));
    ASSERT_TRUE(saveScore({"JET", 500}));
    const ScoreTable table = shownTable();
    ASSERT_EQ(table[0].name, "JET");
    const std::vector<long> games = gamesOfRows(table);
    EXPECT_EQ(games[0], -1) << "a record saved without a game shows as it is";
    EXPECT_EQ(games[1], 170);
    EXPECT_EQ(games[2], 90);
    for (int row = 3; row < scoreTableSize; row++)
        EXPECT_EQ(games[row], -1) << "row " << row;
    EXPECT_EQ(ScratchTree::readFile(tree.assets() / "scores.txt").rfind("JET 500ABC 170XYZ 90", 0),
              0u)
        << "the table's own file is as it always was";
}

// Rows of one name and score take their games newest first, as the newest stands highest.
TEST_F(KeptGamesTest, EqualRowsTakeTheirGamesNewestFirst) {
    const struct {
        int score;
        int seed;
    } saves[] = {{100, 1}, {100, 2}, {200, 3}, {100, 4}};
    for (const auto& save : saves) {
        std::string game = gameScoring(save.seed);
        ASSERT_TRUE(saveScore({"ABC", save.score}, game));
    }
    const std::vector<long> games = gamesOfRows(shownTable());
    EXPECT_EQ(std::vector<long>(games.begin(), games.begin() + 5),
              (std::vector<long>{3, 4, 2, 1, -1}));
}

// A record that drops out of the 20 takes its game with it, and only its game.
TEST_F(KeptGamesTest, ARecordDroppingOutTakesItsGame) {
    for (int score = 10; score <= 200; score += 10)
        ASSERT_TRUE(saveScore({"OLD", score}, gameScoring(score)));
    ASSERT_EQ(filesEndingIn(folder(), ".vrec").size(), 20u);
    ASSERT_TRUE(saveScore({"NEW", 1000}, gameScoring(1000)));
    ASSERT_TRUE(saveScore({"LOW", 5}, gameScoring(5))) << "a record that does not place";

    const ScoreTable table = shownTable();
    const std::vector<long> games = gamesOfRows(table);
    for (int row = 0; row < scoreTableSize; row++)
        EXPECT_EQ(games[row], table[row].score) << "row " << row;
    EXPECT_EQ(filesEndingIn(folder(), ".vrec").size(), 20u);
    EXPECT_EQ(table[scoreTableSize - 1].score, 20) << "OLD 10 dropped out";
    for (const std::string& name : filesEndingIn(folder(), ".vrec"))
        EXPECT_EQ(name.find("-10-"), std::string::npos) << name << " outlived its record";
    EXPECT_TRUE(filesEndingIn(folder(), ".new").empty());
}

// A name may hold any byte but white space in an edited table; its game stays in the folder.
TEST_F(KeptGamesTest, OddNamesStayInsideTheFolder) {
    const KeptGames games(tree.assets() / "scores.txt");
    const size_t shipped = filesEndingIn(tree.assets(), ".vrec").size();
    ScoreTable table;
    table[0] = {"../%x/", 7};
    table[1] = {"a-b", -3};
    for (const ScoreEntry& row : {table[0], table[1]})
        ASSERT_FALSE(games.addPending(row, gameScoring(row.score), 0644));
    games.tidy(table);
    const auto files = games.filesOf(table);
    for (int row = 0; row < 2; row++) {
        ASSERT_FALSE(files[row].empty()) << "row " << row;
        EXPECT_EQ(files[row].parent_path(), folder());
        EXPECT_TRUE(fs::is_regular_file(files[row]));
    }
    EXPECT_EQ(filesEndingIn(tree.assets(), ".vrec").size(), shipped);
}

// A save killed at any moment leaves every row with its own game or none, never another's;
// the next save gives each record of a game its game and leaves nothing else in the folder.
TEST_F(KeptGamesTest, EveryKillLeavesEachRowItsOwnGameOrNone) {
    const auto start = std::chrono::steady_clock::now();
    for (int n = 1; n <= 5; n++)
        saveScore({"TIM", n}, gameScoring(n));
    const long saveTime = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - start)
                              .count() /
                          5;
    std::mt19937 generator(7);
    std::uniform_int_distribution<long> microseconds(0, 3 * saveTime);
    int next = 1000, sawPending = 0;
    for (int round = 0; round < 150; round++) {
        int saved[2];
        ASSERT_EQ(pipe(saved), 0);
        const pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            close(saved[0]);
            for (int score = next;; score++) {
                saveScore({"NEW", score}, gameScoring(score));
                (void)!write(saved[1], &score, sizeof score);
            }
        }
        close(saved[1]);
        int last = 0;
        ASSERT_EQ(read(saved[0], &last, sizeof last), static_cast<ssize_t>(sizeof last));
        usleep(static_cast<useconds_t>(microseconds(generator)));
        kill(writer, SIGKILL);
        ASSERT_EQ(waitpid(writer, nullptr, 0), writer);
        close(saved[0]);

        sawPending += !filesEndingIn(folder(), ".new").empty();
        const ScoreTable table = shownTable();
        const std::vector<long> games = gamesOfRows(table);
        for (int row = 0; row < scoreTableSize; row++)
            ASSERT_TRUE(games[row] == -1 || games[row] == table[row].score)
                << "round " << round << ", row " << row << " shows the game of " << games[row];
        next = table[0].score + 1;
    }
    EXPECT_GT(sawPending, 0) << "no kill landed between a game and its table";

    ASSERT_TRUE(saveScore({"END", next}, gameScoring(next)));
    const ScoreTable table = shownTable();
    const std::vector<long> games = gamesOfRows(table);
    for (int row = 0; row < scoreTableSize; row++)
        EXPECT_EQ(games[row], table[row].score) << "row " << row;
    EXPECT_EQ(filesEndingIn(folder(), ".vrec").size(), static_cast<size_t>(scoreTableSize));
    EXPECT_TRUE(filesEndingIn(folder(), ".new").empty());
    std::vector<std::string> all;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder()))
        all.push_back(entry.path().filename().string());
    EXPECT_EQ(all.size(), static_cast<size_t>(scoreTableSize)) << "leftovers stayed";
}

// A save of a record whose name and score the table holds already, killed between its game and
// its table, or between its table and the tidying: the next tidying gives each row its own.
TEST_F(KeptGamesTest, AKillBetweenGameAndTableGivesNoRowAnotherGame) {
    const struct {
        const char* label;
        bool tableReplaced;
        std::vector<long> rowGames;
    } kills[] = {
        {"before the table", false, {1, -1}},
        {"after the table", true, {2, 1}},
    };
    for (const auto& kill : kills) {
        fs::remove_all(folder());
        const KeptGames games(tree.assets() / "scores.txt");
        ScoreTable table;
        table[0] = {"ABC", 100};
        ASSERT_FALSE(games.addPending(table[0], gameScoring(1), 0644));
        games.tidy(table);
        ASSERT_FALSE(games.addPending(table[0], gameScoring(2), 0644));
        if (kill.tableReplaced)
            table[1] = table[0];
        games.tidy(table);
        std::vector<long> found;
        for (int row = 0; row < 2; row++) {
            Recording game;
            const fs::path file = games.filesOf(table)[row];
            found.push_back(file.empty() || !loadGame(file, game).empty()
                                ? -1
                                : static_cast<long>(game.growthSeed));
        }
        EXPECT_EQ(found, kill.rowGames) << kill.label;
    }
}
