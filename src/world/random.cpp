/*
 * Advances a 64-bit state and scrambles the old one into 32 bits, so output depends only on seed,
 * stream and call count.
 */
#include "world/random.h"

Random::Random(uint64_t seed, uint64_t stream) : increment((stream << 1u) | 1u) {
    next();
    state += seed;
    next();
}

uint32_t Random::next() {
    const uint64_t old = state;
    state = old * 6364136223846793005ull + increment;
    const uint32_t shifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const uint32_t rotation = static_cast<uint32_t>(old >> 59u);
    // Masking with 31 keeps the left shift below 32 when rotation is 0.
    return (shifted >> rotation) | (shifted << ((-rotation) & 31u));
}
