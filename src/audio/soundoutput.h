#pragma once

#include "audio/audiodevice.h"
#include "audio/deviceopener.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

// Where the sound engine plays: the default device, always opened on a thread (DeviceOpener) and
// taken once it is ready, or the silent output. Until a device comes, and whenever it goes away,
// the output is offline and keeps sound time by the wall clock. The owner makes its sounds again
// on every output taken and drops them from one before it goes (lose, switchHeld, close).
class SoundOutput {
  public:
    using Clock = std::chrono::steady_clock;

    // Starts looking for the default device, unless VANTREL_AUDIO=silent asks for the silent
    // output.
    void lookForDevice();
    // With VANTREL_AUDIO=silent, the work that opens the silent output for start: it takes
    // about as long as decoding a sound, so it is done off the main thread like the default
    // device's opening. Empty otherwise.
    std::function<void()> preparation();
    // Takes the default device if it is ready; else runs offline and goes on looking. With
    // VANTREL_AUDIO=silent, the silent output driven by the wall clock.
    bool start();
    // The seconds of sound time since the last call; the silent output has mixed that far.
    double advance();
    // Whether the device has gone away; lose then closes it and looks for another.
    bool isLost() const { return device.isOpen() && !device.isConnected(); }
    void lose();
    // While offline: takes a device once one is ready; true when it did.
    bool takeReadyDevice();
    // Stops looking for a device, and then closes the output: both together wait until
    // `deadline` at most, and a device that does not answer is left to close on its own.
    void stopLooking(Clock::time_point deadline);
    void close(Clock::time_point deadline);
    // Whether a thread of the output is still at work, possibly inside the sound libraries.
    bool hasThreadsAtWork() const;

    bool isRunning() const { return device.isOpen() || offline; }
    bool hasOutput() const { return device.isOpen(); }
    bool isOffline() const { return offline; }
    // A master gain of 0 that lasts across outputs.
    void setMuted(bool value);
    bool isMuted() const { return muted; }

    // The held clock, for MixCapture: a silent output whose time passes only through render.
    bool startHeld();
    // Closes the output at once and opens a new held one; true when it opened.
    bool switchHeld();
    // Mixes and returns the next frames of the silent output (mono, AudioDevice::silentRate).
    std::vector<float> render(int frames);

  private:
    bool startSilent();
    void takeOutput(AudioDevice&& opened);
    void useOutput();
    double takePassedSeconds();
    void renderSilent(double seconds);
    void closeNow();

    AudioDevice device;
    DeviceOpener opener;
    // The threads closing devices that have not answered yet; shared with them.
    std::shared_ptr<std::atomic<int>> closersAtWork = std::make_shared<std::atomic<int>>(0);
    // With VANTREL_AUDIO=silent, the output that preparation opened for start.
    AudioDevice preparedSilent;
    // Set while the first search of a start has found nothing yet: its failure is said once.
    bool sayIfNoneFound = false;
    std::vector<float> scratch;
    bool clockHeld = false;
    Clock::time_point lastUpdate;
    double unrenderedFrames = 0.0;
    long heldFramesRendered = 0;
    bool offline = false;
    bool muted = false;
};
