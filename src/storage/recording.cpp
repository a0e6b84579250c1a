/*
 * Packs the keys held at each step into a bit mask and stores them as runs: addStep lengthens the
 * last run while the mask stays the same, and steps sums the runs back up.
 */
#include "storage/recording.h"

Recording::Build Recording::thisBuild() {
#ifdef __EMSCRIPTEN__
    return Build::browser;
#else
    return Build::desktop;
#endif
}

const char* Recording::thisVersion() {
    return VANTREL_VERSION;
}

void Recording::addStep(StepInput input) {
    const uint8_t keys = keysOf(input);
    // A run already at UINT32_MAX steps is followed by a new one with the same keys, so its count
    // cannot wrap.
    if (!runs.empty() && runs.back().keys == keys && runs.back().steps < UINT32_MAX)
        runs.back().steps++;
    else
        runs.push_back({keys, 1});
}

uint64_t Recording::steps() const {
    uint64_t total = 0;
    for (const KeyRun& run : runs)
        total += run.steps;
    return total;
}

uint8_t Recording::keysOf(StepInput input) {
    return static_cast<uint8_t>((input.left ? 1 : 0) | (input.right ? 2 : 0) |
                                (input.thrust ? 4 : 0));
}

StepInput Recording::inputOf(uint8_t keys) {
    return {(keys & 1) != 0, (keys & 2) != 0, (keys & 4) != 0};
}
