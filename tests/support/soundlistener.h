#pragma once

#include <filesystem>
#include <string>

// A sound server that hangs: a socket that takes every connection and never answers, as a
// server stopped in its tracks or a stale program on the server's socket does. A client waits on
// it until its own time-out.
class SoundListener {
  public:
    explicit SoundListener(const std::filesystem::path& socket);
    ~SoundListener();
    SoundListener(const SoundListener&) = delete;
    SoundListener& operator=(const SoundListener&) = delete;

    bool isListening() const { return descriptor >= 0; }
    // The value of PULSE_SERVER for a client that should hang on it.
    std::string address() const;

  private:
    std::filesystem::path socketPath;
    int descriptor = -1;
};
