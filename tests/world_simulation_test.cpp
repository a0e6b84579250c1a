// The rules of play stepped headless: no window, GL context or sound exists in this test.

#include "world/autopilot.h"
#include "world/hexcorner.h"
#include "world/maze.h"
#include "world/mazecell.h"
#include "world/random.h"
#include "world/resourceblock.h"
#include "world/ship.h"
#include "world/simulation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

constexpr uint32_t firstSecond = 1700000000;

// A growth seed whose draw makes the mazes gain rows, and one that makes them gain columns.
uint32_t growthSeedFor(bool rows) {
    uint32_t seed = 1;
    while ((Random(seed).next() % 3 == 0) != rows)
        seed++;
    return seed;
}

// A game in maze and ship slots of the test's own, so that it can place the ship.
class SimulationTest : public ::testing::Test {
  protected:
    void SetUp() override { start(growthSeedFor(true)); }
    void TearDown() override {
        game.reset();
        delete maze;
        delete ship;
    }

    void start(uint32_t growthSeed) {
        game.reset();
        secondsRead = 0;
        game = std::make_unique<Simulation>(
            Simulation::Seeds{[this] { return firstSecond + 1000u * secondsRead++; }, growthSeed},
            maze, ship, Simulation::Phase::flying);
    }

    // Still, at a point, with its nose down the screen as at the start.
    void placeShip(glm::vec2 point) {
        ship->position = glm::vec3(point, 0.0f);
        ship->velocity = PolarVector::fromXY(0.0f, 0.0f);
        ship->heading = 3.14159f;
    }

    void clearPickups() {
        for (ResourceBlock* block : maze->blocks)
            delete block;
        maze->blocks.clear();
    }

    Maze* maze = nullptr;
    Ship* ship = nullptr;
    uint32_t secondsRead = 0;
    std::unique_ptr<Simulation> game;
};

TEST_F(SimulationTest, StartsAsThePlaySceneDid) {
    EXPECT_EQ(game->phase(), Simulation::Phase::flying);
    EXPECT_EQ(&game->maze(), maze);
    EXPECT_EQ(&game->ship(), ship);
    EXPECT_EQ(maze->columns, 5);
    EXPECT_EQ(maze->rows, 3);
    EXPECT_EQ(maze->cellSize, 30.0f);
    EXPECT_EQ(maze->blocks.size(), 3u);
    EXPECT_EQ(ship->position, glm::vec3(0.0f, -30.0f, 0.0f));
    EXPECT_EQ(game->lives(), 3);
    EXPECT_EQ(game->score(), 0);
    EXPECT_EQ(secondsRead, 1u) << "the first maze reads the clock once";
}

TEST_F(SimulationTest, AWallHitCostsALifeAndBounces) {
    placeShip(glm::vec2(maze->cells[0]->corners[0]->position));
    const StepEvents events = game->step({});
    EXPECT_TRUE(events.wallHit);
    EXPECT_FALSE(events.pickup || events.cleared || events.over);
    EXPECT_EQ(game->lives(), 2);
    // Back where the step began, pushed back by three steps of the pull's speed, reversed.
    EXPECT_FLOAT_EQ(ship->position.y, ship->previousPosition.y - 0.009f);
    EXPECT_NEAR(ship->velocity.magnitude, -0.7 * 0.003, 1e-9);
    EXPECT_EQ(game->score(), 0);
}

TEST_F(SimulationTest, APickupAddsFortyAndBouncesWithoutCostingALife) {
    // The pickup hangs 6 units down from its origin; the ship's tail reaches 2 units up.
    const ResourceBlock* pickup = maze->blocks.front();
    placeShip(glm::vec2(pickup->position) - glm::vec2(0.0f, 7.0f));
    const StepEvents events = game->step({});
    EXPECT_TRUE(events.pickup);
    EXPECT_FALSE(events.wallHit);
    EXPECT_EQ(game->score(), 40);
    EXPECT_EQ(game->lives(), 3);
    EXPECT_EQ(maze->blocks.size(), 2u);
    EXPECT_EQ(ship->position.x, ship->previousPosition.x);
}

TEST_F(SimulationTest, TheExitAddsAHundredAndThirtyAndStartsTheStepsBetweenMazes) {
    clearPickups();
    placeShip(glm::vec2(10.0f, -40.0f));
    const StepEvents events = game->step({});
    EXPECT_TRUE(events.cleared);
    EXPECT_EQ(game->score(), 130);
    EXPECT_EQ(game->phase(), Simulation::Phase::betweenMazes);
    EXPECT_EQ(ship->position.y, -30.0f);
    EXPECT_EQ(ship->heading, 3.14159f);
    EXPECT_NEAR(ship->velocity.magnitude, 0.1, 1e-7);

    const Maze* cleared = maze;
    for (int step = 1; step < Simulation::transitionSteps; step++)
        ASSERT_FALSE(game->step({true, false, true}).newMaze) << "step " << step;
    EXPECT_EQ(maze, cleared);
    EXPECT_EQ(ship->heading, 3.14159f) << "keys steer nothing between mazes";
    EXPECT_TRUE(game->step({}).newMaze);
    EXPECT_EQ(game->phase(), Simulation::Phase::flying);
    EXPECT_EQ(secondsRead, 2u) << "the next maze reads the clock once";
    EXPECT_EQ(game->score(), 130);
}

