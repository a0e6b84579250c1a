#include "scratchtree.h"

#include "scenes/scorefile.h"

#include <gtest/gtest.h>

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

    std::mt19937 generator(11);
    std::uniform_int_distribution<int> microseconds(0, 4000);
    int sawOlder = 0, sawNewer = 0;
    for (int round = 0; round < 200; round++) {
        pid_t writer = fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            for (unsigned n = 0;; n++)
                saveScores(n % 2 == 0 ? newer : older);
        }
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
