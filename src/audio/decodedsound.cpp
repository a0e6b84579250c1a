#include "audio/decodedsound.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

// Read as float, the one type in which libsndfile gives every format at its true level: integer
// data scaled to -1..1, float data as it is (which may go beyond). 16-bit data comes back
// exactly.
constexpr sf_count_t blockFrames = 4096;

short toSample(float value) {
    return static_cast<short>(std::clamp(std::lround(value * 32768.0f), -32768L, 32767L));
}

// Decoded a block at a time up to the cap, so memory follows what the file really holds,
// whatever its header claims.
void readBlocks(SNDFILE* file, int channels, std::vector<short>& samples) {
    const sf_count_t mostFrames =
        static_cast<sf_count_t>(DecodedSound::mostBytes / sizeof(short)) / channels;
    std::vector<float> block(static_cast<size_t>(blockFrames * channels));
    sf_count_t frames = 0;
    sf_count_t read = 0;
    while (frames < mostFrames &&
           (read = sf_readf_float(file, block.data(), std::min(blockFrames, mostFrames - frames))) >
               0) {
        std::transform(block.begin(), block.begin() + read * channels,
                       std::back_inserter(samples), toSample);
        frames += read;
    }
}

} // namespace

// A file too big for the memory there is stays silent like any other unreadable one.
DecodedSound DecodedSound::decode(const char* fileName) {
    DecodedSound sound;
    SF_INFO info{};
    SNDFILE* file = sf_open(fileName, SFM_READ, &info);
    if (!file)
        return sound;
    if ((info.channels == 1 || info.channels == 2) && info.samplerate > 0) {
        try {
            readBlocks(file, info.channels, sound.samples);
        } catch (const std::bad_alloc&) {
            sound.samples = {};
        }
    }
    sf_close(file);
    if (sound.usable()) {
        sound.rate = info.samplerate;
        sound.channels = info.channels;
    }
    return sound;
}
