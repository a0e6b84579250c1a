#include "audio/audiodevice.h"

#include <cstdlib>
#include <dlfcn.h>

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

bool AudioDevice::openDefault() {
    quietLibraries();
    ALCdevice* opened = alcOpenDevice(nullptr);
    return opened && useDevice(opened, nullptr);
}

bool AudioDevice::openSilent() {
    quietLibraries();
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
    if (!created || !alcMakeContextCurrent(created)) {
        if (created)
            alcDestroyContext(created);
        alcCloseDevice(opened);
        return false;
    }
    device = opened;
    context = created;
    return true;
}

bool AudioDevice::isConnected() const {
    if (!isOpen() || !alcIsExtensionPresent(device, "ALC_EXT_disconnect"))
        return isOpen();
    ALCint connected = ALC_TRUE;
    alcGetIntegerv(device, ALC_CONNECTED, 1, &connected);
    return connected == ALC_TRUE;
}

void AudioDevice::close() {
    if (context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        alcCloseDevice(device);
    }
    device = nullptr;
    context = nullptr;
    renderSamples = nullptr;
    restoreLibraries();
}

void AudioDevice::render(float* out, int frames) {
    if (renderSamples)
        renderSamples(device, out, frames);
}

void AudioDevice::quietLog() {
    setenv("ALSOFT_LOGLEVEL", "0", 0);
}

// A machine without a sound card is normal for this game: OpenAL Soft's log and ALSA's error
// lines about the missing card would only bury the one line the engine writes about it.
void AudioDevice::quietLibraries() {
    quietLog();
    if (alsa)
        return;
    alsa = dlopen("libasound.so.2", RTLD_NOW);
    auto setHandler =
        alsa ? reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))
             : nullptr;
    if (setHandler)
        setHandler(ignoreAlsaError);
}

void AudioDevice::restoreLibraries() {
    if (!alsa)
        return;
    auto setHandler =
        reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler)
        setHandler(nullptr);
    dlclose(alsa);
    alsa = nullptr;
}
