/*
 * Keeps the game's sounds in one array whose slots follow the order of soundFiles.
 * prepareSoundBank and buildSoundBank take their names from that same table, because the engine
 * matches prepared and deferred files by their exact names.
 */
#include "audio/soundbank.h"

YSE::SOUND::interfaceObject* SoundBank = nullptr;

namespace {

const char* const soundFiles[soundBankSize] = {
    "../assets/soundFX/exp (1).wav",    "../assets/soundFX/exp (2).wav",
    "../assets/soundFX/exp (3).wav",    "../assets/soundFX/exp (4).wav",
    "../assets/soundFX/thrust.wav",     "../assets/soundFX/startup.wav",
    "../assets/soundFX/gameplay.wav",   "../assets/soundFX/highScores.wav",
    "../assets/soundFX/loseScreen.wav", "../assets/soundFX/betweenPlanets.wav",
};

// The first frame plays it: it is decoded with the output, before the others.
constexpr int titleTrackSlot = 5;

} // namespace

void prepareSoundBank() {
    std::vector<std::string> later;
    for (int slot = 0; slot < soundBankSize; slot++) {
        if (slot != titleTrackSlot)
            later.push_back(soundFiles[slot]);
    }
    YSE::System().prepare({soundFiles[titleTrackSlot]});
    YSE::System().deferLoading(later);
}

void buildSoundBank() {
    SoundBank = new YSE::SOUND::interfaceObject[soundBankSize];
    for (int slot = 0; slot < soundBankSize; slot++)
        SoundBank[slot].create(soundFiles[slot], nullptr, false, 1.0f, false);
    // The music slots loop and play below full volume; a time of 0 sets the volume at once,
    // without a fade.
    SoundBank[5].setVolume(0.5f, 0).setLooping(true);
    SoundBank[6].setVolume(0.4f, 0).setLooping(true);
    for (int slot = 7; slot <= 9; slot++)
        SoundBank[slot].setVolume(0.5f, 0).setLooping(true);
}

// delete[] destroys the slots from the last to the first.
void destroySoundBank() {
    delete[] SoundBank;
    // Null again, as before buildSoundBank, so a repeated call deletes nothing.
    SoundBank = nullptr;
}
