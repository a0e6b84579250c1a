#include "scratchtree.h"

#include "scenes/scorefile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

ScoreTable tableOf(const std::string& name, int top, int step) {
    ScoreTable table;
    for (int row = 0; row < scoreTableSize; row++)
        table[row] = {name, top - step * row};
    return table;
}

// How long one save takes here: under a sanitizer or a busy disk it can be many times longer.
std::chrono::microseconds timeOfOneSave(const ScoreTable& table) {
    const int saves = 5;
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < saves; n++)
        saveScores(table);
    return std::chrono::duration_cast<std::chrono::microseconds>(
               std::chrono::steady_clock::now() - start) /
           saves;
}

} // namespace

// A process killed while it writes the table, at any moment, leaves either the table that was
// there or the new one, whole: never a cut file, never none.
TEST(ScoreFileUnderKill, EveryKillLeavesTheOldTableOrTheNewOneWhole) {
    ScratchTree tree;
    tree.enter();
    const std::filesystem::path file = tree.assets() / "scores.txt";
    const ScoreTable older = tableOf("OLD", 1000, 7);
    const ScoreTable newer = tableOf("NEW", 123456789, 1001);
    ASSERT_TRUE(saveScores(newer));
    const std::string newerText = ScratchTree::readFile(file);
    ASSERT_TRUE(saveScores(older));
    const std::string olderText = ScratchTree::readFile(file);
    ASSERT_NE(olderText, newerText);
    const auto saveTime = timeOfOneSave(older);

    std::mt19937 generator(11);
    // Kills spread over about three saves after the writer's first one.
    std::uniform_int_distribution<long> microseconds(0, 3 * saveTime.count());
    int sawOlder = 0, sawNewer = 0;
    for (int round = 0; round < 200; round++) {
        int firstSaved[2];
        ASSERT_EQ(pipe(firstSaved), 0);
        pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            close(firstSaved[0]);
            saveScores(newer);
            const char done = 1;
            (void)!write(firstSaved[1], &done, 1);
            for (unsigned n = 1;; n++)
                saveScores(n % 2 == 0 ? newer : older);
        }
        close(firstSaved[1]);
        char done = 0;
        ASSERT_EQ(read(firstSaved[0], &done, 1), 1) << "the writer died before its first save";
        close(firstSaved[0]);
        usleep(static_cast<useconds_t>(microseconds(generator)));
        kill(writer, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself in round " << round;

        const std::string now = ScratchTree::readFile(file);
        ASSERT_TRUE(now == olderText || now == newerText)
            << "round " << round << " left " << now.size() << " bytes: " << now;
        (now == olderText ? sawOlder : sawNewer)++;
    }
    // The kills landed on both sides of the swap.
    EXPECT_GT(sawOlder, 0);
    EXPECT_GT(sawNewer, 0);

    // Whatever a kill left half-written beside the file, the next save replaces the table.
    ASSERT_TRUE(saveScores(newer));
    EXPECT_EQ(ScratchTree::readFile(file), newerText);
}
