#pragma once

#include "audio/audiodevice.h"
#include "audio/decodedsound.h"

#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace YSE::SOUND {
class implementationObject;
} // namespace YSE::SOUND

// The state behind YSE::System(): the output, the live sounds and the clock of the silent
// output. Sounds carry out play and pause requests only at update, in the order time passes.
// When the sound device goes away the engine runs on without an output, keeping sound time by
// the wall clock, and opens the default device again as soon as there is one.
class SoundEngine {
  public:
    static SoundEngine& instance();

    // Opens the output that start would open, and decodes the files, on a thread of the
    // engine's own, so that start and the loading of those files find them ready. Only start
    // or close may follow it.
    void prepare(std::vector<std::string> fileNames);
    // The default device, else the silent output driven by the wall clock.
    bool start();
    // The silent output with its clock held: time passes only through render.
    bool startHeld();
    void update();
    void close();

    bool isRunning() const { return device.isOpen() || offline; }
    bool hasOutput() const { return device.isOpen(); }
    // A master gain of 0 that lasts across outputs; sounds go on as before underneath.
    void setMuted(bool value);
    bool isMuted() const { return muted; }
    // Mixes and returns the next frames of the silent output (mono, AudioDevice::silentRate).
    std::vector<float> render(int frames);

    // The file's samples: those prepared for it, else decoded now.
    DecodedSound takeDecoded(const char* fileName);

    void attach(YSE::SOUND::implementationObject* sound);
    void detach(YSE::SOUND::implementationObject* sound);

  private:
    using Clock = std::chrono::steady_clock;

    SoundEngine() = default;
    ~SoundEngine();
    bool openOutput();
    void finishPreparing();
    bool startSilent();
    void useOutput();
    double takePassedSeconds();
    void renderSilent(double seconds);
    void loseOutput();
    void reconnectAfter(double seconds);

    AudioDevice device;
    std::thread preparing;
    std::map<std::string, DecodedSound> prepared;
    bool fellBackToSilent = false;
    std::vector<YSE::SOUND::implementationObject*> sounds;
    std::vector<float> scratch;
    bool clockHeld = false;
    Clock::time_point lastUpdate;
    double unrenderedFrames = 0.0;
    long heldFramesRendered = 0;
    bool offline = false;
    double sinceReconnectTry = 0.0;
    bool muted = false;
};
