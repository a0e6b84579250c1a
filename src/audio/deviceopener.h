#pragma once

#include "audio/audiodevice.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Looks for a sound device on a thread of its own, trying again every half second until one
// opens. Opening can take as long as a sound server takes to answer (one that accepts and never
// replies holds an open for half a minute), and nobody waits for it: the owner takes a device
// only once one is ready. Defined for the desktop and Windows in
// src/platform/posix/deviceopener.cpp.
//
// The browser's is src/platform/web/deviceopener.cpp. There are no threads and the one
// device, WebAudio, is always there, but a page may start sound only after the player's first
// click or key: until then take returns false and nothing has failed; the first take after it
// makes the one try, there and then, and a failed try is not made again. stop waits for nothing
// and no thread is ever at work.
class DeviceOpener {
  public:
    // One try, which may take long: true with the device in `opened`, ready for makeCurrent.
    // `stopping` turns true when the owner no longer wants a device.
    using Attempt = std::function<bool(AudioDevice& opened, const std::atomic<bool>& stopping)>;

    // The game's try: the default device, once its sound server answers where one is expected.
    // Reads the environment here, on the caller's thread.
    static Attempt openDefault();

    DeviceOpener() = default;
    ~DeviceOpener();
    DeviceOpener(const DeviceOpener&) = delete;
    DeviceOpener& operator=(const DeviceOpener&) = delete;

    // Starts looking, unless it already does or holds a device not yet taken.
    void start(Attempt attempt);
    // Never waits: false while no device is ready.
    bool take(AudioDevice& into);
    // Whether a try has failed since start.
    bool hasFailed() const;
    // Stops looking. Waits for a try in progress at most `wait`, then leaves its thread to end
    // on its own.
    void stop(std::chrono::milliseconds wait = longestStopWait);
    // Whether a thread of this opener still works, also one that stop left behind: it may be
    // inside the sound libraries.
    bool hasThreadAtWork() const;

    static constexpr std::chrono::milliseconds retryInterval{500};
    static constexpr std::chrono::milliseconds longestStopWait{100};

  private:
    // What the thread and the owner share; the thread keeps it alive if left behind.
    struct Search {
        std::mutex lock;
        std::condition_variable changed;
        std::atomic<bool> stopping{false};
        bool finished = false;
        bool failed = false;
        bool hasReady = false;
        AudioDevice ready;
        // Where there are no threads (the browser), the owner's takes make the tries.
        Attempt attempt;
    };

    // The thread's whole work.
    static void look(std::shared_ptr<Search> search, Attempt attempt);

    std::shared_ptr<Search> search;
    std::thread thread;
    // How many of its threads have not finished; shared with them, as they may outlive it.
    std::shared_ptr<std::atomic<int>> threadsAtWork = std::make_shared<std::atomic<int>>(0);
};
