/*
 * Lets the autopilot play a simulation and records what a replay needs: the growth seed, the
 * second drawn for each maze and the input of each step. The final score and state hash are taken
 * once the loop ends.
 */
#include "storage/autopilotgame.h"

#include "world/autopilot.h"
#include "world/simulation.h"

AutopilotGame AutopilotGame::play(uint64_t pilotSeed, uint32_t growthSeed,
                                  const std::function<uint32_t()>& mazeSeconds, uint64_t longest) {
    AutopilotGame played;
    Recording& game = played.game;
    game.growthSeed = growthSeed;
    Simulation simulation({[&] {
                               const uint32_t second = mazeSeconds();
                               game.mazeSeconds.push_back(second);
                               return second;
                           },
                           growthSeed});
    Autopilot pilot(pilotSeed);
    while (simulation.phase() != Simulation::Phase::over && simulation.steps() < longest) {
        // The same input is recorded and stepped, so the recording holds exactly what the
        // simulation was given.
        const StepInput input = pilot.next(simulation);
        game.addStep(input);
        played.pickups += simulation.step(input).pickup;
    }
    // Stays false when the step limit ended the game first.
    played.over = simulation.phase() == Simulation::Phase::over;
    game.finalScore = simulation.score();
    game.finalStateHash = simulation.stateHash();
    played.outcome = {simulation.score(), simulation.lives(), simulation.steps(),
                      simulation.stateHash()};
    return played;
}
