#pragma once

#include <vector>

// A sound file's samples, decoded whole to 16-bit.
struct DecodedSound {
    // Empty where the file cannot be read, is not mono or stereo, or holds no samples.
    static DecodedSound decode(const char* fileName);

    bool usable() const { return !samples.empty(); }

    std::vector<short> samples;
    int rate = 0;
    int channels = 0;
};
