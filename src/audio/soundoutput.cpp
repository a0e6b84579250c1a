#include "audio/soundoutput.h"

#include "app/guardedthread.h"

#include <AL/al.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <thread>

namespace {

// A stall longer than this (a debugger, a dragged window) is not made up for afterwards.
constexpr double longestUpdateGap = 0.5;
constexpr long scratchFrames = 1024;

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

bool silentRequested() {
    const char* choice = std::getenv("VANTREL_AUDIO");
    return choice && std::strcmp(choice, "silent") == 0;
}

} // namespace

void SoundOutput::lookForDevice() {
    if (!silentRequested())
        opener.start(DeviceOpener::openDefault());
}

std::function<void()> SoundOutput::preparation() {
    if (!silentRequested())
        return {};
    return [this] { preparedSilent.openSilent(); };
}

bool SoundOutput::start() {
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

bool SoundOutput::startHeld() {
    clockHeld = true;
    return startSilent();
}

// Called once the preparation has finished.
bool SoundOutput::startSilent() {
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

void SoundOutput::takeOutput(AudioDevice&& opened) {
    device = std::move(opened);
    device.makeCurrent();
    offline = false;
    sayIfNoneFound = false;
    useOutput();
}

// Said here, on the main thread, in the order of the game's other lines.
bool SoundOutput::takeReadyDevice() {
    if (!offline)
        return false;
    AudioDevice opened;
    if (opener.take(opened)) {
        takeOutput(std::move(opened));
        return true;
    }
    if (sayIfNoneFound && opener.hasFailed()) {
        std::cerr << "No sound device found: the game runs on a silent output" << std::endl;
        sayIfNoneFound = false;
    }
    return false;
}

bool SoundOutput::switchHeld() {
    closeNow();
    AudioDevice silent;
    if (!silent.openSilent()) {
        offline = true;
        return false;
    }
    takeOutput(std::move(silent));
    return true;
}

void SoundOutput::useOutput() {
    alListenerf(AL_GAIN, muted ? 0.0f : 1.0f);
}

void SoundOutput::setMuted(bool value) {
    muted = value;
    if (device.isOpen())
        useOutput();
}

double SoundOutput::advance() {
    double seconds = takePassedSeconds();
    if (device.isSilent() && !clockHeld)
        renderSilent(seconds);
    return seconds;
}

double SoundOutput::takePassedSeconds() {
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

void SoundOutput::renderSilent(double seconds) {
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
void SoundOutput::closeNow() {
    closeWithin(std::move(device), std::chrono::milliseconds(0), closersAtWork);
}

// OpenAL cannot reopen a lost device, so a new one is looked for.
void SoundOutput::lose() {
    closeNow();
    offline = true;
    std::cerr << "The sound device was lost: the game goes on without sound" << std::endl;
    lookForDevice();
}

std::vector<float> SoundOutput::render(int frames) {
    std::vector<float> out(static_cast<size_t>(std::max(frames, 0)), 0.0f);
    if (!device.isSilent())
        return out;
    device.render(out.data(), static_cast<int>(out.size()));
    if (clockHeld)
        heldFramesRendered += static_cast<long>(out.size());
    return out;
}

void SoundOutput::stopLooking(Clock::time_point deadline) {
    opener.stop(remainingUntil(deadline));
}

// Called once the preparation has finished.
void SoundOutput::close(Clock::time_point deadline) {
    preparedSilent.close();
    sayIfNoneFound = false;
    closeWithin(std::move(device), remainingUntil(deadline), closersAtWork);
    offline = false;
}

bool SoundOutput::hasThreadsAtWork() const {
    return opener.hasThreadAtWork() || *closersAtWork > 0;
}
