#pragma once

#include <cstddef>
#include <vector>

// A sound file's samples, decoded to 16-bit: whole, up to a cap.
struct DecodedSound {
    // The most one file may take once decoded (about 95 s of stereo at 44.1 kHz), far more than
    // the game's own files need; the longer rest of a file is left out.
    static constexpr size_t mostBytes = 16u << 20;

    // Empty where the file cannot be read, is not mono or stereo, or holds no samples.
    static DecodedSound decode(const char* fileName);

    bool usable() const { return !samples.empty(); }

    std::vector<short> samples;
    int rate = 0;
    int channels = 0;
};
