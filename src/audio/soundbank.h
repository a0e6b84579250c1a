#pragma once

#include "audio/yse.h"

// The ten sounds of the game in fixed slots: 0 to 3 explosions, 4 thrust, 5 to 9 music.
constexpr int soundBankSize = 10;
extern YSE::SOUND::interfaceObject* SoundBank;

// Before the engine's init: the engine opens its output and decodes the title's track while
// start-up goes on; the other slots await their files until YSE::System().loadDeferred(), or
// decode theirs at their first play if that comes first.
void prepareSoundBank();
// Loads every slot; the engine must be initialised first.
void buildSoundBank();
// Destroys the slots from 9 down to 0 and frees the bank.
void destroySoundBank();
