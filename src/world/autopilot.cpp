#include "world/autopilot.h"

#include "world/exactmath.h"
#include "world/maze.h"
#include "world/mazecell.h"
#include "world/polarvector.h"
#include "world/resourceblock.h"
#include "world/ship.h"
#include "world/simulation.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t longestHold = 40;
// One maze in this many is flown with care: slowly, with rare random holds. The others are flown
// fast, with frequent holds, and soon end the game against the walls.
constexpr uint32_t carefulOdds = 16;
// One random hold in this many steps, flying with care or not.
constexpr uint32_t carefulWildness = 1500;
constexpr uint32_t recklessWildness = 60;
constexpr double halfTurn = 3.14159265358979323846;
// Straight out of the maze's bottom, where the nose points to hold the ship against the pull.
constexpr double noseUp = 1.5 * halfTurn;
constexpr double steepestTilt = 0.8;
// Radians of tilt for each unit per step of sideways velocity missing.
constexpr double tiltPerSpeed = 8;
// The slowing down per step the ship can count on to stop at the point: sideways, tilted
// against the pull, it has little more.
constexpr double braking = 0.0015;
constexpr double pull = 0.003;
constexpr double thrustPerStep = 0.02;
// The share of the velocity's error that one step sets out to mend.
constexpr double velocityGain = 0.3;
// Beyond the starting line, which ends a maze once its pickups are taken.
constexpr float outsideY = -45.0f;
constexpr int unreachable = 1 << 30;
constexpr double rushingSpeed = 0.6;

