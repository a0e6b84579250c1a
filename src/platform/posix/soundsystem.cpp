#include "platform/soundsystem.h"

#include <cstdlib>
#include <dlfcn.h>

namespace {

using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
using SetAlsaErrorHandler = int (*)(AlsaErrorHandler);

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

} // namespace

// Both settings are the process's own: set once, they stay for its whole life (ALSA stays loaded).
void quietSoundLibraries() {
    setenv("ALSOFT_LOGLEVEL", "0", 0);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW);
    auto setHandler =
        alsa ? reinterpret_cast<SetAlsaErrorHandler>(dlsym(alsa, "snd_lib_error_set_handler"))
             : nullptr;
    if (setHandler)
        setHandler(ignoreAlsaError);
}
