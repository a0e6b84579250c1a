// Feeds arbitrary bytes to the game's sound decoder as a sound file. It must give either nothing
// (no samples, no rate, no channels) or whole frames of mono or stereo at the rate and channel
// count the file's header gives, no more of them than the cap allows.
#include "scratchfile.h"

#include "audio/decodedsound.h"

#include <sndfile.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

[[noreturn]] static void fail(const char* what) {
    std::fprintf(stderr, "sound decoding broken: %s\n", what);
    std::abort();
}

static void checkSilent(const DecodedSound& sound) {
    if (sound.rate != 0 || sound.channels != 0)
        fail("a rate or channel count without samples");
}

static void checkSound(const DecodedSound& sound, const char* path) {
    if (sound.channels != 1 && sound.channels != 2)
        fail("samples neither mono nor stereo");
    if (sound.samples.size() % static_cast<size_t>(sound.channels) != 0)
        fail("a frame cut short");
    if (sound.samples.size() * sizeof(short) > DecodedSound::mostBytes)
        fail("more samples than the cap allows");
    SF_INFO info{};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (!file)
        fail("samples from a file that does not open");
    sf_close(file);
    if (sound.rate != info.samplerate || sound.rate <= 0)
        fail("a rate other than the header's");
    if (sound.channels != info.channels)
        fail("a channel count other than the header's");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ScratchFile file("vantrel-sound");
    file.write(data, size);

    const DecodedSound sound = DecodedSound::decode(file.path().c_str());
    if (sound.usable())
        checkSound(sound, file.path().c_str());
    else
        checkSilent(sound);
    return 0;
}
