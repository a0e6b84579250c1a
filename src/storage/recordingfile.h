#pragma once

#include "storage/recording.h"

#include <cstddef>
#include <cstdint>
#include <string>

// A recording's bytes: a header with the format's version, the build and the seeds, the held
// keys as runs of unchanged sets, how the game ended and a checksum. Numbers are unsigned
// LEB128, so a ten-minute game takes a few kilobytes.
class RecordingFile {
  public:
    static constexpr uint32_t formatVersion = 1;
    // Ten hours at 60 steps a second: no game is longer, and a hostile count costs no more.
    static constexpr uint64_t longestGame = 10ull * 3600 * 60;
    // Every maze after the first follows a transition of 300 steps.
    static constexpr uint64_t mostMazes = 1 + longestGame / 300;
    // Far beyond the longest game's runs; anything bigger is not read at all.
    static constexpr size_t largestFile = 1 << 20;

    static std::string write(const Recording& recording);
    // Fills `recording` from `bytes`; returns why they are not a recording this game plays, or
    // nothing. Time and memory follow the length of `bytes`, whatever they claim.
    static std::string read(const std::string& bytes, Recording& recording);
    // The checksum that ends the bytes, of everything before it.
    static uint64_t checksum(const char* bytes, size_t size);
};
