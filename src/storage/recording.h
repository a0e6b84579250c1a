#pragma once

#include "world/stepinput.h"

#include <cstdint>
#include <string>
#include <vector>

// One game as it was played: where its mazes came from and the keys held at every step. Played
// again from the start, the rules give back the same game to the last step.
class Recording {
  public:
    // Which kind of build played it. Both play by the same rules to the bit, so either proves a
    // score in the other; the kind is kept to say where a game came from.
    enum class Build : uint8_t { desktop = 0, browser = 1 };
    // Steps in a row that held the same keys.
    struct KeyRun {
        uint8_t keys; // left 1, right 2, thrust 4
        uint32_t steps;
    };

    static Build thisBuild();
    // The game's version, whose rules a recording is played by.
    static const char* thisVersion();

    Build build = thisBuild();
    std::string version = thisVersion();
    uint32_t growthSeed = 0;
    // The seconds each maze was built from, in the order the game built them.
    std::vector<uint32_t> mazeSeconds;
    std::vector<KeyRun> runs;
    // How the game ended, as the player's own build saw it.
    int32_t finalScore = 0;
    uint64_t finalStateHash = 0;

    void addStep(StepInput input);
    uint64_t steps() const;

    static uint8_t keysOf(StepInput input);
    static StepInput inputOf(uint8_t keys);
};
