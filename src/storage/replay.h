#pragma once

#include "storage/recording.h"
#include "world/simulation.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A recorded game played again: the seeds it was played with and its held keys, step by step.
class Replay {
  public:
    // How a game played again ended.
    struct Outcome {
        int score = 0;
        int lives = 0;
        uint64_t steps = 0;
        uint64_t stateHash = 0;
    };

    explicit Replay(Recording recording);
    Replay(const Replay&) = delete;
    Replay& operator=(const Replay&) = delete;

    // The seeds the game was played with; the mazes' seconds come from the recording in turn.
    // The replay must outlive the simulation they are given to.
    Simulation::Seeds seeds();
    // Whether every recorded step has been given.
    bool finished() const { return run == game.runs.size(); }
    // The held keys of the next step; none once finished.
    StepInput next();
    const Recording& recording() const { return game; }

    // Plays the whole game headless. Returns why it does not prove its score (mazes or steps
    // it lacks or has over, another end than the one recorded), or nothing, with its outcome.
    static std::string verify(const Recording& recording, Outcome& outcome);

  private:
    Recording game;
    size_t run = 0;
    uint32_t stepInRun = 0;
    size_t mazesRead = 0;
};
