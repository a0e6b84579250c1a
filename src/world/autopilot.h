#pragma once

#include "world/random.h"
#include "world/stepinput.h"

#include <cstdint>

class Simulation;

// A player made of a fixed seed: steers for the next pickup, or out past the starting line once
// they are all taken, and now and then holds random keys for a while. It clears mazes and flies
// into plenty of walls, which is what the simulation's long runs want.
class Autopilot {
  public:
    explicit Autopilot(uint64_t seed);
    StepInput next(const Simulation& game);

  private:
    StepInput steerTowardsGoal(const Simulation& game) const;

    Random random;
    StepInput held{};
    uint32_t stepsLeft = 0;
};
