/*
 * Opens, switches and closes one OpenAL device together with its context. Both ways of opening end
 * in useDevice, which stores the pair only once the context exists, so device and context are
 * either both set or both null. renderSamples is set last, and only for the loopback device, which
 * is what marks an output as silent. An object that already holds an output needs close before it
 * opens another, as useDevice overwrites the handles.
 */
#include "audio/audiodevice.h"

#include "platform/soundsystem.h"

#include <cstdlib>
#include <utility>

namespace {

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
        close();
        // After close this side holds only nulls, so the swaps leave other empty and its
        // destructor frees nothing.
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

// Takes over opened: on failure it is closed here, so the callers must not close it again.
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
    // Without the extension a lost device cannot be noticed, so an open one counts as connected.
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
    if (context && alcGetCurrentContext() == context)
        alcMakeContextCurrent(nullptr);
}

void AudioDevice::close() {
    if (context) {
        // A device opened on another thread and never used is not the current one.
        leaveCurrent();
        // The context goes first, since OpenAL refuses to close a device that still has one.
        alcDestroyContext(context);
        alcCloseDevice(device);
    }
    device = nullptr;
    context = nullptr;
    renderSamples = nullptr;
}

void AudioDevice::render(float* out, int frames) {
    // On any other output, or none, out keeps what it held.
    if (renderSamples)
        renderSamples(device, out, frames);
}

void AudioDevice::quietLibraries() {
    quietSoundLibraries();
}
