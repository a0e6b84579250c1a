#include "audio/soundengine.h"

#include "app/guardedthread.h"
#include "audio/implementationobject.h"
#include "platform/platform.h"

#include <AL/al.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// A stall longer than this (a debugger, a dragged window) is not made up for afterwards.
constexpr double longestUpdateGap = 0.5;
constexpr long scratchFrames = 1024;

// Whatever waits for the engine's threads at close waits this long in all.
constexpr std::chrono::milliseconds longestCloseWait{100};

std::chrono::milliseconds remainingUntil(std::chrono::steady_clock::time_point deadline) {
    return std::max(std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now()),
                    std::chrono::milliseconds(0));
}

// Closing a device waits for its sound server, and a halted server never answers: the device is
// closed on a thread of its own, waited for at most `wait` and then left to it. `atWork` counts
// such threads until their close has returned. The silent output waits for no server and closes
// here.
void closeWithin(AudioDevice&& device, std::chrono::milliseconds wait,
                 const std::shared_ptr<std::atomic<int>>& atWork) {
    if (device.isSilent())
        device.close();
    if (!device.isOpen())
        return;
    struct Closing {
        AudioDevice device;
        std::mutex lock;
        std::condition_variable closed;
        bool done = false;
    };
    auto closing = std::make_shared<Closing>();
    // Here, so that the thread cannot take a newer output from this one.
    device.leaveCurrent();
    closing->device = std::move(device);
    ++*atWork;
    auto closeIt = [closing, atWork] {
        closing->device.close();
        std::lock_guard<std::mutex> hold(closing->lock);
        --*atWork;
        closing->done = true;
        closing->closed.notify_all();
    };
    std::thread closer =
        startGuardedThread(closeIt, "the sound device is closed on the main thread");
    if (closer.joinable())
        closer.detach();
    else
        closeIt();
    std::unique_lock<std::mutex> hold(closing->lock);
    closing->closed.wait_for(hold, wait, [&] { return closing->done; });
}

// Each decoded file is taken once; a second sound made from it reads the file again.
DecodedSound takeOrDecode(std::map<std::string, DecodedSound>& decoded, const char* fileName) {
    auto found = decoded.find(fileName);
    if (found == decoded.end())
        return DecodedSound::decode(fileName);
    DecodedSound sound = std::move(found->second);
    decoded.erase(found);
    return sound;
}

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
    lookForDevice();
    // Opening the silent output takes about as long as decoding a sound: off the main thread,
    // like the default device's.
    preparing = startWork([this, silent = silentRequested(), fileNames = std::move(fileNames)] {
        if (silent)
            preparedSilent.openSilent();
        for (const std::string& fileName : fileNames)
            prepared[fileName] = DecodedSound::decode(fileName.c_str());
    });
}

void SoundEngine::deferLoading(std::vector<std::string> fileNames) {
    if (!deferredFiles.empty())
        return;
    deferredFiles = std::move(fileNames);
    deferredDecodedAll = false;
}

void SoundEngine::loadDeferred() {
    if (deferredFiles.empty() || deferredLoading.joinable())
        return;
    deferredLoading = startWork([this, fileNames = deferredFiles] {
        for (const std::string& fileName : fileNames)
            deferredDecoded[fileName] = DecodedSound::decode(fileName.c_str());
        deferredDecodedAll = true;
    });
    // The browser's startWork has decoded them before it returns: they are handed over in the
    // same call, before files that arrive later could be taken for ones it found missing.
    handOverDeferred();
}

bool SoundEngine::hasDeferredFiles() const {
    return !deferredFiles.empty();
}

bool SoundEngine::isDeferred(const std::string& fileName) const {
    return std::find(deferredFiles.begin(), deferredFiles.end(), fileName) != deferredFiles.end();
}

// Once the deferred files are decoded: the sounds still awaiting them take them. (The
// browser's startWork leaves no thread to join.)
void SoundEngine::handOverDeferred() {
    if (deferredFiles.empty() || !deferredDecodedAll)
        return;
    if (deferredLoading.joinable())
        deferredLoading.join();
    deferredFiles.clear();
    for (YSE::SOUND::implementationObject* sound : sounds)
        sound->takeAwaitedSamples();
    deferredDecoded.clear();
}

