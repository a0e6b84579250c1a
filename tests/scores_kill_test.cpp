#include "scratchtree.h"

#include "scenes/scorefile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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
