#include "audio/audiocontroller.h"

#include "app/registry.h"
#include "audio/soundbank.h"

namespace {

constexpr int musicSlots[] = {5, 6, 9, 7, 8};
// The music slot of each scene id.
constexpr int sceneTracks[] = {5, 6, 8, 9, 7};
constexpr int sceneCount = sizeof(sceneTracks) / sizeof(sceneTracks[0]);

} // namespace

// Pausing and playing the current track in the same frame leaves it playing untouched: the
// engine carries out only the last request of a frame.
void AudioController::update() {
    if (!SoundBank)
        return; // the bank lives only between start-up and shutdown
    for (int slot : musicSlots)
        SoundBank[slot].pause();
    if (activeScenes.empty())
        return;
    int id = activeScenes[0];
    if (id >= 0 && id < sceneCount)
        SoundBank[sceneTracks[id]].play();
}
