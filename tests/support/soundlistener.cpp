/*
 * Binds a Unix stream socket at the given path and listens on it for as long as the object lives.
 * A failed step leaves the descriptor at -1, which isListening reports.
 */
#include "soundlistener.h"

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The kernel completes each connection into the backlog; nothing ever accepts or reads it.
SoundListener::SoundListener(const std::filesystem::path& socket) : socketPath(socket) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socketPath.string();
    // The terminating zero has to fit as well, hence the >= here.
    if (path.size() >= sizeof(address.sun_path))
        return;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    std::error_code error;
    // bind fails if the path already exists, even when it is only a leftover socket file.
    std::filesystem::remove(socketPath, error);
    descriptor = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (descriptor >= 0 &&
        (bind(descriptor, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
         listen(descriptor, 64) != 0)) {
        ::close(descriptor);
        descriptor = -1;
    }
}

SoundListener::~SoundListener() {
    if (descriptor >= 0)
        ::close(descriptor);
    std::error_code error;
    std::filesystem::remove(socketPath, error);
}

std::string SoundListener::address() const {
    return "unix:" + socketPath.string();
}