// The maze's own neighbour steps (odd columns sit half a cell lower), by direction 0 to 5.
constexpr int oddColumnSteps[6][2] = {{1, 0}, {0, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
constexpr int evenColumnSteps[6][2] = {{1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {0, -1}, {1, 0}};

int neighbour(const Maze& maze, int cell, int direction) {
    const int c = cell % maze.columns;
    const int r = cell / maze.columns;
    const int(*steps)[2] = c % 2 == 0 ? evenColumnSteps : oddColumnSteps;
    const int column = c + steps[direction][0];
    const int row = r + steps[direction][1];
    if (column < 0 || column >= maze.columns || row < 0 || row >= maze.rows)
        return -1;
    return row * maze.columns + column;
}

glm::vec2 centre(const MazeCell* cell) {
    return glm::vec2(cell->position);
}

float squaredDistance(glm::vec2 a, glm::vec2 b) {
    const glm::vec2 d = a - b;
    return d.x * d.x + d.y * d.y;
}

// The hexagons tile the plane, so the cell holding a point is the one with the nearest centre.
int nearestCell(const Maze& maze, glm::vec2 point) {
    int nearest = 0;
    for (int i = 1; i < static_cast<int>(maze.cells.size()); i++) {
        if (squaredDistance(centre(maze.cells[i]), point) <
            squaredDistance(centre(maze.cells[nearest]), point))
            nearest = i;
    }
    return nearest;
}

// Steps through open walls from every cell to the nearest goal cell: the first pickup's, or
// the open exits' once the pickups are all taken.
std::vector<int> distancesToGoal(const Maze& maze) {
    std::vector<int> distances(maze.cells.size(), unreachable);
    std::vector<int> queue;
    if (!maze.blocks.empty()) {
        queue.push_back(nearestCell(maze, glm::vec2(maze.blocks.front()->position)));
    } else {
        for (int i = 0; i < maze.columns; i++)
            if (maze.cells[i]->openBottom)
                queue.push_back(i);
    }
    for (int goal : queue)
        distances[goal] = 0;
    for (size_t next = 0; next < queue.size(); next++) {
        const int cell = queue[next];
        for (int direction = 0; direction < 6; direction++) {
            const int other = neighbour(maze, cell, direction);
            if (other < 0 || !maze.cells[cell]->isOpen(direction) ||
                distances[other] != unreachable)
                continue;
            distances[other] = distances[cell] + 1;
            queue.push_back(other);
        }
    }
    return distances;
}

float distanceFromLine(glm::vec2 point, glm::vec2 from, glm::vec2 to) {
    const glm::vec2 along = to - from;
    const float length = std::sqrt(along.x * along.x + along.y * along.y);
    if (length == 0.0f)
        return 0.0f;
    const glm::vec2 off = point - from;
    return std::fabs(along.x * off.y - along.y * off.x) / length;
}

// The point `lookahead` beyond the one nearest to `point` on the line from `from` to `to`, up
// to `to`: chasing it brings the ship back onto the line as it goes.
glm::vec2 aheadOnLine(glm::vec2 point, glm::vec2 from, glm::vec2 to, float lookahead) {
    const glm::vec2 along = to - from;
    const float squaredLength = along.x * along.x + along.y * along.y;
    if (squaredLength == 0.0f)
        return to;
    const glm::vec2 off = point - from;
    const float reached = (along.x * off.x + along.y * off.y) / squaredLength;
    const float share = std::min(1.0f, reached + lookahead / std::sqrt(squaredLength));
    return from + along * share;
}

// From the centre of cell `here`: the pickup or the way out in the goal cell, else the centre
// of the next cell on the way to it.
glm::vec2 onwardFrom(const Maze& maze, int here, const std::vector<int>& distances) {
    const MazeCell* cell = maze.cells[here];
    if (distances[here] == 0) {
        if (!maze.blocks.empty())
            return glm::vec2(maze.blocks.front()->position);
        return glm::vec2(cell->position.x, outsideY);
    }
    for (int direction = 0; direction < 6; direction++) {
        const int other = neighbour(maze, here, direction);
        if (other >= 0 && cell->isOpen(direction) && distances[other] == distances[here] - 1)
            return centre(maze.cells[other]);
    }
    // Walled off from the goal (never in a maze carved whole): wait at the centre.
    return centre(cell);
}

glm::vec2 straightGoal(const Maze& maze, glm::vec2 position) {
    if (maze.blocks.empty())
        return glm::vec2(position.x, outsideY);
    return glm::vec2(maze.blocks.front()->position);
}

// Nose for the point, thrusting up to a fast closing speed: through the walls, as far as they
// let it.
StepInput rushTo(const Ship& ship, glm::vec2 point) {
    const PolarVector way =
        PolarVector::fromXY(point.x - ship.position.x, point.y - ship.position.y);
    // std::remainder is exact in every build.
    const double off = std::remainder(way.angle - (ship.heading + halfTurn / 2), 2 * halfTurn);
    const double closing =
        ship.velocity.magnitude * ExactMath::cos(ship.velocity.angle - way.angle);
    return {off > 0.1, off < -0.1, closing < rushingSpeed && std::fabs(off) < 0.6};
}

} // namespace

Autopilot::Autopilot(uint64_t seed) : random(seed) {}

StepInput Autopilot::next(const Simulation& game) {
    const bool flying = game.phase() == Simulation::Phase::flying;
    if (!flying || game.steps() == 0)
        inMaze = false;
    if (flying && !inMaze) {
        inMaze = true;
        reachedCell = -1;
        careful = random.next() % carefulOdds == 0;
    }

    const uint32_t wildness = careful ? carefulWildness : recklessWildness;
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
    const Maze& maze = game.maze();
    const Ship& ship = game.ship();
    // Slower in the smaller cells of the later mazes.
    const double cruisingSpeed = 0.012 * maze.cellSize;
    const glm::vec2 position(ship.position);
    if (!careful)
        return rushTo(ship, straightGoal(maze, position));
    return steerTo(ship, waypoint(maze, position), cruisingSpeed);
}

glm::vec2 Autopilot::waypoint(const Maze& maze, glm::vec2 position) {
    const std::vector<int> distances = distancesToGoal(maze);
    const int here = nearestCell(maze, position);
    const MazeCell* cell = maze.cells[here];
    const float a = MazeCell::apothem(maze.cellSize);
    // Below the bottom edge of the nearest cell is outside the maze.
    if (position.y < cell->position.y - a) {
        reachedCell = -1;
        if (maze.blocks.empty())
            return glm::vec2(position.x, outsideY);
        return wayIn(maze, distances, position);
    }
    if (reachedCell != here) {
        if (squaredDistance(centre(cell), position) > 0.09f * a * a)
            return centre(cell);
        reachedCell = here;
    }
    const glm::vec2 onward = onwardFrom(maze, here, distances);
    // Knocked far off the line from the centre (a bounce, a random hold), the ship would clip a
    // corner of the opening: back to the centre first.
    if (distanceFromLine(position, centre(cell), onward) > 0.3f * a) {
        reachedCell = -1;
        return centre(cell);
    }
    return aheadOnLine(position, centre(cell), onward, 0.25f * a);
}

glm::vec2 Autopilot::wayIn(const Maze& maze, const std::vector<int>& distances,
                           glm::vec2 position) {
    int entrance = -1;
    for (int i = 0; i < maze.columns; i++) {
        if (maze.cells[i]->openBottom && (entrance < 0 || distances[i] < distances[entrance]))
            entrance = i;
    }
    const MazeCell* cell = maze.cells[entrance];
    const float a = MazeCell::apothem(maze.cellSize);
    // Level with the lowest corners' outer faces and a little more, the bottom row's corners
    // pass above the ship while it lines up with the exit.
    const float cornerSize = maze.cellSize * maze.cornerScale;
    const glm::vec2 porch(cell->position.x, -(a + cornerSize + 3.0f));
    if (std::fabs(position.x - porch.x) < 0.15f * maze.cellSize)
        return centre(cell);
    // Up to the porch's height first, clear of the corners, then across.
    if (position.y > porch.y + 4.0f)
        return glm::vec2(position.x, porch.y);
    return porch;
}

// Like a lander: the nose tilted from straight up against the pull by as much as the sideways
// velocity falls short, and the thrust on in the steps where the upward velocity does, so that
// the ship comes to the point at no more than the cruising speed.
StepInput Autopilot::steerTo(const Ship& ship, glm::vec2 point, double cruisingSpeed) {
    const double dx = point.x - ship.position.x;
    const double dy = point.y - ship.position.y;
    const double distance = std::sqrt(dx * dx + dy * dy);
    const double speed = std::min(cruisingSpeed, std::sqrt(2 * braking * distance));
    const double scale = distance > 0.0 ? speed / distance : 0.0;
    const double vx = ship.velocity.magnitude * ExactMath::cos(ship.velocity.angle);
    const double vy = ship.velocity.magnitude * ExactMath::sin(ship.velocity.angle);
    const double tilt = std::clamp((dx * scale - vx) * tiltPerSpeed, -steepestTilt, steepestTilt);
    const double nose = ship.heading + halfTurn / 2;
    const double off = std::remainder(noseUp + tilt - nose, 2 * halfTurn);
    // The upward push this step wants: its share of the upward velocity missing, and the pull.
    const double climb = (vy - dy * scale) * velocityGain + pull;
    // What a thrust gives of it, the nose tilted as it is.
    const double lift = thrustPerStep * -ExactMath::sin(nose);
    const bool thrust = lift > 0.0 && climb > lift / 2;
    return {off > 0.02, off < -0.02, thrust};
}
