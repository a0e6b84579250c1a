// Recording's cost on a step of play, and verifying ten minutes of recorded play.

#include "storage/recording.h"
#include "storage/recordingfile.h"
#include "storage/replay.h"
#include "world/ship.h"
#include "world/simulation.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr uint64_t tenMinutes = 10 * 60 * 60;

// Keys held for a while, then others, heading back for the maze when it has flown off, so the
// steps are steps among its walls.
class RestlessPlayer {
  public:
    explicit RestlessPlayer(uint32_t seed) : state(seed) {}
    StepInput next(const Ship& ship) {
        const float x = ship.position.x, y = ship.position.y;
        if (x < -20 || x > 200 || y < -60 || y > 150) {
            const double towards = std::atan2(65.0 - y, 90.0 - x);
            const double off = std::remainder(towards - (ship.heading + 1.570795), 2 * M_PI);
            return {off > 0.2, off < -0.2, std::fabs(off) < 0.6};
        }
        if (held-- == 0) {
            state = state * 1664525u + 1013904223u;
            keys = (state >> 24) & 7;
            held = 5 + (state >> 8) % 30;
        }
        return Recording::inputOf(static_cast<uint8_t>(keys));
    }

  private:
    uint32_t state;
    uint32_t keys = 0, held = 0;
};

// One game to its end, or to `longest` steps; recorded as the play screen records one.
Recording playedGame(uint32_t seed, uint64_t longest) {
    Recording game;
    game.growthSeed = seed;
    uint32_t seconds = 1767225600u + seed;
    Simulation simulation({[&] {
                               game.mazeSeconds.push_back(seconds);
                               return seconds++;
                           },
                           game.growthSeed});
    RestlessPlayer player(seed);
    while (simulation.phase() != Simulation::Phase::over && simulation.steps() < longest) {
        const StepInput input = player.next(simulation.ship());
        game.addStep(input);
        simulation.step(input);
    }
    game.finalScore = simulation.score();
    game.finalStateHash = simulation.stateHash();
    return game;
}

// Whole games, read back from their bytes, until they hold ten minutes of play.
std::vector<Recording> tenMinutesOfGames() {
    std::vector<Recording> games;
    uint64_t steps = 0;
    for (uint32_t seed = 1; steps < tenMinutes; seed++) {
        Recording game = playedGame(seed, tenMinutes);
        Recording read;
        if (!RecordingFile::read(RecordingFile::write(game), read).empty())
            continue;
        Replay::Outcome outcome;
        if (!Replay::verify(read, outcome).empty())
            continue; // flown off for good: it never ends
        steps += read.steps();
        games.push_back(read);
    }
    return games;
}

void verifyTenMinutes(benchmark::State& state) {
    const std::vector<Recording> games = tenMinutesOfGames();
    uint64_t steps = 0;
    for (const Recording& game : games)
        steps += game.steps();
    for (auto _ : state) {
        for (const Recording& game : games) {
            Replay::Outcome outcome;
            benchmark::DoNotOptimize(Replay::verify(game, outcome));
        }
    }
    state.counters["steps"] = static_cast<double>(steps);
}
BENCHMARK(verifyTenMinutes)->Unit(benchmark::kMillisecond);

// One step of play, with its keys recorded or not: the same games step by step.
template <bool recorded> void playStep(benchmark::State& state) {
    uint32_t seed = 1;
    Recording record;
    uint32_t seconds = 1767225600u;
    auto simulation = std::make_unique<Simulation>(Simulation::Seeds{[&] { return seconds++; }, 1});
    auto player = std::make_unique<RestlessPlayer>(seed);
    for (auto _ : state) {
        if (simulation->phase() == Simulation::Phase::over || simulation->steps() > 5000) {
            state.PauseTiming();
            simulation =
                std::make_unique<Simulation>(Simulation::Seeds{[&] { return seconds++; }, 1});
            player = std::make_unique<RestlessPlayer>(++seed);
            record = Recording();
            state.ResumeTiming();
        }
        const StepInput input = player->next(simulation->ship());
        if (recorded)
            record.addStep(input);
        benchmark::DoNotOptimize(simulation->step(input));
    }
}
BENCHMARK_TEMPLATE(playStep, false)->Name("playStep")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(playStep, true)->Name("playStepRecorded")->Unit(benchmark::kMicrosecond);

} // namespace
