#include "playerprocess.h"
#include "savesteps.h"
#include "scratchtree.h"

#include "scenes/scorefile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// How long one save takes here: under a sanitizer or a busy disk it can be many times longer.
std::chrono::microseconds timeOfOneSave() {
    const int saves = 5;
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < saves; n++)
        saveScore({"TIM", n});
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 start) /
           saves;
}

// Whether the text is a whole table as the game writes it: 20 records that read to the end.
bool wholeTable(const std::string& text) {
    ScoreTable table;
    std::istringstream in(text);
    loadScores(table, in);
    return formatScores(table) == text;
}

} // namespace

// A process killed while it saves, at any moment, leaves a whole table: the one before its save
// or the one after, never a cut file, never none. Each save adds a record with a higher score,
// so the table shows how far the saves got and that no finished one was lost.
TEST(ScoreFileUnderKill, EveryKillLeavesAWholeTable) {
    ScratchTree tree;
    tree.enter();
    const std::filesystem::path file = tree.assets() / "scores.txt";
    const auto saveTime = timeOfOneSave();

    std::mt19937 generator(11);
    // Kills spread over about three saves after the writer's first one.
    std::uniform_int_distribution<long> microseconds(0, 3 * saveTime.count());
    int next = 1000, sawOlder = 0, sawNewer = 0;
    for (int round = 0; round < 200; round++) {
        int saved[2];
        ASSERT_EQ(pipe(saved), 0);
        pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            close(saved[0]);
            for (int score = next;; score++) {
                saveScore({"NEW", score});
                (void)!write(saved[1], &score, sizeof score);
            }
        }
        close(saved[1]);
        int last = 0;
        ASSERT_EQ(read(saved[0], &last, sizeof last), static_cast<ssize_t>(sizeof last))
            << "the writer died before its first save";
        usleep(static_cast<useconds_t>(microseconds(generator)));
        kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;
        while (read(saved[0], &last, sizeof last) == static_cast<ssize_t>(sizeof last)) {
        }
        close(saved[0]);

        const std::string now = ScratchTree::readFile(file);
        ASSERT_TRUE(wholeTable(now))
            << "round " << round << " left " << now.size() << " bytes: " << now;
        ScoreTable table;
        std::istringstream in(now);
        loadScores(table, in);
        // The last save reported done is in, and the one it was killed in at most.
        ASSERT_GE(table[0].score, last) << "round " << round << ": " << now;
        ASSERT_LE(table[0].score, last + 1) << "round " << round << ": " << now;
        (table[0].score == last ? sawOlder : sawNewer)++;
        next = table[0].score + 1;
    }
    // The kills landed on both sides of the swap.
    EXPECT_GT(sawOlder, 0);
    EXPECT_GT(sawNewer, 0);

    // Whatever a kill left half-written beside the file, the next save replaces the table.
    ASSERT_TRUE(saveScore({"END", next}));
    EXPECT_EQ(ScratchTree::readFile(file).rfind("END " + std::to_string(next), 0), 0u);
}

namespace {

struct FirstSaveKill {
    const char* label;
    const char* step;
};

const FirstSaveKill firstSaveKills[] = {
    {"waiting for the lock", "flock"},
    {"with its own file written", "fsync"},
    {"at the swap", "rename"},
};

void PrintTo(const FirstSaveKill& c, std::ostream* out) {
    *out << c.label;
}

class PlayersFirstSave : public ::testing::Test {
  protected:
    // An installed game: the shared table and its folder closed to the player, who has a data
    // folder of their own and no table in it yet.
    void SetUp() override {
        tree.enter();
        chmod(tree.root().c_str(), 0755);
        chmod(tree.runDir().c_str(), 0755);
        ScratchTree::writeFile(sharedTable(), sharedText);
        chmod(sharedTable().c_str(), 0444);
        chmod(tree.assets().c_str(), 0555);
        fs::create_directory(dataHome());
        ASSERT_EQ(chown(dataHome().c_str(), playerId, playerId), 0);
    }

    void TearDown() override { chmod(tree.assets().c_str(), 0755); }

    fs::path sharedTable() const { return tree.assets() / "scores.txt"; }
    fs::path dataHome() const { return tree.root() / "data"; }
    fs::path ownFolder() const { return dataHome() / "vantrel"; }
    Environment env() const { return {{"XDG_DATA_HOME", dataHome().string()}}; }

    // The table the player's game shows, in the file's text.
    std::string shown() {
        return asPlayer(tree.root(), env(),
                        [] {
                            ScoreTable table;
                            loadScores(table);
                            std::cout << formatScores(table);
                            return true;
                        })
            .output;
    }

