/*
 * Forwards to the one SoundEngine instance and keeps no state of its own, so only one capture
 * should exist at a time: destroying either of two would close the engine for both.
 */
#include "audio/mixcapture.h"

#include "audio/audiodevice.h"
#include "audio/soundengine.h"

MixCapture::MixCapture() {
    SoundEngine::instance().startHeld();
}

MixCapture::~MixCapture() {
    SoundEngine::instance().close();
}

bool MixCapture::isRunning() const {
    return SoundEngine::instance().isRunning();
}

int MixCapture::sampleRate() {
    return AudioDevice::silentRate;
}

void MixCapture::switchOutput() {
    SoundEngine::instance().switchHeldOutput();
}

std::vector<float> MixCapture::render(int frames) {
    return SoundEngine::instance().render(frames);
}

bool MixCapture::hasDeferredFiles() const {
    return SoundEngine::instance().hasDeferredFiles();
}
