/*
 * Runs parec as a child process that writes the monitor's sound to a WAV file, and answers
 * questions about the sound by reading that file while it grows. The constructor starts the
 * process and waits for it to connect, and stop ends it. Lengths come from the file size alone,
 * while the search for sound reads the samples.
 */
#include "monitorrecording.h"

#include "gameprocess.h"
#include "scratchtree.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstring>

namespace fs = std::filesystem;

// A short latency keeps the file close to what the sink plays at each moment.
MonitorRecording::MonitorRecording(const SoundServer& server, const fs::path& file) : file(file) {
    // Counted before the start, so that a rise shows that parec has connected.
    const int listeners = server.listenerCount();
    processId = startProgram({"parec", "--server=" + server.controlAddress(),
                              "--device=" + server.monitor(), "--format=float32le", "--channels=1",
                              "--rate=" + std::to_string(SoundServer::rate), "--latency-msec=10",
                              "--file-format=wav", file.string()},
                             {}, fs::path(file).replace_extension(".log"));
    waitUntil([&] { return server.listenerCount() > listeners; }, std::chrono::seconds(10));
}

MonitorRecording::~MonitorRecording() {
    stop();
}

// parec writes each piece of sound as it comes, after a header of a few dozen bytes.
double MonitorRecording::heardSeconds() const {
    constexpr std::uintmax_t headerBytes = 100;
    std::error_code error;
    std::uintmax_t bytes = fs::file_size(file, error);
    // A missing file or a bare header counts as no sound, and the unsigned subtraction below
    // cannot wrap.
    if (error || bytes <= headerBytes)
        return 0.0;
    return static_cast<double>((bytes - headerBytes) / sizeof(float)) / SoundServer::rate;
}

bool MonitorRecording::waitUntilHeard(double seconds) const {
    // Allows ten seconds beyond the sound's own length: 2.5 seconds of sound may take 12500 ms.
    const auto longest = std::chrono::milliseconds(static_cast<long>(seconds * 1000.0) + 10000);
    return waitUntil([&] { return heardSeconds() >= seconds; }, longest);
}

bool MonitorRecording::heardSomething() const {
    const std::string bytes = ScratchTree::readFile(file);
    const size_t data = bytes.find("data");
    if (data == std::string::npos)
        return false;
    // Skips the four letters of the tag and the four-byte size after it. The size is not used:
    // reading goes on to the end of the file and leaves out a sample that is only partly written.
    for (size_t at = data + 8; at + sizeof(float) <= bytes.size(); at += sizeof(float)) {
        float sample = 0.0f;
        // Copied because a sample's place in the string need not be aligned for a float.
        std::memcpy(&sample, bytes.data() + at, sizeof(float));
        if (std::fabs(sample) > 1e-6f)
            return true;
    }
    return false;
}

// parec closes its file properly on an interrupt.
void MonitorRecording::stop() {
    endProgram(processId, SIGINT);
    processId = -1;
}