    // What the player's folder holds besides their table.
    std::vector<std::string> leftInOwnFolder() const {
        std::vector<std::string> left;
        for (const fs::directory_entry& entry : fs::directory_iterator(ownFolder()))
            if (entry.path().filename().string().rfind("scores.txt.tmp", 0) == 0)
                left.push_back(entry.path().filename());
        return left;
    }

    const std::string sharedText = "BOB 500";
    ScratchTree tree;
};

class FirstOwnSaveUnderKill : public PlayersFirstSave,
                              public ::testing::WithParamInterface<FirstSaveKill> {};

// A player's first save killed at any of its steps leaves the table they were shown: the shared
// one, whose records the next save starts from, never an empty table of their own.
TEST_P(FirstOwnSaveUnderKill, LeavesTheSharedTableShown) {
    const std::string before = shown();
    ScoreTable table;
    std::istringstream in(sharedText);
    loadScores(table, in);
    ASSERT_EQ(before, formatScores(table));

    pid_t killed = startAsPlayer(env(), [step = GetParam().step] {
        dieAt = step;
        dieAtCall = 1;
        return saveScore({"NEW", 9});
    });
    int status = 0;
    ASSERT_EQ(waitpid(killed, &status, 0), killed);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the save did not reach its step";

    EXPECT_EQ(shown(), before);
    EXPECT_FALSE(fs::exists(ownFolder() / "scores.txt"));

    PlayerResult next = asPlayer(tree.root(), env(), [] { return saveScore({"TWO", 7}); });
    EXPECT_TRUE(next.done) << next.errors;
    placeScore(table, {"TWO", 7});
    EXPECT_EQ(ScratchTree::readFile(ownFolder() / "scores.txt"), formatScores(table));
    EXPECT_EQ(shown(), formatScores(table));
    EXPECT_EQ(leftInOwnFolder(), std::vector<std::string>{}) << "a killed save's file stayed";
    EXPECT_EQ(ScratchTree::readFile(sharedTable()), sharedText);
}

// An empty table of the player's own, as a first save killed in an older version left, is no
// table: the shared one is shown and the next save starts from it.
TEST_F(PlayersFirstSave, AnEmptyTableOfTheirOwnReadsAsNone) {
    fs::create_directory(ownFolder());
    ScratchTree::writeFile(ownFolder() / "scores.txt", "");
    ASSERT_EQ(chown(ownFolder().c_str(), playerId, playerId), 0);
    ASSERT_EQ(chown((ownFolder() / "scores.txt").c_str(), playerId, playerId), 0);
    ScoreTable table;
    std::istringstream in(sharedText);
    loadScores(table, in);
    EXPECT_EQ(shown(), formatScores(table));

    PlayerResult saved = asPlayer(tree.root(), env(), [] { return saveScore({"TWO", 7}); });
    EXPECT_TRUE(saved.done) << saved.errors;
    placeScore(table, {"TWO", 7});
    EXPECT_EQ(ScratchTree::readFile(ownFolder() / "scores.txt"), formatScores(table));
}

// Killed at any moment, a player's first save leaves no table of their own, so the shared one is
// shown, or its whole table: never an empty one.
TEST_F(PlayersFirstSave, AKillAtAnyMomentLeavesNoTableOrAWholeOne) {
    const fs::path own = ownFolder() / "scores.txt";
    const auto firstSave = [&] {
        fs::remove(own);
        return startAsPlayer(env(), [] { return saveScore({"NEW", 9}); });
    };
    const int timedSaves = 5;
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < timedSaves; n++)
        ASSERT_GT(waitpid(firstSave(), nullptr, 0), 0);
    const auto saveTime = std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - start) /
                          timedSaves;
    ScoreTable table;
    std::istringstream in(sharedText);
    loadScores(table, in);
    placeScore(table, {"NEW", 9});
    const std::string saved = formatScores(table);

    std::mt19937 generator(29);
    // From the start of the process that saves to well past the end of its save.
    std::uniform_int_distribution<long> microseconds(0, 2 * saveTime.count());
    int sawNone = 0, sawSaved = 0;
    for (int round = 0; round < 60; round++) {
        pid_t writer = firstSave();
        usleep(static_cast<useconds_t>(microseconds(generator)));
        kill(writer, SIGKILL);
        ASSERT_EQ(waitpid(writer, nullptr, 0), writer);
        if (!fs::exists(own)) {
            sawNone++;
            continue;
        }
        ASSERT_EQ(ScratchTree::readFile(own), saved) << "round " << round;
        sawSaved++;
    }
    EXPECT_GT(sawNone, 0);
    EXPECT_GT(sawSaved, 0);
}

INSTANTIATE_TEST_SUITE_P(Each, FirstOwnSaveUnderKill, testing::ValuesIn(firstSaveKills),
                         [](const testing::TestParamInfo<FirstSaveKill>& info) {
                             std::string name = info.param.label;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !isalnum(c); }, '_');
                             return name;
                         });

} // namespace
