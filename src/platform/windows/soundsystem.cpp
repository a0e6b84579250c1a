#include "platform/soundsystem.h"

#include <cstdlib>

// OpenAL Soft reads its log level from the environment of the C runtime it shares with the game;
// a level the player set is kept.
void quietSoundLibraries() {
    if (!std::getenv("ALSOFT_LOGLEVEL"))
        _putenv_s("ALSOFT_LOGLEVEL", "0");
}
