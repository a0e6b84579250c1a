/*
 * Opens an OpenAL output, the default device or a loopback one, and owns its device and context
 * until close or a move. Both ways of opening end in useDevice, which sets the two fields together
 * or closes the device and sets neither, so a context implies a device. Only openSilent sets
 * renderSamples, by which render knows that there is something to mix.
 */
#include "audio/audiodevice.h"

#include <cstdlib>
#include <dlfcn.h>
#include <utility>

namespace {

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

template <typename Function> Function alcFunction(const char* name) {
    return reinterpret_cast<Function>(alcGetProcAddress(nullptr, name));
}

} // namespace

AudioDevice::~AudioDevice() {
    close();
}

AudioDevice::AudioDevice(AudioDevice&& other) noexcept {
    *this = std::move(other);
}

AudioDevice& AudioDevice::operator=(AudioDevice&& other) noexcept {
    if (this != &other) {
        // Closing first leaves this object empty, so the swaps leave the other one empty too and
        // its destructor has nothing to close.
        close();
        std::swap(device, other.device);
        std::swap(context, other.context);
        std::swap(renderSamples, other.renderSamples);
    }
    return *this;
}

bool AudioDevice::openDefault() {
    ALCdevice* opened = alcOpenDevice(nullptr);
    return opened && useDevice(opened, nullptr);
}

bool AudioDevice::openSilent() {
    // The loopback functions are an extension, so they are looked up at run time; if one is
    // missing, this fails before a device is opened.
    auto openLoopback = alcFunction<LPALCLOOPBACKOPENDEVICESOFT>("alcLoopbackOpenDeviceSOFT");
    auto isSupported =
        alcFunction<LPALCISRENDERFORMATSUPPORTEDSOFT>("alcIsRenderFormatSupportedSOFT");
    auto render = alcFunction<LPALCRENDERSAMPLESSOFT>("alcRenderSamplesSOFT");
    if (!openLoopback || !isSupported || !render)
        return false;
    ALCdevice* opened = openLoopback(nullptr);
    if (!opened)
        return false;
    if (!isSupported(opened, silentRate, ALC_MONO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(opened);
        return false;
    }
    // Pairs of name and value, ended by the 0. They ask for the format just checked, which is also
    // the one render writes: one float per frame.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_MONO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 silentRate,
                                 0};
    if (!useDevice(opened, attributes))
        return false;
    renderSamples = render;
    return true;
}

bool AudioDevice::useDevice(ALCdevice* opened, const ALCint* attributes) {
    ALCcontext* created = alcCreateContext(opened, attributes);
    if (!created) {
        alcCloseDevice(opened);
        return false;
    }
    device = opened;
    context = created;
    return true;
}

bool AudioDevice::isConnected() const {
    // A closed device answers false without being queried. Where the extension is absent a loss
    // cannot be noticed, so an open device counts as connected.
    if (!isOpen() || !alcIsExtensionPresent(device, "ALC_EXT_disconnect"))
        return isOpen();
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    return connected == ALC_TRUE;
}

void AudioDevice::makeCurrent() {
    if (context)
        alcMakeContextCurrent(context);
}

void AudioDevice::leaveCurrent() {
    // The comparison keeps this from taking away the context of another device that has since been
    // made current.
    if (context && alcGetCurrentContext() == context)
        alcMakeContextCurrent(nullptr);
}

void AudioDevice::close() {
    if (context) {
        // A device opened on another thread and never used is not the current one.
        leaveCurrent();
        // The context belongs to the device, so it goes first.
        alcDestroyContext(context);
        alcCloseDevice(device);
    }
    device = nullptr;
    context = nullptr;
    renderSamples = nullptr;
}

void AudioDevice::render(float* out, int frames) {
    // On the default output this does nothing and leaves out as it was.
    if (renderSamples)
        renderSamples(device, out, frames);
}

// A machine without a sound card is normal for this game: OpenAL Soft's log and ALSA's error
// lines about the missing card would only bury the one line the engine writes about it. Both
// settings are the process's own: set once, they stay for its whole life (ALSA stays loaded).
void AudioDevice::quietLibraries() {
    // The last argument keeps a log level that the environment already sets.
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW);
    auto setHandler =
        alsa ? reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))
             : nullptr;
    if (setHandler)
        setHandler(ignoreAlsaError);
}
