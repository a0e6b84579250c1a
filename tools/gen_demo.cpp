// Plays the short game the title shows where no record has kept one, and writes its recording.
// Run from build/, the output is committed; run again whenever the rules or the game's version
// change, since a recording plays only by the rules of its own version.
//
//   gen_demo [outputFile]
//
// outputFile defaults to ../assets/demo.vrec.

#include "storage/autopilotgame.h"
#include "storage/recordingfile.h"

#include <cstdint>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

namespace {

// Short enough to watch to its end: 40 s.
constexpr uint64_t longestDemo = 40 * 60;
constexpr uint32_t firstSecond = 1798934400u;
constexpr uint32_t mazesTried = 100;
constexpr uint64_t pilotsTried = 160;

// The game the autopilot of `seed` plays in the maze of `second`, if it ends within the demo's
// time.
std::optional<AutopilotGame> play(uint32_t second, uint64_t seed) {
    AutopilotGame demo = AutopilotGame::play(
        seed, 20270103u, [&] { return second; }, longestDemo);
    if (!demo.over)
        return std::nullopt;
    return demo;
}

} // namespace

int main(int argc, char** argv) {
    const std::string output = argc > 1 ? argv[1] : "../assets/demo.vrec";
    // The first of the autopilots' short games in the mazes of a few fixed seconds (the demo is
    // the same whenever it is made) that takes a pickup: the demo shows one taken.
    std::optional<AutopilotGame> found;
    for (uint32_t maze = 0; maze < mazesTried && !found; maze++) {
        for (uint64_t seed = 1; seed <= pilotsTried && !found; seed++) {
            found = play(firstSecond + 7919u * maze, seed);
            if (found && found->pickups == 0)
                found.reset();
        }
    }
    if (!found) {
        std::cerr << "no autopilot takes a pickup in a short game" << std::endl;
        return 1;
    }
    Replay::Outcome outcome;
    if (const std::string why = Replay::verify(found->game, outcome); !why.empty()) {
        std::cerr << "the demo does not play again: " << why << std::endl;
        return 1;
    }
    std::ofstream(output, std::ios::binary) << RecordingFile::write(found->game);
    std::cout << output << ": " << outcome.steps << " steps, " << found->pickups
              << " pickups, score " << outcome.score << std::endl;
    return 0;
}
