#include "monitorrecording.h"

#include <csignal>

namespace fs = std::filesystem;

// A short latency keeps the file close to what the sink plays at each moment.
MonitorRecording::MonitorRecording(const SoundServer& server, const fs::path& file)
    : file(file), startTime(std::chrono::steady_clock::now()) {
    processId = startProgram({"parec", "--server=" + server.address(),
                              "--device=" + server.monitor(), "--format=float32le", "--channels=1",
                              "--rate=" + std::to_string(SoundServer::rate), "--latency-msec=10",
                              "--file-format=wav", file.string()},
                             {}, fs::path(file).replace_extension(".log"));
}

MonitorRecording::~MonitorRecording() {
    stop();
}

// parec closes its file properly on an interrupt.
void MonitorRecording::stop() {
    endProgram(processId, SIGINT);
    processId = -1;
}
