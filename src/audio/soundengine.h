#pragma once

#include "audio/audiodevice.h"

#include <chrono>
#include <vector>

namespace YSE::SOUND {
class implementationObject;
} // namespace YSE::SOUND

// The state behind YSE::System(): the output, the live sounds and the clock of the silent
// output. Sounds carry out play and pause requests only at update, in the order time passes.
class SoundEngine {
  public:
    static SoundEngine& instance();

    // The default device, else the silent output driven by the wall clock.
    bool start();
    // The silent output with its clock held: time passes only through render.
    bool startHeld();
    void update();
    void close();

    bool isRunning() const { return device.isOpen(); }
    // Mixes and returns the next frames of the silent output (mono, AudioDevice::silentRate).
    std::vector<float> render(int frames);

    void attach(YSE::SOUND::implementationObject* sound);
    void detach(YSE::SOUND::implementationObject* sound);

  private:
    using Clock = std::chrono::steady_clock;

    SoundEngine() = default;
    ~SoundEngine();
    bool startSilent();
    double takePassedSeconds();

    AudioDevice device;
    std::vector<YSE::SOUND::implementationObject*> sounds;
    std::vector<float> scratch;
    bool clockHeld = false;
    Clock::time_point lastUpdate;
    double unrenderedFrames = 0.0;
    long heldFramesRendered = 0;
};
