// Plays games of the simulation alone, with no window, GL or sound, one after another until the
// steps run out, steered by a fixed-seed autopilot; prints what happened and a hash of the
// final states. The same arguments print the same line in every build of the game.
// Usage: simrun STEPS GROWTH_SEED SECONDS_SEED PILOT_SEED
//        simrun trig COUNT: a hash of the game's sine, cosine and arc tangent of COUNT angles

#include "world/autopilot.h"
#include "world/exactmath.h"
#include "world/random.h"
#include "world/simulation.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

uint64_t argument(const char* text) {
    return std::strtoull(text, nullptr, 0);
}

// Angles over ten thousand turns, in doubles and floats, and their arc tangents.
int printTrigHash(uint64_t count) {
    Random random(1);
    uint64_t hash = 14695981039346656037ull;
    auto add = [&hash](auto value) {
        unsigned char bytes[sizeof value];
        std::memcpy(bytes, &value, sizeof value);
        for (unsigned char byte : bytes)
            hash = (hash ^ byte) * 1099511628211ull;
    };
    for (uint64_t i = 0; i < count; i++) {
        const double x = (static_cast<double>(random.next()) / 4294967296.0 - 0.5) * 1e5;
        add(ExactMath::sin(x));
        add(ExactMath::cos(x));
        add(ExactMath::atan(x));
        add(ExactMath::sin(static_cast<float>(x)));
        add(ExactMath::cos(static_cast<float>(x)));
    }
    std::printf("trig %" PRIu64 " hash %016" PRIx64 "\n", count, hash);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "trig") == 0)
        return printTrigHash(argument(argv[2]));
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s STEPS GROWTH_SEED SECONDS_SEED PILOT_SEED\n", argv[0]);
        return 2;
    }
    const uint64_t steps = argument(argv[1]);
    const auto growthSeed = static_cast<uint32_t>(argument(argv[2]));
    const auto firstSecond = static_cast<uint32_t>(argument(argv[3]));
    Autopilot pilot(argument(argv[4]));

    // Each maze a second of its own, as if the mazes were built far apart in time.
    uint32_t mazes = 0;
    const Simulation::Seeds seeds{[&] { return firstSecond + 7919u * mazes++; }, growthSeed};
    auto game = std::make_unique<Simulation>(seeds);
    uint64_t hash = 0;
    unsigned games = 1, wallHits = 0, pickups = 0, cleared = 0;
    for (uint64_t step = 0; step < steps; step++) {
        if (game->phase() == Simulation::Phase::over) {
            hash = (hash ^ game->stateHash()) * 1099511628211ull;
            game = std::make_unique<Simulation>(seeds);
            games++;
        }
        const StepEvents events = game->step(pilot.next(*game));
        wallHits += events.wallHit;
        pickups += events.pickup;
        cleared += events.cleared;
    }
    hash = (hash ^ game->stateHash()) * 1099511628211ull;
    std::printf("steps %" PRIu64 " games %u wall hits %u pickups %u cleared %u hash %016" PRIx64
                "\n",
                steps, games, wallHits, pickups, cleared, hash);
    return 0;
}
