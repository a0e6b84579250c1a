// Plays the short game the title shows where no record has kept one, and writes its recording.
// Run from build/, the output is committed; run again whenever the rules or the game's version
// change, since a recording plays only by the rules of its own version.
//
//   gen_demo [outputFile]
//
// outputFile defaults to ../assets/demo.vrec.

#include "storage/recordingfile.h"
#include "storage/replay.h"
#include "world/ship.h"
#include "world/simulation.h"

#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>

namespace {

// The pilot turns one way, then the other, and thrusts in bursts only once the pull has taken
// the ship down near the maze's top walls, so that it bounces off them instead of flying off.
StepInput pilot(const Ship& ship, uint64_t step) {
    const uint64_t turn = step / 45 % 4;
    return {turn == 1, turn == 3, ship.position.y > -12.0f && step / 15 % 3 != 0};
}

} // namespace

int main(int argc, char** argv) {
    const std::string output = argc > 1 ? argv[1] : "../assets/demo.vrec";
    Recording game;
    game.growthSeed = 20270103u;
    // A fixed second, so the demo is the same maze whenever it is made.
    const uint32_t second = 1798934400u;
    Simulation simulation({[&] {
                               game.mazeSeconds.push_back(second);
                               return second;
                           },
                           game.growthSeed});
    while (simulation.phase() != Simulation::Phase::over) {
        if (simulation.steps() > 60 * 60) {
            std::cerr << "the demo's pilot never ends the game" << std::endl;
            return 1;
        }
        const StepInput keys = pilot(simulation.ship(), simulation.steps());
        game.addStep(keys);
        simulation.step(keys);
    }
    game.finalScore = simulation.score();
    game.finalStateHash = simulation.stateHash();
    Replay::Outcome outcome;
    if (const std::string why = Replay::verify(game, outcome); !why.empty()) {
        std::cerr << "the demo does not play again: " << why << std::endl;
        return 1;
    }
    std::ofstream(output, std::ios::binary) << RecordingFile::write(game);
    std::cout << output << ": " << outcome.steps << " steps, score " << outcome.score << std::endl;
    return 0;
}
