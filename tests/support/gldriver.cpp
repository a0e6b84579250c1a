/*
 * Pins a fixed list of GL libraries in memory, in this process through dlopen and in a child
 * process through a preload list.
 */
#include "gldriver.h"

#include "sanitizer.h"

#include <dlfcn.h>

namespace {

const char* const driverLibraries[] = {"libGLX_mesa.so.0", VANTREL_DRI_DIR "/swrast_dri.so"};

} // namespace

void keepGLDriverLoaded() {
    static const bool kept = [] {
        for (const char* library : driverLibraries)
            dlopen(library, RTLD_NOW | RTLD_NODELETE);
        return true;
    }();
    (void)kept;
}

std::string glDriverPreload() {
    std::string list;
    if (!addressSanitized)
        return list;
    keepGLDriverLoaded();
    for (const char* library : driverLibraries) {
        // RTLD_NOLOAD loads nothing and only finds libraries already in memory, so
        // keepGLDriverLoaded has to run first.
        if (!dlopen(library, RTLD_LAZY | RTLD_NOLOAD))
            continue; // not on this machine
        list += list.empty() ? library : std::string(" ") + library;
    }
    return list;
}
