#include "monitorrecording.h"

#include "gameprocess.h"

#include <chrono>
#include <csignal>

namespace fs = std::filesystem;

// A short latency keeps the file close to what the sink plays at each moment.
MonitorRecording::MonitorRecording(const SoundServer& server, const fs::path& file) : file(file) {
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

// parec closes its file properly on an interrupt.
void MonitorRecording::stop() {
    endProgram(processId, SIGINT);
    processId = -1;
}
