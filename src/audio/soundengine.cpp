#include "audio/soundengine.h"

#include "audio/implementationobject.h"

#include <algorithm>
#include <chrono>

namespace {

// Whatever waits for the engine's threads at close waits this long in all.
constexpr std::chrono::milliseconds longestCloseWait{100};

} // namespace

SoundEngine& SoundEngine::instance() {
    static SoundEngine engine;
    return engine;
}

SoundEngine::~SoundEngine() {
    close();
}

void SoundEngine::prepare(std::vector<std::string> fileNames) {
    if (output.isRunning() || files.isPreparing())
        return;
    output.lookForDevice();
    files.prepare(std::move(fileNames), output.preparation());
}

void SoundEngine::deferLoading(std::vector<std::string> fileNames) {
    files.deferLoading(std::move(fileNames));
}

// The browser's startWork has decoded them before it returns: they are handed over in the same
// call, before files that arrive later could be taken for ones it found missing.
void SoundEngine::loadDeferred() {
    files.loadDeferred();
    handOverDeferred();
}

// Once the deferred files are decoded: the sounds still awaiting them take them.
void SoundEngine::handOverDeferred() {
    if (!files.finishDeferred())
        return;
    for (YSE::SOUND::implementationObject* sound : sounds)
        sound->takeAwaitedSamples();
    files.dropUntaken();
}

bool SoundEngine::start() {
    files.finishPreparing();
    if (output.isRunning())
        return true;
    bool started = output.start();
    if (output.hasOutput())
        rebuildSounds();
    return started;
}

bool SoundEngine::startHeld() {
    files.finishPreparing();
    if (output.isRunning())
        close();
    bool started = output.startHeld();
    if (output.hasOutput())
        rebuildSounds();
    return started;
}

void SoundEngine::switchHeldOutput() {
    dropSoundOutputs();
    if (output.switchHeld())
        rebuildSounds();
}

std::vector<float> SoundEngine::render(int frames) {
    return output.render(frames);
}

void SoundEngine::update() {
    if (!output.isRunning())
        return;
    double seconds = output.advance();
    if (output.isLost()) {
        dropSoundOutputs();
        output.lose();
    }
    for (YSE::SOUND::implementationObject* sound : sounds) {
        if (output.isOffline())
            sound->updateOffline(seconds);
        else
            sound->update(seconds);
    }
    if (output.takeReadyDevice())
        rebuildSounds();
    handOverDeferred();
}

// Every sound is made again on the new output, where sound time has got to.
void SoundEngine::rebuildSounds() {
    for (YSE::SOUND::implementationObject* sound : sounds)
        sound->rebuild();
}

// Before the output closes, while its OpenAL objects can still be deleted.
void SoundEngine::dropSoundOutputs() {
    for (YSE::SOUND::implementationObject* sound : sounds)
        sound->dropOutput();
}

void SoundEngine::close() {
    const auto deadline = SoundOutput::Clock::now() + longestCloseWait;
    output.stopLooking(deadline);
    files.close();
    for (YSE::SOUND::implementationObject* sound : sounds)
        sound->release();
    output.close(deadline);
}

bool SoundEngine::hasThreadsAtWork() const {
    return output.hasThreadsAtWork();
}

void SoundEngine::setMuted(bool value) {
    output.setMuted(value);
}

bool SoundEngine::isMuted() const {
    return output.isMuted();
}

YSE::SOUND::implementationObject* SoundEngine::makeSound() {
    auto* sound = new YSE::SOUND::implementationObject(files, output);
    sounds.push_back(sound);
    return sound;
}

void SoundEngine::destroySound(YSE::SOUND::implementationObject* sound) {
    sounds.erase(std::remove(sounds.begin(), sounds.end(), sound), sounds.end());
    delete sound;
}
