// Looking for a sound device off the main thread: a try that hangs holds up neither the taking
// nor the stopping, failed tries are made again, and the engine started against a sound server
// that never answers runs on at once.

#include "audio/deviceopener.h"
#include "audio/yse.h"
#include "gameprocess.h"
#include "scratchtree.h"
#include "soundlistener.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

double secondsSince(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

int threadsOfThisProcess() {
    std::istringstream status(ScratchTree::readFile("/proc/self/status"));
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Threads:", 0) == 0)
            return std::stoi(line.substr(8));
    }
    return -1;
}

// A stand-in device whose opening hangs until the test lets it go; then it opens the silent
// output.
class HangingDevice {
  public:
    DeviceOpener::Attempt attempt() {
        std::shared_ptr<Gate> held = gate;
        return [held](AudioDevice& opened, const std::atomic<bool>&) {
            std::unique_lock<std::mutex> hold(held->lock);
            held->entered = true;
            held->changed.notify_all();
            held->changed.wait(hold, [&] { return held->open; });
            bool ok = opened.openSilent();
            held->done = true;
            held->changed.notify_all();
            return ok;
        };
    }

    bool waitUntilEntered() {
        std::unique_lock<std::mutex> hold(gate->lock);
        return gate->changed.wait_for(hold, 5s, [&] { return gate->entered; });
    }

    // Lets the open finish and waits until it has.
    bool letGo() {
        std::unique_lock<std::mutex> hold(gate->lock);
        gate->open = true;
        gate->changed.notify_all();
        return gate->changed.wait_for(hold, 5s, [&] { return gate->done; });
    }

  private:
    struct Gate {
        std::mutex lock;
        std::condition_variable changed;
        bool entered = false;
        bool open = false;
        bool done = false;
    };
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
};

TEST(DeviceOpenerTest, HangingOpenHoldsUpNeitherTakeNorStop) {
    HangingDevice device;
    const int threadsBefore = threadsOfThisProcess();
    auto opener = std::make_unique<DeviceOpener>();
    opener->start(device.attempt());
    ASSERT_TRUE(device.waitUntilEntered());
    AudioDevice into;
    for (int frame = 0; frame < 10; frame++) {
        // Asked from another thread, so that a take that waits fails the test instead of
        // hanging it.
        auto asked = std::async(std::launch::async, [&] { return opener->take(into); });
        bool answered = asked.wait_for(1s) == std::future_status::ready;
        if (!answered)
            device.letGo();
        ASSERT_TRUE(answered) << "take waited for the open";
        EXPECT_FALSE(asked.get());
    }
    EXPECT_FALSE(opener->hasFailed());
    // Should stop wait for the open, the open is let go after 3 s: the test fails, not hangs.
    std::promise<void> returned;
    auto rescue = std::async(std::launch::async, [&, hasReturned = returned.get_future()] {
        if (hasReturned.wait_for(3s) != std::future_status::ready)
            device.letGo();
    });
    Clock::time_point stopping = Clock::now();
    opener->stop();
    double stopped = secondsSince(stopping);
    returned.set_value();
    rescue.get();
    const double longestWait = std::chrono::duration<double>(DeviceOpener::longestStopWait).count();
    EXPECT_GE(stopped, longestWait) << "stop did not wait for the open at all";
    EXPECT_LE(stopped, longestWait + 1.0) << "stop waited for the hanging open";
    EXPECT_TRUE(opener->hasThreadAtWork()) << "the thread left behind is not counted";
    // The thread left behind ends on its own, and the device it opens is not taken by anyone.
    // It closes that device after the open returns: the test waits for its end, since OpenAL
    // called by it after the process's exit handlers have run aborts the test program.
    EXPECT_TRUE(device.letGo());
    EXPECT_FALSE(into.isOpen());
    EXPECT_TRUE(waitUntil([&] { return !opener->hasThreadAtWork(); }, 5s))
        << "the thread left behind is counted after its end";
    opener.reset();
    EXPECT_TRUE(waitUntil([&] { return threadsOfThisProcess() <= threadsBefore; }, 5s))
        << "the thread left behind did not end";
}

// The first tries fail; the opener tries again every half second and takes the first device
// that opens, once.
TEST(DeviceOpenerTest, TriesAgainUntilADeviceOpens) {
    struct Tries {
        std::mutex lock;
        std::vector<Clock::time_point> times;
    };
    auto tries = std::make_shared<Tries>();
    DeviceOpener opener;
    opener.start([tries](AudioDevice& opened, const std::atomic<bool>&) {
        std::lock_guard<std::mutex> hold(tries->lock);
        tries->times.push_back(Clock::now());
        return tries->times.size() == 3 && opened.openSilent();
    });
    AudioDevice into;
    Clock::time_point started = Clock::now();
    while (!opener.take(into) && secondsSince(started) < 5.0)
        std::this_thread::sleep_for(10ms);
    ASSERT_TRUE(into.isOpen());
    EXPECT_TRUE(opener.hasFailed());
    AudioDevice again;
    EXPECT_FALSE(opener.take(again));
    std::lock_guard<std::mutex> hold(tries->lock);
    ASSERT_EQ(tries->times.size(), 3u);
    for (size_t i = 1; i < tries->times.size(); i++)
        EXPECT_GE(tries->times[i] - tries->times[i - 1], DeviceOpener::retryInterval);
}

TEST(DeviceOpenerTest, StopEndsTheWaitBetweenTries) {
    DeviceOpener opener;
    opener.start([](AudioDevice&, const std::atomic<bool>&) { return false; });
    Clock::time_point started = Clock::now();
    while (!opener.hasFailed() && secondsSince(started) < 5.0)
        std::this_thread::sleep_for(5ms);
    ASSERT_TRUE(opener.hasFailed());
    Clock::time_point stopping = Clock::now();
    opener.stop();
    EXPECT_LT(secondsSince(stopping), 0.25);
}

// The same hang as a sound server stopped in its tracks: the engine starts, runs its frames and
// closes without waiting for it, and sounds keep their time meanwhile.
TEST(DeviceOpenerTest, EngineRunsOnAtOnceAgainstAServerThatNeverAnswers) {
    ScratchTree tree;
    tree.enter();
    SoundListener listener(tree.root() / "native");
    ASSERT_TRUE(listener.isListening());
    setenv("PULSE_SERVER", listener.address().c_str(), 1);
    unsetenv("VANTREL_AUDIO");
    Clock::time_point starting = Clock::now();
    YSE::System().prepare({});
    EXPECT_TRUE(YSE::System().init());
    EXPECT_LT(secondsSince(starting), 0.5) << "start-up waited for the server";
    double longestFrame = 0.0;
    for (int frame = 0; frame < 60; frame++) {
        Clock::time_point before = Clock::now();
        YSE::System().update();
        longestFrame = std::max(longestFrame, secondsSince(before));
        std::this_thread::sleep_for(16ms);
    }
    EXPECT_LT(longestFrame, 0.1) << "an update waited for the server";
    Clock::time_point closing = Clock::now();
    YSE::System().close();
    EXPECT_LT(secondsSince(closing), 1.5) << "close waited for the server";
    unsetenv("PULSE_SERVER");
}

} // namespace
