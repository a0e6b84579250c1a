#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

// A private PulseAudio server for one test: one null sink, mono float samples at the rate of the
// game's sound files, in a scratch folder of its own with no system or user configuration. Its
// monitor hears exactly what is played to it. Stopped and its folder removed on destruction.
//
// A null sink with no client asking for a short latency renders two seconds ahead and sleeps
// until then, so a stream that connects in that time waits up to two seconds before it is
// played. The server therefore keeps a listener on the monitor that asks for 10 ms, and opens
// the socket for its clients only once the sink has woken up with it.
class SoundServer {
  public:
    static constexpr int rate = 22050;

    // Starts the server; check isRunning.
    SoundServer();
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Starts the server at its socket unless it runs, and waits until it answers.
    // `beforeClients` runs once the sink is ready and before the clients' socket opens, e.g. to
    // start a recording that hears a client from its first sample.
    bool start(const std::function<void()>& beforeClients = nullptr);
    // Stops the server and waits until it has ended; its clients lose it.
    void stop();
    bool isRunning() const { return processId > 0; }
    // Halts the server where it is (SIGSTOP), as a debugger or a frozen session does: its socket
    // still takes connections and nothing answers. thaw lets it go on.
    void freeze();
    void thaw();

    // How many streams play to the sink now.
    int streamCount() const;
    // How many recordings listen to the monitor now, the server's own listener included.
    int listenerCount() const;
    // The value of PULSE_SERVER for a client of this server.
    std::string address() const;
    // The socket of the test's own tools, open before the clients' one.
    std::string controlAddress() const;
    // The source that hears everything played on the sink.
    std::string monitor() const;
    const std::filesystem::path& folder() const { return runtimeDir; }

  private:
    bool answers(const std::string& server) const;
    int countOf(const std::string& what) const;

    std::filesystem::path runtimeDir;
    int processId = -1;
    int listenerId = -1;
};
