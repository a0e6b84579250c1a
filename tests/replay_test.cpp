// Games recorded step by step and played again headless, as --verify plays them.
#include "gameprocess.h"
#include "scratchtree.h"

#include "storage/autopilotgame.h"
#include "storage/recordingfile.h"
#include "storage/replay.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Plays a game to its end, recorded as the play screen records one.
Recording playedGame(uint32_t seed, Replay::Outcome& outcome) {
    // The clock is a counter that moves on one second with each call, so a seed gives the same
    // game on each run, and mazes that ask for the time get different seconds.
    uint32_t seconds = 1767225600u + seed;
    const AutopilotGame played = AutopilotGame::play(
        seed, seed * 7u, [&] { return seconds++; }, UINT64_MAX);
    outcome = played.outcome;
    return played.game;
}

} // namespace

TEST(Replay, PlaysEveryRecordedGameToTheSameEnd) {
    for (uint32_t seed : {1u, 2u, 3u, 4u, 9u}) {
        Replay::Outcome played;
        const Recording game = playedGame(seed, played);
        // The game goes through its file form before it is played again, so anything the bytes
        // lose would show up as a different end.
        Recording read;
        ASSERT_EQ(RecordingFile::read(RecordingFile::write(game), read), "") << "seed " << seed;
        Replay::Outcome replayed;
        EXPECT_EQ(Replay::verify(read, replayed), "") << "seed " << seed;
        EXPECT_EQ(replayed.score, played.score) << "seed " << seed;
        EXPECT_EQ(replayed.lives, played.lives) << "seed " << seed;
        EXPECT_EQ(replayed.steps, played.steps) << "seed " << seed;
        EXPECT_EQ(replayed.stateHash, played.stateHash) << "seed " << seed;
        EXPECT_GT(played.steps, 100u) << "seed " << seed << ": a game of a few steps proves little";
    }
}

TEST(Replay, RefusesAGameThatDoesNotPlayAsRecorded) {
    Replay::Outcome played;
    const Recording game = playedGame(3, played);
    // Each case spoils one thing in a copy of a game that ends properly. Where the spoilt game's
    // course can't be foretold, says is empty: find then matches at 0 whatever the message, and
    // the check that said is not empty does the work.
    const struct {
        const char* what;
        std::function<void(Recording&)> change;
        const char* says;
    } cases[] = {
        {"a claimed score", [](Recording& g) { g.finalScore += 40; }, "plays to a score"},
        {"another end state", [](Recording& g) { g.finalStateHash ^= 1; }, "plays to a score"},
        {"other keys", [](Recording& g) { g.runs[0].keys ^= 4; }, ""},
        {"another maze", [](Recording& g) { g.mazeSeconds[0]++; }, ""},
        {"a maze more", [](Recording& g) { g.mazeSeconds.push_back(5); }, "mazes"},
        {"steps after the end",
         [](Recording& g) {
             // Without keys this step joins the last run or starts a new one; either way the
             // recording is one step longer than its game.
             g.addStep({false, false, false});
         },
         "after its game is over"},
        {"steps short of the end", [](Recording& g) { g.runs.back().steps--; }, "ends before"},
    };
    for (const auto& c : cases) {
        Recording changed = game;
        c.change(changed);
        Replay::Outcome outcome;
        const std::string said = Replay::verify(changed, outcome);
        EXPECT_NE(said, "") << c.what << " passed";
        EXPECT_NE(said.find(c.says), std::string::npos) << c.what << ": " << said;
    }
}

// --verify needs no display, window or sound: its figures on standard output, or a line that
// says why and a non-zero exit.
TEST(Replay, VerifyPrintsTheEndOrWhyNot) {
    ScratchTree tree;
    Replay::Outcome played;
    const std::string bytes = RecordingFile::write(playedGame(9, played));
    ScratchTree::writeFile(tree.root() / "game.vrec", bytes);
    ScratchTree::writeFile(tree.root() / "cut.vrec", bytes.substr(0, bytes.size() / 2));
    // Runs the program from the scratch tree with the display variables taken out of its
    // environment, so a call that needs a display would fail here. Standard error joins the
    // output, and the last line carries the exit status, so one string holds all that the checks
    // compare.
    const auto run = [&](const std::string& file) {
        return commandOutput("cd " + tree.root().string() +
                             " && env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR " +
                             VANTREL_BINARY + " --verify " + file + " 2>&1; echo exit $?");
    };
    // Sixteen hex digits and the closing zero. The padding with zeros matters, since a hash with a
    // small top digit must still print at full width; the cast fits the argument to %llx on
    // platforms where uint64_t is unsigned long.
    char state[17];
    std::snprintf(state, sizeof state, "%016llx",
                  static_cast<unsigned long long>(played.stateHash));
    // The whole output is compared, so a stray warning on standard error fails the test as well.
    EXPECT_EQ(run("game.vrec"),
              "score " + std::to_string(played.score) + "\nlives " + std::to_string(played.lives) +
                  "\nsteps " + std::to_string(played.steps) + "\nstate " + state + "\nexit 0\n");
    const struct {
        const char* file;
        const char* says;
    } bad[] = {{"cut.vrec", "damaged or cut short"}, {"missing.vrec", "no such file"}};
    for (const auto& b : bad) {
        const std::string said = run(b.file);
        EXPECT_NE(said.find(b.says), std::string::npos) << said;
        EXPECT_NE(said.find("exit 1"), std::string::npos) << said;
    }
}
