/*
 * Feeds a recorded game back into a Simulation, which draws maze seconds through the callback from
 * seeds while next supplies the keys of each step. verify runs the two together, then compares the
 * mazes drawn, the phase and the final score and hash with the recording.
 */
#include "storage/replay.h"

#include <utility>

Replay::Replay(Recording recording) : game(std::move(recording)) {}

// A game that asks for more mazes than it holds is refused by verify; until then the last
// one's seconds stand in, so that nothing is read past the end.
Simulation::Seeds Replay::seeds() {
    return {[this] {
                // Draws past the end are counted too, which is how verify notices them. back()
                // needs at least one maze, as RecordingFile::read ensures.
                const size_t at = mazesRead++;
                return at < game.mazeSeconds.size() ? game.mazeSeconds[at]
                                                    : game.mazeSeconds.back();
            },
            game.growthSeed};
}

StepInput Replay::next() {
    if (finished())
        return {};
    const Recording::KeyRun& current = game.runs[run];
    // In a run of 3 steps, the third call moves on to the next run.
    if (++stepInRun == current.steps) {
        run++;
        stepInRun = 0;
    }
    return Recording::inputOf(current.keys);
}

std::string Replay::verify(const Recording& recording, Outcome& outcome) {
    Replay replay(recording);
    Simulation simulation(replay.seeds());
    while (!replay.finished()) {
        if (simulation.phase() == Simulation::Phase::over)
            return "it goes on after its game is over";
        simulation.step(replay.next());
    }
    // Set before the checks below, so their failures still come with an outcome; the return inside
    // the loop leaves it untouched.
    outcome = {simulation.score(), simulation.lives(), simulation.steps(), simulation.stateHash()};
    if (replay.mazesRead != recording.mazeSeconds.size())
        return "its game built " + std::to_string(replay.mazesRead) + " mazes, but it holds " +
               std::to_string(recording.mazeSeconds.size());
    if (simulation.phase() != Simulation::Phase::over)
        return "it ends before its game is over";
    if (outcome.score != recording.finalScore || outcome.stateHash != recording.finalStateHash)
        return "it plays to a score of " + std::to_string(outcome.score) + ", not the " +
               std::to_string(recording.finalScore) + " it was recorded with";
    return {};
}