// One more row or one more column, by the growth seed, the same way at every transition; the
// cells shrink by 0.86 and the corners by 0.94; the ship starts below the new bottom row.
TEST_F(SimulationTest, TheNextMazeGrowsTheSameWayAllGame) {
    for (bool rows : {true, false}) {
        SCOPED_TRACE(rows ? "rows" : "columns");
        start(growthSeedFor(rows));
        float size = 30.0f, corner = 0.4f;
        for (int transition = 1; transition <= 2; transition++) {
            clearPickups();
            placeShip(glm::vec2(0.0f, -40.0f));
            ASSERT_TRUE(game->step({}).cleared);
            while (!game->step({}).newMaze)
                ;
            size = static_cast<float>(size * 0.86);
            corner = static_cast<float>(corner * 0.94);
            EXPECT_EQ(maze->rows, rows ? 3 + transition : 3);
            EXPECT_EQ(maze->columns, rows ? 5 : 5 + transition);
            EXPECT_EQ(maze->cells[0]->size, size);
            EXPECT_EQ(maze->cells[0]->cornerScale, corner);
            const float startX =
                maze->cells[maze->columns - 1]->position.y + maze->cells[0]->position.x - 2.0f;
            EXPECT_EQ(ship->position, glm::vec3(startX, -30.0f, 0.0f));
        }
    }
}

TEST_F(SimulationTest, TheGameIsOverAtTheStepAfterTheLastLife) {
    ship->lives = 1;
    placeShip(glm::vec2(maze->cells[0]->corners[0]->position));
    ASSERT_TRUE(game->step({}).wallHit);
    EXPECT_EQ(game->lives(), 0);
    EXPECT_EQ(game->phase(), Simulation::Phase::flying);
    const StepEvents last = game->step({false, false, true});
    EXPECT_TRUE(last.over);
    EXPECT_TRUE(last.thrusting) << "the ship still steers in its last step";
    EXPECT_EQ(game->phase(), Simulation::Phase::over);
    const glm::vec3 still = ship->position;
    const StepEvents after = game->step({true, false, true});
    EXPECT_FALSE(after.over || after.wallHit || after.thrusting);
    EXPECT_EQ(ship->position, still);
    EXPECT_EQ(game->steps(), 3u);
}

// What the wall test skips must be out of reach: every segment of every cell lies within the
// cell's reach of its centre.
TEST(MazeCellReach, HoldsEveryWallSegment) {
    for (float size : {30.0f, 25.8f, 8.0f, 1.5f}) {
        Maze maze(9, 7, size, 0.4f, firstSecond);
        for (const MazeCell* cell : maze.cells) {
            for (const Segment& s : cell->getSegments()) {
                const glm::vec2 centre(cell->position);
                EXPECT_LE(glm::length(glm::vec2(s.x1, s.y1) - centre), cell->reach());
                EXPECT_LE(glm::length(glm::vec2(s.x2, s.y2) - centre), cell->reach());
            }
        }
    }
}

// The same seeds and keys give the same game, step by step; other keys another.
TEST(SimulationRepeats, SameSeedsAndKeysSameState) {
    auto seeds = [] { return Simulation::Seeds{[] { return firstSecond; }, 7u}; };
    Simulation first(seeds()), second(seeds()), other(seeds());
    Autopilot pilot(3), samePilot(3), otherPilot(4);
    bool parted = false;
    for (int step = 0; step < 20000 && first.phase() != Simulation::Phase::over; step++) {
        first.step(pilot.next(first));
        second.step(samePilot.next(second));
        other.step(otherPilot.next(other));
        ASSERT_EQ(first.stateHash(), second.stateHash()) << "step " << step;
        parted = parted || first.stateHash() != other.stateHash();
    }
    EXPECT_TRUE(parted);
}

// Game after game of an autopilot that hits many walls and clears a few mazes: the counts and
// the score only ever move as the rules say.
TEST(SimulationRepeats, KeepsItsInvariantsOverMillionsOfSteps) {
    uint32_t mazes = 0;
    const Simulation::Seeds seeds{[&] { return firstSecond + 7919u * mazes++; }, 11u};
    auto game = std::make_unique<Simulation>(seeds);
    Autopilot pilot(2027);
    uint64_t wallHits = 0, games = 1, cleared = 0;
    constexpr uint64_t totalSteps = 2000000;
    for (uint64_t step = 0; step < totalSteps; step++) {
        if (game->phase() == Simulation::Phase::over) {
            game = std::make_unique<Simulation>(seeds);
            games++;
        }
        const int lives = game->lives(), score = game->score();
        const uint64_t steps = game->steps();
        const Simulation::Phase phase = game->phase();
        const StepEvents events = game->step(pilot.next(*game));
        ASSERT_EQ(game->steps(), steps + 1);
        ASSERT_EQ(game->lives(), lives - (events.wallHit ? 1 : 0)) << "step " << step;
        ASSERT_EQ(game->score(), score + 40 * events.pickup + 130 * events.cleared);
        ASSERT_LE(events.wallHit + events.pickup + events.cleared + events.over, 1);
        ASSERT_EQ(events.over, phase == Simulation::Phase::flying && lives <= 0);
        ASSERT_EQ(events.newMaze, phase == Simulation::Phase::betweenMazes &&
                                      game->phase() == Simulation::Phase::flying);
        const Ship& ship = game->ship();
        ASSERT_TRUE(std::isfinite(ship.position.x) && std::isfinite(ship.position.y));
        ASSERT_TRUE(std::isfinite(ship.velocity.magnitude) && std::isfinite(ship.heading));
        ASSERT_LE(game->maze().blocks.size(), 3u);
        wallHits += events.wallHit;
        cleared += events.cleared;
    }
    EXPECT_GT(games, 1000u);
    EXPECT_GT(cleared, 20u) << "the rules of clearing a maze and the next maze went untried";
    // Every game lost its three lives at three walls, and only there.
    EXPECT_EQ(wallHits, 3 * (games - 1) + static_cast<uint64_t>(3 - game->lives()));
}

} // namespace
