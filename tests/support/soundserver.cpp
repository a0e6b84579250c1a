/*
 * Runs a PulseAudio process in a temporary folder and controls it through pactl and signals. The
 * start goes in a fixed order: server with control socket, listener on the monitor, pause,
 * callback, and last the clients' socket. A failure along the way ends in stop, which resets both
 * process ids so that isRunning turns false. The folder outlives a stop, so a later start comes up
 * at the same addresses.
 */
#include "soundserver.h"

#include "gameprocess.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* const sinkName = "vantrel_test";
// How far ahead the null sink renders while no client asks for less, with a little to spare: the
// sink wakes up with the listener within this time after the listener has come.
constexpr auto sinkBlock = 2200ms;

} // namespace

SoundServer::SoundServer() {
    std::string pattern = (fs::temp_directory_path() / "vantrel-pulse-XXXXXX").string();
    // mkdtemp writes the final name over the X characters in place, so the pattern then holds the
    // real path.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a folder for the sound server");
    runtimeDir = pattern;
    start();
}

SoundServer::~SoundServer() {
    // The server keeps its sockets and log in this folder, so it has to end before the folder
    // goes.
    stop();
    std::error_code error;
    fs::remove_all(runtimeDir, error);
}

// As root PulseAudio only warns; -n leaves out the system's start-up script, so the server has
// nothing but the sink and the sockets given here.
bool SoundServer::start(const std::function<void()>& beforeClients) {
    if (isRunning())
        return true;
    const std::string dir = runtimeDir.string();
    const std::map<std::string, const char*> env = {
        {"XDG_RUNTIME_DIR", dir.c_str()},  {"PULSE_RUNTIME_PATH", dir.c_str()},
        {"PULSE_STATE_PATH", dir.c_str()}, {"HOME", dir.c_str()},
        {"PULSE_SERVER", nullptr},         {"DBUS_SESSION_BUS_ADDRESS", nullptr}};
    processId = startProgram(
        {"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--disallow-exit",
         "--use-pid-file=no", "--disable-shm=yes", "--realtime=yes", "--high-priority=yes",
         "--log-target=stderr", "--log-level=error",
         "--load=module-null-sink sink_name=" + std::string(sinkName) +
             " format=float32le channels=1 rate=" + std::to_string(rate),
         "--load=module-native-protocol-unix auth-anonymous=1 socket=" + dir + "/control"},
        env, runtimeDir / "server.log");
    // Watching for the process's end saves the full 20 seconds when the server dies at once. The
    // second question tells which of the two ended the wait.
    if (!waitUntil([&] { return answers(controlAddress()) || hasEnded(processId); }, 20s) ||
        !answers(controlAddress())) {
        stop();
        return false;
    }
    listenerId = startProgram({"parec", "--server=" + controlAddress(), "--device=" + monitor(),
                               "--latency-msec=10", "--raw"},
                              {}, "/dev/null");
    waitUntil([&] { return listenerCount() > 0; }, 10s);
    std::this_thread::sleep_for(sinkBlock);
    if (beforeClients)
        beforeClients();
    // Clients find no socket at their address before this, so none can connect while the sink
    // still sleeps through its long block.
    commandOutput("pactl --server=" + controlAddress() +
                  " load-module module-native-protocol-unix auth-anonymous=1 socket=" + dir +
                  "/native");
    if (answers(address()))
        return true;
    stop();
    return false;
}

void SoundServer::stop() {
    // The listener goes first, while the server it is connected to still runs.
    endProgram(listenerId, SIGINT);
    endProgram(processId, SIGTERM);
    listenerId = -1;
    processId = -1;
}

void SoundServer::freeze() {
    // The check matters: kill with -1, the value of a stopped server, would signal every process
    // this user may signal. The same holds for thaw.
    if (isRunning())
        kill(processId, SIGSTOP);
}

void SoundServer::thaw() {
    if (isRunning())
        kill(processId, SIGCONT);
}

bool SoundServer::answers(const std::string& server) const {
    // Looking for the sink's name and not just for output means that an empty reply counts as no
    // answer.
    return commandOutput("pactl --server=" + server + " list short sinks 2>/dev/null")
               .find(sinkName) != std::string::npos;
}

std::string SoundServer::controlAddress() const {
    return "unix:" + (runtimeDir / "control").string();
}

int SoundServer::streamCount() const {
    return countOf("sink-inputs");
}

int SoundServer::listenerCount() const {
    return countOf("source-outputs");
}

int SoundServer::countOf(const std::string& what) const {
    std::string lines = commandOutput("pactl --server=" + controlAddress() + " list short " + what +
                                      " 2>/dev/null");
    // pactl prints one line per stream in its short list, so no output counts as 0.
    return static_cast<int>(std::count(lines.begin(), lines.end(), '\n'));
}

std::string SoundServer::address() const {
    return "unix:" + (runtimeDir / "native").string();
}

std::string SoundServer::monitor() const {
    return std::string(sinkName) + ".monitor";
}
