/*
 * Runs the game by whole steps through flying, a wait between mazes and the end. While flying, a
 * step moves the ship and then checks lives, walls, pickups and the exit, and the first of these
 * that applies ends the step. Clearing a maze starts the wait, after which a larger maze of
 * smaller cells takes its place. Maze and ship are reached through slots that refer either to the
 * simulation's own pointers or to the caller's, and stateHash condenses the game state into one
 * number.
 */
#include "world/simulation.h"

#include "world/maze.h"
#include "world/mazecell.h"
#include "world/random.h"
#include "world/resourceblock.h"
#include "world/ship.h"

#include <cstring>
#include <utility>

namespace {

const glm::vec3 shipStart(0.0f, -30.0f, 0.0f);
const glm::vec3 shipSize(10.0f, 4.0f, 0.3f);
// The ship starts exactly on this line, which the strict comparison in fly does not count as
// having left.
constexpr float exitLine = -30.0f;
constexpr int pickupPoints = 40;
constexpr int exitPoints = 130;

// FNV-1a, 64 bits, over the bytes of each value in turn.
class StateHash {
  public:
    template <typename Value> void add(const Value& value) {
        // Padding bytes would enter the hash with whatever values they hold, so a type added here
        // should have none.
        unsigned char bytes[sizeof(Value)];
        std::memcpy(bytes, &value, sizeof(Value));
        for (unsigned char byte : bytes)
            hash = (hash ^ byte) * 1099511628211ull;
    }
    uint64_t value() const { return hash; }

  private:
    uint64_t hash = 14695981039346656037ull;
};

} // namespace

Simulation::Simulation(Seeds seeds)
    : seeds(std::move(seeds)), mazeSlot(ownMaze), shipSlot(ownShip), current(Phase::flying) {
    startGame();
}

// Works on the caller's pointers: startGame deletes and replaces what they hold, but the
// destructor deletes only the own pair. A start in another phase leaves the slots as they are.
Simulation::Simulation(Seeds seeds, Maze*& maze, Ship*& ship, Phase start)
    : seeds(std::move(seeds)), mazeSlot(maze), shipSlot(ship), current(start) {
    if (start == Phase::flying)
        startGame();
}

Simulation::~Simulation() {
    delete ownMaze;
    delete ownShip;
}

void Simulation::startGame() {
    delete mazeSlot;
    mazeSlot = new Maze(5, 3, 30.0f, 0.4f, seeds.mazeSeconds());
    delete shipSlot;
    shipSlot = new Ship(shipStart, shipSize);
}

StepEvents Simulation::step(StepInput input) {
    StepEvents events{};
    stepCount++;
    if (current == Phase::flying)
        fly(input, events);
    else if (current == Phase::betweenMazes)
        passTransition(events);
    return events;
}

// The rules in their order: the ship's step, the lives, the walls, the pickups, the exit.
void Simulation::fly(StepInput input, StepEvents& events) {
    Ship& ship = *shipSlot;
    ship.update(input);
    // Taken before a bounce can move the ship back, so movedTo gives where the step carried it.
    moved = ship.position;
    events.thrusting = input.thrust;
    ship.lightPos = glm::vec3(ship.position.x, ship.position.y, ship.position.z + 4.0f);

    // Comes before the wall test, so losing the last life ends the game only on the next step:
    // with 3 lives, the step after the third hit.
    if (ship.lives <= 0) {
        current = Phase::over;
        events.over = true;
        return;
    }
    events.wallHit = hitWall(ship);
    if (events.wallHit)
        return;

    const glm::vec3 mazeLight(ship.position.x, ship.position.y, ship.position.z + 10.0f);
    for (MazeCell* cell : mazeSlot->cells)
        cell->lightPos = mazeLight;

    events.pickup = collectPickup(ship);
    if (events.pickup)
        return;

    if (mazeSlot->blocks.empty() && ship.position.y < exitLine) {
        points += exitPoints;
        ship.position.y = exitLine;
        ship.heading = 3.14159f;
        ship.velocity = PolarVector::fromXY(0.0f, 0.1f);
        // The reset of place and heading is a jump; without this the drawing would blend across
        // it.
        ship.breakMotion();
        beginTransition();
        events.cleared = true;
    }
}

// The first wall segment hit near the ship costs a life; the rest are not tested.
bool Simulation::hitWall(Ship& ship) {
    for (MazeCell* cell : mazeSlot->cellsNear(2, 2, ship.position.x, ship.position.y)) {
        if (!ship.mayTouch(cell->position, cell->reach()))
            continue;
        for (const Segment& segment : cell->getSegments()) {
            if (!ship.hitTest(segment))
                continue;
            ship.bounce();
            ship.lives--;
            // Returning at once keeps it to one bounce and one life a step.
            return true;
        }
    }
    return false;
}

