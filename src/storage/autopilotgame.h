#pragma once

#include "storage/recording.h"
#include "storage/replay.h"

#include <cstdint>
#include <functional>

// A game the autopilot plays, recorded as the play screen records one: the shipped demo, and the
// games the tests and benchmarks prove.
struct AutopilotGame {
    // Plays until the game is over or has taken `longest` steps; each maze's second comes from
    // `mazeSeconds`.
    static AutopilotGame play(uint64_t pilotSeed, uint32_t growthSeed,
                              const std::function<uint32_t()>& mazeSeconds, uint64_t longest);

    Recording game;
    Replay::Outcome outcome;
    int pickups = 0;
    bool over = false;
};
