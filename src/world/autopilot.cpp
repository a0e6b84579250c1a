#include "world/autopilot.h"

#include "world/exactmath.h"
#include "world/maze.h"
#include "world/polarvector.h"
#include "world/resourceblock.h"
#include "world/ship.h"
#include "world/simulation.h"

#include <cmath>

namespace {

constexpr uint32_t longestHold = 40;
// One random hold in this many steps.
constexpr uint32_t wildness = 60;
constexpr double halfTurn = 3.14159265358979323846;
constexpr double cruisingSpeed = 0.6;

} // namespace

Autopilot::Autopilot(uint64_t seed) : random(seed) {}

StepInput Autopilot::next(const Simulation& game) {
    if (stepsLeft == 0 && random.next() % wildness == 0) {
        const uint32_t keys = random.next();
        held = {(keys & 1u) != 0, (keys & 2u) != 0, (keys & 4u) != 0};
        stepsLeft = 1 + random.next() % longestHold;
    }
    if (stepsLeft > 0) {
        stepsLeft--;
        return held;
    }
    if (game.phase() != Simulation::Phase::flying)
        return {};
    return steerTowardsGoal(game);
}

StepInput Autopilot::steerTowardsGoal(const Simulation& game) const {
    const Ship& ship = game.ship();
    const Maze& maze = game.maze();
    glm::vec2 goal(ship.position.x, -45.0f);
    if (!maze.blocks.empty())
        goal = glm::vec2(maze.blocks.front()->position);
    const PolarVector way = PolarVector::fromXY(goal.x - ship.position.x, goal.y - ship.position.y);
    // The nose points a quarter turn from the heading. std::remainder is exact in every build.
    const double off = std::remainder(way.angle - (ship.heading + halfTurn / 2), 2 * halfTurn);
    const double closing =
        ship.velocity.magnitude * ExactMath::cos(ship.velocity.angle - way.angle);
    return {off > 0.1, off < -0.1, closing < cruisingSpeed && std::fabs(off) < 0.6};
}
