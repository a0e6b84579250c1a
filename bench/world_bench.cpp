// Maze building, the play frame's wall test and the headless simulation's steps: the world
// makes no GL objects until it is drawn, so none of this needs a display.

#include "world/autopilot.h"
#include "world/hexcorner.h"
#include "world/maze.h"
#include "world/mazecell.h"
#include "world/ship.h"
#include "world/simulation.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <malloc.h>
#include <memory>
#include <vector>

namespace {

std::time_t fixedSecond() {
    return 1700000000;
}

// Builds mazes of range(0) columns by range(1) rows. Freed memory either stays with the heap, so
// every build after the first reuses it, or goes back to the system before each build, so every
// build also pays for the kernel handing out fresh pages.
template <bool freshMemory> void buildMaze(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0));
    const int rows = static_cast<int>(state.range(1));
    mallopt(M_TRIM_THRESHOLD, freshMemory ? 128 * 1024 : 1 << 30);
    delete new Maze(columns, rows, 30.0f, 0.4f);
    for (auto _ : state) {
        if (freshMemory)
            malloc_trim(0);
        const auto start = std::chrono::steady_clock::now();
        Maze* maze = new Maze(columns, rows, 30.0f, 0.4f);
        const auto end = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        delete maze;
    }
    state.counters["cells"] = columns * rows;
    state.counters["time_per_cell"] =
        benchmark::Counter(columns * rows, benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}
BENCHMARK_TEMPLATE(buildMaze, false)
    ->Name("buildMaze")
    ->Args({5, 3})
    ->Args({20, 20})
    ->Args({100, 100})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(buildMaze, true)
    ->Name("buildMazeFreshMemory")
    ->Args({5, 3})
    ->Args({20, 20})
    ->Args({100, 100})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// The play frame's wall test with the ship where the walls around it are densest: every wall
// segment of the 16 cells near the ship against the whole outline, none skipped.
class WallFrame {
  public:
    WallFrame() {
        const Maze::SecondsClock clock = Maze::secondsNow;
        Maze::secondsNow = fixedSecond;
        maze = new Maze(20, 20, 30.0f, 0.4f);
        Maze::secondsNow = clock;
        ship = new Ship(glm::vec3(0.0f), glm::vec3(10.0f, 4.0f, 0.3f));
        // The densest spot: a corner of a cell among 16 neighbours, with the most segments near
        // it, the cell itself among them (the row window can leave it out in high rows).
        for (const MazeCell* cell : maze->cells) {
            const glm::vec2 corner(cell->corners[0]->position);
            const std::vector<MazeCell*> cells = maze->cellsNear(2, 2, corner.x, corner.y);
            if (cells.size() < 16 || std::find(cells.begin(), cells.end(), cell) == cells.end())
                continue;
            const std::vector<Segment> near = segmentsOf(cells);
            if (near.size() > walls.size()) {
                walls = near;
                spot = corner;
            }
        }
    }
    ~WallFrame() {
        delete ship;
        delete maze;
    }

    // One frame: the ship placed (alternating between two headings so the outline changes
    // every frame, as in play) and every wall segment tested.
    template <class Test> int frame(bool odd, Test test) {
        ship->position = glm::vec3(spot, 0.0f);
        ship->velocity = PolarVector::fromXY(0.0f, 0.0f);
        ship->heading = odd ? 3.14159f : 3.14169f;
        ship->update({});
        int hits = 0;
        for (const Segment& wall : walls)
            hits += test(*ship, wall) ? 1 : 0;
        return hits;
    }

    std::vector<Segment> walls;

  private:
    static std::vector<Segment> segmentsOf(const std::vector<MazeCell*>& cells) {
        std::vector<Segment> near;
        for (const MazeCell* cell : cells) {
            const std::vector<Segment> segments = cell->getSegments();
            near.insert(near.end(), segments.begin(), segments.end());
        }
        return near;
    }

    Maze* maze = nullptr;
    Ship* ship = nullptr;
    glm::vec2 spot{0.0f};
};

bool cachedTest(const Ship& ship, const Segment& wall) {
    return ship.hitTest(wall);
}
bool plainTest(const Ship& ship, const Segment& wall) {
    return ship.hitTestPlain(wall);
}

template <bool (*test)(const Ship&, const Segment&)> void wallTest(benchmark::State& state) {
    WallFrame frame;
    for (bool odd : {false, true}) {
        if (frame.frame(odd, cachedTest) != frame.frame(odd, plainTest)) {
            state.SkipWithError("the cached and plain wall tests disagree");
            return;
        }
    }
    bool odd = false;
    int hits = 0;
    for (auto _ : state) {
        odd = !odd;
        hits = frame.frame(odd, test);
        benchmark::DoNotOptimize(hits);
    }
    state.counters["wall_segments"] = static_cast<double>(frame.walls.size());
    state.counters["hits"] = hits;
}
BENCHMARK_TEMPLATE(wallTest, plainTest)->Name("wallTestPlain")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(wallTest, cachedTest)->Name("wallTestCached")->Unit(benchmark::kMicrosecond);

// A ten-minute game's steps (36,000 at 60 a second) of the simulation alone, no GL at all:
// an autopilot flies game after game, through mazes and into their walls.
void headlessGame(benchmark::State& state) {
    const auto steps = static_cast<int>(state.range(0));
    uint32_t mazes = 0;
    const Simulation::Seeds seeds{[&] { return 1700000000u + 7919u * mazes++; }, 1u};
    Autopilot pilot(7);
    int wallHits = 0;
    for (auto _ : state) {
        auto game = std::make_unique<Simulation>(seeds);
        for (int step = 0; step < steps; step++) {
            if (game->phase() == Simulation::Phase::over)
                game = std::make_unique<Simulation>(seeds);
            wallHits += game->step(pilot.next(*game)).wallHit;
        }
        benchmark::DoNotOptimize(game->stateHash());
    }
    state.counters["steps_per_second"] =
        benchmark::Counter(steps, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["wall_hits"] = benchmark::Counter(wallHits, benchmark::Counter::kAvgIterations);
}
BENCHMARK(headlessGame)->Arg(36000)->Unit(benchmark::kMillisecond);

} // namespace
