/*
 * Decides whether a PulseAudio server is to be expected, from the environment and the file system
 * alone, and whether one answers, by a real connection. Each question about an answer loads the
 * client library afresh, drives one connection on the calling thread until it is ready, fails or
 * is given up, and unloads the library again. No state is kept between calls.
 */
#include "platform/soundserver.h"

#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <string>

namespace {

// The few calls of the client library that a connection takes, loaded at run time so that the
// game needs no more of PulseAudio than OpenAL Soft does.
struct pa_mainloop;
struct pa_mainloop_api;
struct pa_context;
// These follow PulseAudio's context states: those below 4 are still on the way, while 5 (failed)
// and 6 (terminated) are both final, so a wait goes on only below `contextFailed`.
constexpr int contextReady = 4;
constexpr int contextFailed = 5;

// A server that takes the connection and never replies is given this long.
constexpr auto longestAnswer = std::chrono::seconds(5);
// How often a wait for the answer looks whether it should stop.
constexpr int waitStepMicroseconds = 50000;

class ClientLibrary {
  public:
    ClientLibrary() : handle(dlopen("libpulse.so.0", RTLD_NOW)) {
        // The chain stops at the first missing symbol and leaves the later pointers null, so
        // `connects` may be called only when `isLoaded()` is true.
        if (handle)
            loaded =
                find(mainloopNew, "pa_mainloop_new") && find(mainloopApi, "pa_mainloop_get_api") &&
                find(mainloopFree, "pa_mainloop_free") &&
                find(mainloopPrepare, "pa_mainloop_prepare") &&
                find(mainloopPoll, "pa_mainloop_poll") &&
                find(mainloopDispatch, "pa_mainloop_dispatch") &&
                find(contextNew, "pa_context_new") && find(contextConnect, "pa_context_connect") &&
                find(contextState, "pa_context_get_state") &&
                find(contextDisconnect, "pa_context_disconnect") &&
                find(contextUnref, "pa_context_unref");
    }
    ~ClientLibrary() {
        if (handle)
            dlclose(handle);
    }
    // A copy would close the same handle a second time.
    ClientLibrary(const ClientLibrary&) = delete;
    ClientLibrary& operator=(const ClientLibrary&) = delete;

    bool isLoaded() const { return loaded; }

    // Runs the connection until it is ready, has failed, or the wait is over.
    bool connects(const std::atomic<bool>& stopping) {
        pa_mainloop* loop = mainloopNew();
        if (!loop)
            return false;
        pa_context* context = contextNew(mainloopApi(loop), "Vantrel");
        bool ready = false;
        if (context && contextConnect(context, nullptr, 0, nullptr) >= 0) {
            const auto giveUp = std::chrono::steady_clock::now() + longestAnswer;
            int state = contextState(context);
            // The order matters: stop and deadline are checked before each round, and a round is
            // prepare, poll, dispatch. A poll waits at most 50 ms, so a quiet server gets about
            // 100 rounds in the 5 seconds and a stop is noticed within about one step.
            while (state != contextReady && state < contextFailed && !stopping &&
                   std::chrono::steady_clock::now() < giveUp &&
                   mainloopPrepare(loop, waitStepMicroseconds) >= 0 && mainloopPoll(loop) >= 0 &&
                   mainloopDispatch(loop) >= 0)
                state = contextState(context);
            ready = state == contextReady;
            contextDisconnect(context);
        }
        // The context works through the loop's API, so it is released before the loop is freed.
        if (context)
            contextUnref(context);
        mainloopFree(loop);
        return ready;
    }

  private:
    template <typename Function> bool find(Function& function, const char* name) {
        function = reinterpret_cast<Function>(dlsym(handle, name));
        return function != nullptr;
    }

    void* handle;
    bool loaded = false;
    pa_mainloop* (*mainloopNew)() = nullptr;
    pa_mainloop_api* (*mainloopApi)(pa_mainloop*) = nullptr;
    void (*mainloopFree)(pa_mainloop*) = nullptr;
    int (*mainloopPrepare)(pa_mainloop*, int) = nullptr;
    int (*mainloopPoll)(pa_mainloop*) = nullptr;
    int (*mainloopDispatch)(pa_mainloop*) = nullptr;
    pa_context* (*contextNew)(pa_mainloop_api*, const char*) = nullptr;
    int (*contextConnect)(pa_context*, const char*, int, const void*) = nullptr;
    int (*contextState)(pa_context*) = nullptr;
    void (*contextDisconnect)(pa_context*) = nullptr;
    void (*contextUnref)(pa_context*) = nullptr;
};

} // namespace

bool SoundServer::expected() {
    // Being set is enough, even to an empty value.
    if (std::getenv("PULSE_SERVER"))
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    // With the error code passed in, a path that can't be examined counts as no server instead of
    // throwing.
    return runtime &&
           std::filesystem::exists(std::filesystem::path(runtime) / "pulse" / "native", error);
}

bool SoundServer::answers(const std::atomic<bool>& stopping) {
    ClientLibrary library;
    return !library.isLoaded() || library.connects(stopping);
}
