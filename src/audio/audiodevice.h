#pragma once

#include <AL/alc.h>
#include <AL/alext.h>

// One OpenAL output and its context: the default sound device, or the silent output, a
// loopback device that plays to nowhere and moves on only as far as it is rendered. A device
// may be opened on any thread; only the thread that plays sound makes it current.
class AudioDevice {
  public:
    // The silent output mixes mono float samples at the rate of the game's sound files.
    static constexpr int silentRate = 22050;

    AudioDevice() = default;
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;
    AudioDevice(AudioDevice&& other) noexcept;
    AudioDevice& operator=(AudioDevice&& other) noexcept;

    // Keeps OpenAL Soft's log and ALSA's error lines out of the game's output, for the whole
    // process. Sets the environment and ALSA's process-wide error handler, so it belongs once at
    // the start of main, before any thread starts; no device sets or resets either.
    static void quietLibraries();

    // Both return false and leave nothing open when the output cannot be had. Opening the
    // default device may take as long as its sound server takes to answer.
    bool openDefault();
    bool openSilent();
    // Sends the calls of this thread and every other to this output.
    void makeCurrent();
    // Sends them nowhere, if they went to this output.
    void leaveCurrent();
    void close();

    bool isOpen() const { return context != nullptr; }
    bool isSilent() const { return isOpen() && renderSamples != nullptr; }
    // False once an open device has gone away (unplugged, its sound server stopped).
    bool isConnected() const;
    // Mixes the next frames of the silent output into out.
    void render(float* out, int frames);

  private:
    bool useDevice(ALCdevice* opened, const ALCint* attributes);

    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
};
