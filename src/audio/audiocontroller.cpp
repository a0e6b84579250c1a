#include "audio/audiocontroller.h"

#include "app/screen.h"
#include "audio/soundbank.h"

#include <iterator>

namespace {

constexpr int musicSlots[] = {5, 6, 9, 7, 8};
constexpr int noTrack = -1;
// The music slot of each activity, in Screen::Activity's order: both kinds of game over share
// the game-over track.
constexpr int activityTracks[] = {noTrack, 5, 6, 9, 8, 8, 7};
static_assert(std::size(activityTracks) == Screen::activityCount, "every activity has its track");

} // namespace

// Pausing and playing the current track in the same frame leaves it playing untouched: the
// engine carries out only the last request of a frame.
void AudioController::update() {
    if (!SoundBank)
        return; // the bank lives only between start-up and shutdown
    for (int slot : musicSlots)
        SoundBank[slot].pause();
    const int track = activityTracks[static_cast<int>(Screen::activity())];
    if (track != noTrack)
        SoundBank[track].play();
}
