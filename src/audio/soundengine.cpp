#include "audio/soundengine.h"

#include "app/platform.h"
#include "audio/implementationobject.h"

#include <AL/al.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace {

// A stall longer than this (a debugger, a dragged window) is not made up for afterwards.
constexpr double longestUpdateGap = 0.5;
constexpr long scratchFrames = 1024;
// Opening a device that is not there fails at once, so trying often costs nothing and lets the
// music come back soon after the sound server does.
constexpr double reconnectInterval = 0.5;

bool silentRequested() {
    const char* choice = std::getenv("VANTREL_AUDIO");
    return choice && std::strcmp(choice, "silent") == 0;
}

} // namespace

SoundEngine& SoundEngine::instance() {
    static SoundEngine engine;
    return engine;
}

SoundEngine::~SoundEngine() {
    close();
}

void SoundEngine::prepare(std::vector<std::string> fileNames) {
    if (isRunning() || preparing.joinable())
        return;
    // Here, before the thread starts: setting the environment while another thread reads it
    // is not safe.
    AudioDevice::quietLog();
    preparing = startWork([this, fileNames = std::move(fileNames)] {
        if (!openOutput())
            return;
        for (const std::string& fileName : fileNames)
            prepared[fileName] = DecodedSound::decode(fileName.c_str());
    });
}

void SoundEngine::finishPreparing() {
    if (preparing.joinable())
        preparing.join();
}

bool SoundEngine::start() {
    finishPreparing();
    if (!isRunning() && !openOutput())
        return false;
    // Said here rather than where the output opened, so that it comes in start-up's order.
    if (fellBackToSilent)
        std::cerr << "No sound device found: the game runs on a silent output" << std::endl;
    fellBackToSilent = false;
    // The silent output's time starts now, however early it opened.
    lastUpdate = Clock::now();
    return true;
}

// The default device, else the silent output driven by the wall clock.
bool SoundEngine::openOutput() {
    clockHeld = false;
    if (!silentRequested() && device.openDefault()) {
        useOutput();
        return true;
    }
    if (!startSilent())
        return false;
    fellBackToSilent = !silentRequested();
    return true;
}

bool SoundEngine::startHeld() {
    finishPreparing();
    if (isRunning())
        close();
    clockHeld = true;
    return startSilent();
}

bool SoundEngine::startSilent() {
    if (!device.openSilent())
        return false;
    useOutput();
    scratch.assign(scratchFrames, 0.0f);
    lastUpdate = Clock::now();
    unrenderedFrames = 0.0;
    heldFramesRendered = 0;
    return true;
}

void SoundEngine::useOutput() {
    alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
}

void SoundEngine::setMuted(bool value) {
    muted = value;
    if (device.isOpen())
        useOutput();
}

void SoundEngine::update() {
    if (!isRunning())
        return;
    double seconds = takePassedSeconds();
    if (device.isSilent() && !clockHeld)
        renderSilent(seconds);
    if (device.isOpen() && !device.isConnected())
        loseOutput();
    if (offline) {
        for (YSE::SOUND::implementationObject* sound : sounds)
            sound->updateOffline(seconds);
        reconnectAfter(seconds);
        return;
    }
    for (YSE::SOUND::implementationObject* sound : sounds)
        sound->update(seconds);
}

void SoundEngine::renderSilent(double seconds) {
    unrenderedFrames += seconds * AudioDevice::silentRate;
    long frames = static_cast<long>(unrenderedFrames);
    unrenderedFrames -= static_cast<double>(frames);
    while (frames > 0) {
        long chunk = std::min(frames, scratchFrames);
        device.render(scratch.data(), static_cast<int>(chunk));
        frames -= chunk;
    }
}

void SoundEngine::loseOutput() {
    for (YSE::SOUND::implementationObject* sound : sounds)
        sound->dropOutput();
    device.close();
    offline = true;
    sinceReconnectTry = 0.0;
    std::cerr << "The sound device was lost: the game goes on without sound" << std::endl;
}

// OpenAL cannot reopen a lost device, so a new one is opened and every sound is made again.
void SoundEngine::reconnectAfter(double seconds) {
    sinceReconnectTry += seconds;
    if (sinceReconnectTry < reconnectInterval)
        return;
    sinceReconnectTry = 0.0;
    if (!device.openDefault())
        return;
    offline = false;
    useOutput();
    for (YSE::SOUND::implementationObject* sound : sounds)
        sound->rebuild();
}

double SoundEngine::takePassedSeconds() {
    if (clockHeld) {
        double seconds = static_cast<double>(heldFramesRendered) / AudioDevice::silentRate;
        heldFramesRendered = 0;
        return seconds;
    }
    Clock::time_point now = Clock::now();
    double seconds = std::chrono::duration<double>(now - lastUpdate).count();
    lastUpdate = now;
    // Without an output nothing is rendered, and a player's device would have played on.
    return offline ? seconds : std::min(seconds, longestUpdateGap);
}

std::vector<float> SoundEngine::render(int frames) {
    std::vector<float> out(static_cast<size_t>(std::max(frames, 0)), 0.0f);
    if (!device.isSilent())
        return out;
    device.render(out.data(), static_cast<int>(out.size()));
    if (clockHeld)
        heldFramesRendered += static_cast<long>(out.size());
    return out;
}

void SoundEngine::close() {
    finishPreparing();
    prepared.clear();
    fellBackToSilent = false;
    for (YSE::SOUND::implementationObject* sound : sounds)
        sound->release();
    device.close();
    offline = false;
}

DecodedSound SoundEngine::takeDecoded(const char* fileName) {
    finishPreparing();
    auto found = prepared.find(fileName);
    if (found == prepared.end())
        return DecodedSound::decode(fileName);
    DecodedSound sound = std::move(found->second);
    prepared.erase(found);
    return sound;
}

void SoundEngine::attach(YSE::SOUND::implementationObject* sound) {
    sounds.push_back(sound);
}

void SoundEngine::detach(YSE::SOUND::implementationObject* sound) {
    sounds.erase(std::remove(sounds.begin(), sounds.end(), sound), sounds.end());
}
