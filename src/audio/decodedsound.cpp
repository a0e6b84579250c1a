#include "audio/decodedsound.h"

#include <sndfile.h>

#include <new>

namespace {

// Longer files are taken for broken headers rather than for sounds of this game.
constexpr sf_count_t longestSoundSeconds = 600;
// Decoded a block at a time, so memory follows what the file really holds, whatever its header
// claims.
constexpr sf_count_t blockFrames = 4096;

void readBlocks(SNDFILE* file, const SF_INFO& info, std::vector<short>& samples) {
    const sf_count_t mostFrames = longestSoundSeconds * info.samplerate;
    std::vector<short> block(static_cast<size_t>(blockFrames * info.channels));
    sf_count_t frames = 0;
    sf_count_t read = 0;
    while (frames < mostFrames && (read = sf_readf_short(file, block.data(), blockFrames)) > 0) {
        samples.insert(samples.end(), block.begin(), block.begin() + read * info.channels);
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
            readBlocks(file, info, sound.samples);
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
