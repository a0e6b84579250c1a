#pragma once

#include "world/random.h"
#include "world/stepinput.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

class Maze;
class Ship;
class Simulation;

// A player made of a fixed seed. A few mazes it flies with care: from cell centre to cell centre
// along the open walls to each pickup in turn, then out through an open bottom exit past the
// starting line, with the thrust kept low. The rest it rushes straight for the goal, walls or
// not; and now and then it holds random keys for a while. So it clears mazes and flies into
// plenty of walls, which is what the simulation's long runs want.
class Autopilot {
  public:
    explicit Autopilot(uint64_t seed);
    StepInput next(const Simulation& game);

  private:
    // The point to fly to now: the pickup or the exit in the ship's cell, else the next cell's
    // centre on the way there, once the centre of the ship's own cell has been reached.
    glm::vec2 waypoint(const Maze& maze, glm::vec2 position);
    // From below the maze, the way in through the open bottom exit nearest to the goal.
    static glm::vec2 wayIn(const Maze& maze, const std::vector<int>& distances, glm::vec2 position);
    static StepInput steerTo(const Ship& ship, glm::vec2 point, double cruisingSpeed);

    Random random;
    StepInput held{};
    uint32_t stepsLeft = 0;
    // Whether the maze flown now has drawn its way of flying, and which.
    bool inMaze = false;
    bool careful = false;
    // The cell whose centre the ship last reached, -1 for none in this maze.
    int reachedCell = -1;
};
