#pragma once

#include "soundserver.h"

#include <filesystem>

// What a sound server's monitor hears, written by parec to a WAV file (mono float samples at the
// server's rate) from construction until stop, or until the server goes away.
class MonitorRecording {
  public:
    // Returns once parec listens, so that the file holds what is played from then on.
    MonitorRecording(const SoundServer& server, const std::filesystem::path& file);
    ~MonitorRecording();
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;

    // Ends the recording and waits until the file is complete.
    void stop();
    // How many seconds of sound the file holds so far.
    double heardSeconds() const;
    // Whether the file holds a sample that is not silence so far. Read from the file, so that
    // waiting for it asks nothing of the server.
    bool heardSomething() const;
    // Waits until the file holds `seconds` of sound in all; false if that takes far longer than
    // the sound itself.
    bool waitUntilHeard(double seconds) const;
    const std::filesystem::path& path() const { return file; }

  private:
    std::filesystem::path file;
    int processId = -1;
};
