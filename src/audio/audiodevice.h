#pragma once

#include <AL/alc.h>
#include <AL/alext.h>

// One OpenAL output with its context made current: the default sound device, or the silent
// output, a loopback device that plays to nowhere and moves on only as far as it is rendered.
class AudioDevice {
  public:
    // The silent output mixes mono float samples at the rate of the game's sound files.
    static constexpr int silentRate = 22050;

    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Keeps OpenAL Soft's log out of the game's output; opening a device does it as well.
    static void quietLog();

    // Both return false and leave nothing open when the output cannot be had.
    bool openDefault();
    bool openSilent();
    void close();

    bool isOpen() const { return context != nullptr; }
    bool isSilent() const { return isOpen() && renderSamples != nullptr; }
    // False once an open device has gone away (unplugged, its sound server stopped).
    bool isConnected() const;
    // Mixes the next frames of the silent output into out.
    void render(float* out, int frames);

  private:
    bool useDevice(ALCdevice* opened, const ALCint* attributes);
    void quietLibraries();
    void restoreLibraries();

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    void* alsa = nullptr;
};
