#pragma once

#include <atomic>

// The sound server of the player's desktop, asked directly. OpenAL Soft looks for this server
// once, when the process first opens a device, and leaves it out for good if it does not answer
// then; so a device is opened only once the server answers where one is expected. On POSIX
// desktops (posix/soundserver.cpp) it is PulseAudio, its client library loaded at run time. The
// browser has none to ask: its device waits for the player's first gesture instead. Windows'
// devices are the system's own (windows/soundserver.cpp): none is expected, OpenAL Soft's
// default device opens at once.
class SoundServer {
  public:
    // True where the environment names a server or the desktop has the usual socket for one.
    static bool expected();
    // Connects and hangs up. False when the server refuses, does not answer within a few
    // seconds, or `stopping` becomes true meanwhile; true also where the client library is
    // missing, leaving the question to OpenAL Soft.
    static bool answers(const std::atomic<bool>& stopping);
};
