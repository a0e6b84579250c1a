#include "world/random.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The first numbers of PCG32 as its reference implementation's demo prints them for state 42
// and sequence 54.
TEST(Random, GivesTheReferenceSequence) {
    Random random(42, 54);
    for (uint32_t expected :
         {0xa15c02b7u, 0x7b47f409u, 0xba1d3330u, 0x83d2f293u, 0xbfa4784bu, 0xcbed606eu})
        EXPECT_EQ(random.next(), expected);
}

TEST(Random, TheGameDrawsFromSequence54) {
    Random game(42);
    Random reference(42, 54);
    for (int i = 0; i < 100; i++)
        ASSERT_EQ(game.next(), reference.next()) << "draw " << i;
}

// The mazes seed one generator per draw with neighbouring seeds: their first draws must still
// spread over the choices.
TEST(Random, NeighbouringSeedsGiveSpreadFirstDraws) {
    std::set<uint32_t> firsts;
    int counts[6] = {};
    for (uint32_t seed = 1700000000u; seed < 1700000000u + 6000u; seed++) {
        const uint32_t first = Random(seed).next();
        firsts.insert(first);
        counts[first % 6]++;
    }
    EXPECT_EQ(firsts.size(), 6000u);
    for (int count : counts) {
        EXPECT_GT(count, 850);
        EXPECT_LT(count, 1150);
    }
}

} // namespace
