#pragma once

#include <cstdint>

// The game's own pseudo-random generator, PCG32 (O'Neill's permuted congruential generator):
// the same numbers from the same seed in every build, where the C library's rand differs.
class Random {
  public:
    // Seeds the sequence `stream` at `seed`; the game draws from stream 54 throughout.
    explicit Random(uint64_t seed, uint64_t stream = 54);
    uint32_t next();

  private:
    uint64_t state = 0;
    uint64_t increment;
};