DecodedSound SoundEngine::takeDeferred(const std::string& fileName) {
    // The loading thread's map is its own until it is done.
    if (!deferredDecodedAll)
        return DecodedSound::decode(fileName.c_str());
    if (deferredLoading.joinable())
        deferredLoading.join();
    return takeOrDecode(deferredDecoded, fileName.c_str());
}

void SoundEngine::dropDeferred() {
    if (deferredLoading.joinable())
        deferredLoading.join();
    deferredFiles.clear();
    deferredDecoded.clear();
}

void SoundEngine::lookForDevice() {
    if (!silentRequested())
        opener.start(DeviceOpener::openDefault());
}

// Decoding ends on its own, however the device fares.
void SoundEngine::finishPreparing() {
    if (preparing.joinable())
        preparing.join();
}

bool SoundEngine::start() {
    finishPreparing();
    if (isRunning())
        return true;
    clockHeld = false;
    if (silentRequested())
        return startSilent();
    lookForDevice();
    offline = true;
    sayIfNoneFound = true;
    lastUpdate = Clock::now();
    takeReadyDevice();
    return true;
}

bool SoundEngine::startHeld() {
    finishPreparing();
    if (isRunning())
        close();
    clockHeld = true;
    return startSilent();
}

// Called once preparing has finished.
bool SoundEngine::startSilent() {
    AudioDevice silent = std::move(preparedSilent);
    if (!silent.isOpen() && !silent.openSilent())
        return false;
    takeOutput(std::move(silent));
    scratch.assign(scratchFrames, 0.0f);
    lastUpdate = Clock::now();
    unrenderedFrames = 0.0;
    heldFramesRendered = 0;
    return true;
}

// Every sound is made again on the new output, where sound time has got to.
void SoundEngine::takeOutput(AudioDevice&& opened) {
    device = std::move(opened);
    device.makeCurrent();
    offline = false;
    sayIfNoneFound = false;
    useOutput();
    for (YSE::SOUND::implementationObject* sound : sounds)
        sound->rebuild();
}

// Said here, on the main thread, in the order of the game's other lines.
void SoundEngine::takeReadyDevice() {
    AudioDevice opened;
    if (opener.take(opened)) {
        takeOutput(std::move(opened));
    } else if (sayIfNoneFound && opener.hasFailed()) {
        std::cerr << "No sound device found: the game runs on a silent output" << std::endl;
        sayIfNoneFound = false;
    }
}

void SoundEngine::switchHeldOutput() {
    dropOutput();
    AudioDevice silent;
    if (silent.openSilent())
        takeOutput(std::move(silent));
    else
        offline = true;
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
    for (YSE::SOUND::implementationObject* sound : sounds) {
        if (offline)
            sound->updateOffline(seconds);
        else
            sound->update(seconds);
    }
    if (offline)
        takeReadyDevice();
    handOverDeferred();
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

// The frame goes on at once; the old output closes when it can.
void SoundEngine::dropOutput() {
    for (YSE::SOUND::implementationObject* sound : sounds)
        sound->dropOutput();
    closeWithin(std::move(device), std::chrono::milliseconds(0), closersAtWork);
}

// OpenAL cannot reopen a lost device, so a new one is looked for.
void SoundEngine::loseOutput() {
    dropOutput();
    offline = true;
    std::cerr << "The sound device was lost: the game goes on without sound" << std::endl;
    lookForDevice();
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
    const auto deadline = Clock::now() + longestCloseWait;
    opener.stop(remainingUntil(deadline));
    finishPreparing();
    prepared.clear();
    preparedSilent.close();
    dropDeferred();
    sayIfNoneFound = false;
    for (YSE::SOUND::implementationObject* sound : sounds)
        sound->release();
    closeWithin(std::move(device), remainingUntil(deadline), closersAtWork);
    offline = false;
}

bool SoundEngine::hasThreadsAtWork() const {
    return opener.hasThreadAtWork() || *closersAtWork > 0;
}

DecodedSound SoundEngine::takeDecoded(const char* fileName) {
    finishPreparing();
    return takeOrDecode(prepared, fileName);
}

void SoundEngine::attach(YSE::SOUND::implementationObject* sound) {
    sounds.push_back(sound);
}

void SoundEngine::detach(YSE::SOUND::implementationObject* sound) {
    sounds.erase(std::remove(sounds.begin(), sounds.end(), sound), sounds.end());
}
