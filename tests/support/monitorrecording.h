#pragma once

#include "soundserver.h"

#include <chrono>
#include <filesystem>

// What a sound server's monitor hears, written by parec to a WAV file (mono float samples at the
// server's rate) from construction until stop, or until the server goes away.
class MonitorRecording {
  public:
    MonitorRecording(const SoundServer& server, const std::filesystem::path& file);
    ~MonitorRecording();
    MonitorRecording(const MonitorRecording&) = delete;
    MonitorRecording& operator=(const MonitorRecording&) = delete;

    // Ends the recording and waits until the file is complete.
    void stop();
    const std::filesystem::path& path() const { return file; }
    // When parec was started: its first sample was heard a little later, by the time it takes
    // to connect.
    std::chrono::steady_clock::time_point started() const { return startTime; }

  private:
    std::filesystem::path file;
    std::chrono::steady_clock::time_point startTime;
    int processId = -1;
};
