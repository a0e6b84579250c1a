#pragma once

#include "audio/audiodevice.h"
#include "audio/decodedsound.h"
#include "audio/deviceopener.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace YSE::SOUND {
class implementationObject;
} // namespace YSE::SOUND

// The state behind YSE::System(): the output, the live sounds and the clock of the silent
// output. Sounds carry out play and pause requests only at update, in the order time passes.
// The default device is always opened on a thread of the engine (DeviceOpener) and taken at an
// update once it is ready. Until then, and whenever the device goes away, the engine runs on
// without an output, keeping sound time by the wall clock, and every sound takes up its place
// on the device that comes.
class SoundEngine {
  public:
    static SoundEngine& instance();

    // Starts looking for the default device (or opening the silent output, with
    // VANTREL_AUDIO=silent) and decodes the files on threads of the engine's own, so that start
    // and the loading of those files find them ready. Only start or close may follow it.
    void prepare(std::vector<std::string> fileNames);
    // Sounds made from these files do not decode them on the caller's thread: loadDeferred
    // decodes them on a thread of the engine and the update after it is done hands them over. A
    // sound played before then decodes its file at once.
    void deferLoading(std::vector<std::string> fileNames);
    void loadDeferred();
    // Whether deferred files have yet to be handed over.
    bool hasDeferredFiles() const;
    // Takes the default device if it is ready; else runs without one and goes on looking. With
    // VANTREL_AUDIO=silent, the silent output driven by the wall clock.
    bool start();
    // The silent output with its clock held: time passes only through render.
    bool startHeld();
    void update();
    // Waits for the engine's threads a short while at most: one that still waits for a device
    // that does not answer is left at work.
    void close();
    // Whether a thread of the engine is still at work, possibly inside the sound libraries.
    bool hasThreadsAtWork() const;

    bool isRunning() const { return device.isOpen() || offline; }
    bool hasOutput() const { return device.isOpen(); }
    // A master gain of 0 that lasts across outputs; sounds go on as before underneath.
    void setMuted(bool value);
    bool isMuted() const { return muted; }
    // Mixes and returns the next frames of the silent output (mono, AudioDevice::silentRate).
    std::vector<float> render(int frames);

    // Moves every sound to a new held silent output, made again there as on a new device.
    void switchHeldOutput();

    // The file's samples: those prepared for it, else decoded now.
    DecodedSound takeDecoded(const char* fileName);
    bool isDeferred(const std::string& fileName) const;
    // The samples loadDeferred decoded for the file, if it is done, else decoded now.
    DecodedSound takeDeferred(const std::string& fileName);

    void attach(YSE::SOUND::implementationObject* sound);
    void detach(YSE::SOUND::implementationObject* sound);

  private:
    using Clock = std::chrono::steady_clock;

    SoundEngine() = default;
    ~SoundEngine();
    void lookForDevice();
    void finishPreparing();
    void handOverDeferred();
    void dropDeferred();
    bool startSilent();
    void takeOutput(AudioDevice&& opened);
    void takeReadyDevice();
    void useOutput();
    double takePassedSeconds();
    void renderSilent(double seconds);
    void dropOutput();
    void loseOutput();

    AudioDevice device;
    DeviceOpener opener;
    // The threads closing devices that have not answered yet; shared with them.
    std::shared_ptr<std::atomic<int>> closersAtWork = std::make_shared<std::atomic<int>>(0);
    std::thread preparing;
    std::map<std::string, DecodedSound> prepared;
    // With VANTREL_AUDIO=silent, the output that preparing opened for start.
    AudioDevice preparedSilent;
    // The files whose loading is deferred, until they are handed over; what the loading thread
    // decoded, read only once it has been joined.
    std::vector<std::string> deferredFiles;
    std::thread deferredLoading;
    std::atomic<bool> deferredDecodedAll{false};
    std::map<std::string, DecodedSound> deferredDecoded;
    // Set while the first search of a start has found nothing yet: its failure is said once.
    bool sayIfNoneFound = false;
    std::vector<YSE::SOUND::implementationObject*> sounds;
    std::vector<float> scratch;
    bool clockHeld = false;
    Clock::time_point lastUpdate;
    double unrenderedFrames = 0.0;
    long heldFramesRendered = 0;
    bool offline = false;
    bool muted = false;
};
