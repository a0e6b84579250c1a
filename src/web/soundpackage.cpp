// The browser's sounds arrive after the first frame, in a package of their own that the page
// fetches then (web/page.js, web/web.cmake); the desktop reads them at start-up. Until then
// the bank's slots hold no sound, and the music of a screen plays once they do, from the first
// click or key on, as on the desktop.
#include "audio/soundbank.h"

#include <emscripten.h>

// The page's call once the package has put the files in place: the bank, built at start-up
// without them, is built again from them.
extern "C" EMSCRIPTEN_KEEPALIVE void takeArrivedSounds() {
    if (!SoundBank)
        return;
    destroySoundBank();
    buildSoundBank();
}
