#include "platform/soundserver.h"

// Windows' sound devices are the system's own, always there to ask: OpenAL Soft's default
// device is opened without waiting for any server.
bool SoundServer::expected() {
    return false;
}

bool SoundServer::answers(const std::atomic<bool>&) {
    return true;
}