bool Simulation::collectPickup(Ship& ship) {
    std::vector<ResourceBlock*>& blocks = mazeSlot->blocks;
    for (size_t i = 0; i < blocks.size(); i++) {
        ResourceBlock* block = blocks[i];
        block->lightPos = glm::vec3(ship.position.x, ship.position.y, ship.position.z + 5.0f);
        for (const Segment& segment : block->getEdges()) {
            if (!ship.hitTest(segment))
                continue;
            ship.bounce();
            // Needs the block, so it comes before the delete. The erase shifts the later blocks
            // down, and the return keeps the loop from going on with a stale index.
            mazeSlot->markCellsAround(block);
            points += pickupPoints;
            blocks.erase(blocks.begin() + static_cast<long>(i));
            delete block;
            return true;
        }
    }
    return false;
}

void Simulation::beginTransition() {
    current = Phase::betweenMazes;
    stepsBetweenMazes = 0;
}

void Simulation::passTransition(StepEvents& events) {
    stepsBetweenMazes++;
    // The step that reaches transitionSteps builds the maze but does not fly; flying resumes with
    // the step after.
    if (stepsBetweenMazes < transitionSteps)
        return;
    buildNextMaze();
    current = Phase::flying;
    events.newMaze = true;
}

// One more row or one more column, the same way all game, with smaller cells; the ship below
// the new maze near its left edge.
void Simulation::buildNextMaze() {
    const int columns = mazeSlot->columns;
    const int rows = mazeSlot->rows;
    const float cellSize = mazeSlot->cells[0]->size;
    const float cornerScale = mazeSlot->cells[0]->cornerScale;
    delete mazeSlot;
    mazeSlot = nullptr;

    // A fresh generator from the same seed gives the same first number, which keeps the growth in
    // one direction: 5 columns and 3 rows become 5 and 4 or 6 and 3, while cells of 30 shrink to
    // 25.8.
    const bool growsRow = Random(seeds.growthSeed).next() % 3 == 0;
    const float nextSize = static_cast<float>(static_cast<double>(cellSize) * 0.86);
    const float nextScale = static_cast<float>(static_cast<double>(cornerScale) * 0.94);
    const uint32_t seconds = seeds.mazeSeconds();
    mazeSlot = growsRow ? new Maze(columns, rows + 1, nextSize, nextScale, seconds)
                        : new Maze(columns + 1, rows, nextSize, nextScale, seconds);

    if (!shipSlot)
        shipSlot = new Ship(shipStart, shipSize);
    const MazeCell* first = mazeSlot->cells[0];
    const MazeCell* lastOfBottomRow = mazeSlot->cells[mazeSlot->columns - 1];
    shipSlot->position.x = lastOfBottomRow->position.y + first->position.x - 2.0f;
}

Simulation::Phase Simulation::phase() const {
    return current;
}

int Simulation::score() const {
    return points;
}

int Simulation::lives() const {
    return shipSlot ? shipSlot->lives : 0;
}

uint64_t Simulation::steps() const {
    return stepCount;
}

// The order of the adds is part of the result, so adding or moving a field changes the hash for
// the same state. An empty slot adds nothing.
uint64_t Simulation::stateHash() const {
    StateHash hash;
    hash.add(stepCount);
    hash.add(static_cast<int>(current));
    hash.add(points);
    hash.add(stepsBetweenMazes);
    if (const Ship* ship = shipSlot) {
        hash.add(ship->position);
        hash.add(ship->previousPosition);
        hash.add(ship->heading);
        hash.add(ship->previousHeading);
        hash.add(ship->velocity.magnitude);
        hash.add(ship->velocity.angle);
        hash.add(ship->lives);
    }
    if (const Maze* maze = mazeSlot) {
        hash.add(maze->columns);
        hash.add(maze->rows);
        hash.add(maze->cellSize);
        for (const MazeCell* cell : maze->cells)
            hash.add(cell->openMask());
        for (const ResourceBlock* block : maze->blocks)
            hash.add(block->position);
    }
    return hash.value();
}

glm::vec3 Simulation::movedTo() const {
    return moved;
}

const Maze& Simulation::maze() const {
    return *mazeSlot;
}

const Ship& Simulation::ship() const {
    return *shipSlot;
}
