/*
 * Opens the audio device on a thread of its own, trying again after each failure until one attempt
 * succeeds or stop is called. Owner and thread share a Search, whose lock guards the ready device
 * and the flags between them. The owner calls start, then asks take for the device from time to
 * time; stop drops the search, so a later start begins afresh.
 */
#include "audio/deviceopener.h"

#include "app/guardedthread.h"
#include "platform/soundserver.h"

#include <utility>

DeviceOpener::Attempt DeviceOpener::openDefault() {
    const bool waitForServer = SoundServer::expected();
    return [waitForServer](AudioDevice& opened, const std::atomic<bool>& stopping) {
        if (waitForServer && !SoundServer::answers(stopping))
            return false;
        return opened.openDefault();
    };
}

DeviceOpener::~DeviceOpener() {
    stop();
}

void DeviceOpener::start(Attempt attempt) {
    // A search still running, or one whose device waits to be taken, is left alone. Once take has
    // emptied it, a new start searches again.
    if (search) {
        std::lock_guard<std::mutex> hold(search->lock);
        if (!search->finished || search->hasReady)
            return;
    }
    // A finished search leaves its thread joinable, and assigning over a joinable std::thread
    // would end the program.
    if (thread.joinable())
        thread.join();
    search = std::make_shared<Search>();
    ++*threadsAtWork;
    // The thread counts itself done only once its share of the search is gone: a device found
    // and never taken is closed with the last share.
    thread = startGuardedThread(
        [search = search, attempt = std::move(attempt), atWork = threadsAtWork]() mutable {
            look(std::move(search), std::move(attempt));
            --*atWork;
        },
        "the game goes on without sound");
    // Nothing was tried, so nothing failed: the next start looks again.
    if (!thread.joinable()) {
        --*threadsAtWork;
        std::lock_guard<std::mutex> hold(search->lock);
        search->finished = true;
    }
}

void DeviceOpener::look(std::shared_ptr<Search> search, Attempt attempt) {
    for (;;) {
        AudioDevice opened;
        bool ok = attempt(opened, search->stopping);
        std::unique_lock<std::mutex> hold(search->lock);
        if (ok && !search->stopping) {
            search->ready = std::move(opened);
            search->hasReady = true;
        }
        // One failure marks the whole search: if the first attempt fails and the second succeeds,
        // hasFailed stays true.
        search->failed = search->failed || !ok;
        // The wait gives up the lock meanwhile and returns true once stopping is set, so another
        // attempt follows only when the full interval passed without a stop.
        bool again = !ok && !search->changed.wait_for(hold, retryInterval,
                                                      [&] { return search->stopping.load(); });
        if (!again) {
            search->finished = true;
            search->changed.notify_all();
            return;
        }
    }
}

bool DeviceOpener::take(AudioDevice& into) {
    if (!search)
        return false;
    std::lock_guard<std::mutex> hold(search->lock);
    if (!search->hasReady)
        return false;
    into = std::move(search->ready);
    search->hasReady = false;
    return true;
}

bool DeviceOpener::hasFailed() const {
    if (!search)
        return false;
    std::lock_guard<std::mutex> hold(search->lock);
    return search->failed;
}

void DeviceOpener::stop(std::chrono::milliseconds wait) {
    if (!search)
        return;
    std::unique_lock<std::mutex> hold(search->lock);
    // Set under the lock, so that the wake-up cannot fall between the thread's check of the flag
    // and its wait.
    search->stopping = true;
    search->changed.notify_all();
    bool ended = search->changed.wait_for(hold, wait, [&] { return search->finished; });
    hold.unlock();
    // A thread stuck in an attempt past `wait` is detached instead of joined; it keeps its own
    // share of the search, which therefore outlives this object.
    if (ended && thread.joinable())
        thread.join();
    else if (thread.joinable())
        thread.detach();
    search.reset();
}

bool DeviceOpener::hasThreadAtWork() const {
    return *threadsAtWork > 0;
}
