#pragma once

// Keeps the sound libraries' own log lines out of the game's output, for the whole process: a
// machine without a sound card is normal for this game, and their lines about the missing card
// would only bury the one line the engine writes about it. On POSIX systems (posix/soundsystem.cpp,
// also the browser's, where the variable is harmless and no ALSA loads) it sets OpenAL Soft's log
// level in the environment and ALSA's process-wide error handler. Windows has no ALSA: only the
// log level is set (windows/soundsystem.cpp).
void quietSoundLibraries();
