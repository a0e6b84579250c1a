// Recording's cost on a step of play, and verifying ten minutes of recorded play.

#include "storage/autopilotgame.h"
#include "storage/recording.h"
#include "storage/recordingfile.h"
#include "storage/replay.h"
#include "world/autopilot.h"
#include "world/simulation.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr uint64_t tenMinutes = 10 * 60 * 60;

// One game to its end, or to `longest` steps; recorded as the play screen records one.
Recording playedGame(uint32_t seed, uint64_t longest) {
    uint32_t seconds = 1767225600u + seed;
    return AutopilotGame::play(
               seed, seed, [&] { return seconds++; }, longest)
        .game;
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
    auto player = std::make_unique<Autopilot>(seed);
    for (auto _ : state) {
        if (simulation->phase() == Simulation::Phase::over || simulation->steps() > 5000) {
            state.PauseTiming();
            simulation =
                std::make_unique<Simulation>(Simulation::Seeds{[&] { return seconds++; }, 1});
            player = std::make_unique<Autopilot>(++seed);
            record = Recording();
            state.ResumeTiming();
        }
        const StepInput input = player->next(*simulation);
        if (recorded)
            record.addStep(input);
        benchmark::DoNotOptimize(simulation->step(input));
    }
}
BENCHMARK_TEMPLATE(playStep, false)->Name("playStep")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(playStep, true)->Name("playStepRecorded")->Unit(benchmark::kMicrosecond);

} // namespace
