#include "audio/implementationobject.h"

#include "audio/decodedsound.h"
#include "audio/soundfiles.h"
#include "audio/soundoutput.h"

#include <algorithm>
#include <cmath>

namespace YSE::SOUND {

implementationObject::implementationObject(SoundFiles& files, const SoundOutput& output)
    : files(files), output(output) {}

implementationObject::~implementationObject() {
    release();
}

void implementationObject::load(const char* fileName, bool loop, float volume) {
    release();
    looping = loop;
    setVolume(volume, 0);
    if (!output.isRunning() || !fileName)
        return;
    if (files.isDeferred(fileName))
        awaitedFile = fileName;
    else
        takeSamples(files.takePrepared(fileName));
}

void implementationObject::takeAwaitedSamples() {
    if (awaitedFile.empty())
        return;
    DecodedSound sound = files.takeDeferred(awaitedFile);
    awaitedFile.clear();
    takeSamples(std::move(sound));
}

void implementationObject::takeSamples(DecodedSound&& sound) {
    if (!sound.usable())
        return;
    samples = std::move(sound.samples);
    rate = sound.rate;
    channels = sound.channels;
    format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    if (output.hasOutput() && !makeSource())
        release();
}

bool implementationObject::makeSource() {
    alGetError();
    alGenBuffers(1, &buffer);
    alBufferData(buffer, format, samples.data(),
                 static_cast<ALsizei>(samples.size() * sizeof(short)), rate);
    alGenSources(1, &source);
    // Every sound plays at the listener, unpanned and unattenuated.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    applyGain();
    return alGetError() == AL_NO_ERROR;
}

void implementationObject::dropOutput() {
    if (source)
        alDeleteSources(1, &source);
    if (buffer)
        alDeleteBuffers(1, &buffer);
    source = 0;
    buffer = 0;
}

// A paused sound gets its place as the offset of its next play.
void implementationObject::rebuild() {
    if (!isLoaded() || source)
        return;
    if (!makeSource()) {
        release();
        return;
    }
    if (state != State::stopped)
        alSourcei(source, AL_SAMPLE_OFFSET, static_cast<ALint>(position));
    if (state == State::playing)
        alSourcePlay(source);
}

void implementationObject::release() {
    dropOutput();
    samples = {};
    awaitedFile.clear();
    request = Request::none;
    state = State::stopped;
    position = 0.0;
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
    if (source)
        alSourcei(source, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
}

// A sound played before the engine has decoded its file decodes it now, so that it starts at
// once and from its beginning.
void implementationObject::play() {
    takeAwaitedSamples();
    if (isLoaded())
        request = sounding() ? Request::none : Request::play;
}

void implementationObject::pause() {
    if (isLoaded())
        request = Request::pause;
}

bool implementationObject::isPlaying() const {
    if (request != Request::none)
        return request == Request::play;
    return isLoaded() && sounding();
}

void implementationObject::update(double seconds) {
    applyRequest();
    followSource();
    if (fadePassed < fadeLength)
        advanceFade(seconds);
}

void implementationObject::updateOffline(double seconds) {
    advanceOffline(seconds);
    applyRequestOffline();
    if (fadePassed < fadeLength)
        advanceFade(seconds);
}

// On an output the source is asked; without one the kept state answers.
bool implementationObject::sounding() const {
    return source ? sourceState() == AL_PLAYING : state == State::playing;
}

ALint implementationObject::sourceState() const {
    ALint state = AL_STOPPED;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// alSourcePlay resumes a paused source, restarts a stopped one from the beginning and starts a
// rebuilt one at the offset it was given.
void implementationObject::applyRequest() {
    if (!source || request == Request::none)
        return;
    bool playing = sourceState() == AL_PLAYING;
    if (request == Request::play && !playing) {
        alSourcePlay(source);
        state = State::playing;
    }
    if (request == Request::pause && playing) {
        alSourcePause(source);
        followSource();
        state = State::paused;
    }
    request = Request::none;
}

// Notes where a playing source is, and when a one-shot has ended.
void implementationObject::followSource() {
    if (!source || state != State::playing)
        return;
    ALint offset = 0;
    alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
    if (sourceState() != AL_STOPPED) {
        position = offset;
    } else if (!looping) {
        state = State::stopped;
        position = 0.0;
    }
    // A looping source stops only when the output is lost: it keeps its place for the next one.
}

void implementationObject::applyRequestOffline() {
    if (!isLoaded() || request == Request::none)
        return;
    if (request == Request::play && state != State::playing) {
        if (state == State::stopped)
            position = 0.0;
        state = State::playing;
    }
    if (request == Request::pause && state == State::playing)
        state = State::paused;
    request = Request::none;
}

// A looping sound wraps around at its end; a one-shot ends there.
void implementationObject::advanceOffline(double seconds) {
    if (state != State::playing)
        return;
    position += seconds * rate;
    const double length = static_cast<double>(frameCount());
    if (position < length)
        return;
    if (looping) {
        position = std::fmod(position, length);
    } else {
        state = State::stopped;
        position = 0.0;
    }
}

void implementationObject::advanceFade(double seconds) {
    fadePassed = std::min(fadePassed + seconds, fadeLength);
    double share = fadeLength > 0.0 ? fadePassed / fadeLength : 1.0;
    gain = static_cast<float>(fadeFrom + (fadeTo - fadeFrom) * share);
    applyGain();
}

void implementationObject::applyGain() {
    if (source)
        alSourcef(source, AL_GAIN, gain);
}

} // namespace YSE::SOUND
