#include "audio/implementationobject.h"

#include "audio/soundengine.h"

#include <sndfile.h>

#include <algorithm>
#include <new>
#include <vector>

namespace {

// Longer files are taken for broken headers rather than for sounds of this game.
constexpr sf_count_t longestSoundSeconds = 600;
// Decoded a block at a time, so memory follows what the file really holds, whatever its header
// claims.
constexpr sf_count_t blockFrames = 4096;

struct DecodedSound {
    std::vector<short> samples;
    ALenum format = AL_NONE;
    int rate = 0;
};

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

// A file too big for the memory there is stays silent like any other unreadable one.
bool decode(const char* fileName, DecodedSound& sound) {
    SF_INFO info{};
    SNDFILE* file = sf_open(fileName, SFM_READ, &info);
    if (!file)
        return false;
    bool usable = (info.channels == 1 || info.channels == 2) && info.samplerate > 0;
    try {
        if (usable)
            readBlocks(file, info, sound.samples);
    } catch (const std::bad_alloc&) {
        sound.samples = {};
    }
    sf_close(file);
    sound.format = info.channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    sound.rate = info.samplerate;
    return usable && !sound.samples.empty();
}

} // namespace

namespace YSE::SOUND {

implementationObject::implementationObject() {
    SoundEngine::instance().attach(this);
}

implementationObject::~implementationObject() {
    release();
    SoundEngine::instance().detach(this);
}

void implementationObject::load(const char* fileName, bool loop, float volume) {
    release();
    looping = loop;
    setVolume(volume, 0);
    DecodedSound sound;
    if (!SoundEngine::instance().isRunning() || !fileName || !decode(fileName, sound))
        return;
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, sound.format, sound.samples.data(),
                 static_cast<ALsizei>(sound.samples.size() * sizeof(short)), sound.rate);
    alGenSources(1, &source);
    // Every sound plays at the listener, unpanned and unattenuated.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    applyGain();
    if (alGetError() != AL_NO_ERROR)
        release();
}

void implementationObject::release() {
    if (source)
        alDeleteSources(1, &source);
    if (buffer)
        alDeleteBuffers(1, &buffer);
    source = 0;
    buffer = 0;
    request = Request::none;
}

void implementationObject::setVolume(float value, unsigned int timeMs) {
    fadeFrom = gain;
    fadeTo = std::max(value, 0.0f);
    fadeLength = timeMs / 1000.0;
    fadePassed = 0.0;
    if (timeMs == 0)
        advanceFade(0.0);
}

void implementationObject::setLooping(bool value) {
    looping = value;
    if (isLoaded())
        alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

void implementationObject::play() {
    if (isLoaded())
        request = sourceState() == AL_PLAYING ? Request::none : Request::play;
}

void implementationObject::pause() {
    if (isLoaded())
        request = Request::pause;
}

bool implementationObject::isPlaying() const {
    if (request != Request::none)
        return request == Request::play;
    return isLoaded() && sourceState() == AL_PLAYING;
}

void implementationObject::update(double seconds) {
    applyRequest();
    if (fadePassed < fadeLength)
        advanceFade(seconds);
}

ALint implementationObject::sourceState() const {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// alSourcePlay resumes a paused source and restarts a stopped one from the beginning.
void implementationObject::applyRequest() {
    if (!isLoaded() || request == Request::none)
        return;
    bool playing = sourceState() == AL_PLAYING;
    if (request == Request::play && !playing)
        alSourcePlay(source);
    if (request == Request::pause && playing)
        alSourcePause(source);
    request = Request::none;
}

void implementationObject::advanceFade(double seconds) {
    fadePassed = std::min(fadePassed + seconds, fadeLength);
    double share = fadeLength > 0.0 ? fadePassed / fadeLength : 1.0;
    gain = static_cast<float>(fadeFrom + (fadeTo - fadeFrom) * share);
    applyGain();
}

void implementationObject::applyGain() {
    if (isLoaded())
        alSourcef(source, AL_GAIN, gain);
}

} // namespace YSE::SOUND
