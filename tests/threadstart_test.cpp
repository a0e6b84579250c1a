// Threads the system refuses to start, and work on a thread that runs out of memory. A player's
// process limit of zero makes every thread start fail as it does when there is no room left for
// a thread's stack; root is not held to that limit, so each case runs as the player.
#include "audio/deviceopener.h"
#include "platform/heapreserve.h"
#include "platform/platform.h"

#include "playerprocess.h"
#include "scratchtree.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <regex>
#include <thread>

#include <sys/resource.h>

namespace {

// What a start refused leaves on standard error: one line, whatever the system's reason.
const char* const refusedLine = "Could not start a thread \\([^\n]+\\): [^\n]+\n";

bool refuseThreads() {
    const rlimit none{0, 0};
    return setrlimit(RLIMIT_NPROC, &none) == 0;
}

struct RefusedStart {
    const char* name;
    // Runs with thread starts refused; true when the work was done or left out as it should.
    std::function<bool()> start;
};

void PrintTo(const RefusedStart& c, std::ostream* out) {
    *out << c.name;
}

const RefusedStart refusedStarts[] = {
    {"WorkRunsWhereItWasAskedFor",
     [] {
         const std::thread::id caller = std::this_thread::get_id();
         std::thread::id ranOn;
         std::thread worker = startWork([&] { ranOn = std::this_thread::get_id(); });
         return !worker.joinable() && ranOn == caller;
     }},
    {"RoomIsLeftUntouched",
     [] {
         HeapReserve reserve(8u << 20);
         return !reserve.inPlace();
     }},
    {"NoDeviceIsLookedFor",
     [] {
         DeviceOpener opener;
         bool tried = false;
         opener.start([&](AudioDevice&, const std::atomic<bool>&) { return tried = true; });
         AudioDevice device;
         bool taken = opener.take(device);
         opener.stop();
         return !tried && !taken && !opener.hasFailed() && !opener.hasThreadAtWork();
     }},
};

class RefusedThreads : public testing::TestWithParam<RefusedStart> {
  protected:
    ScratchTree tree;
};

TEST_P(RefusedThreads, SayOneLineAndTheGameGoesOn) {
    const RefusedStart& c = GetParam();
    PlayerResult result = asPlayer(tree.root(), {}, [&] { return refuseThreads() && c.start(); });
    EXPECT_TRUE(result.done) << result.output << result.errors;
    EXPECT_TRUE(std::regex_match(result.errors, std::regex(refusedLine))) << result.errors;
}

INSTANTIATE_TEST_SUITE_P(Each, RefusedThreads, testing::ValuesIn(refusedStarts),
                         [](const testing::TestParamInfo<RefusedStart>& info) {
                             return std::string(info.param.name);
                         });

// Without a refusal the same starts say nothing: the line is the refusal's.
TEST(StartedThreads, SayNothing) {
    testing::internal::CaptureStderr();
    std::thread worker = startWork([] {});
    const bool started = worker.joinable();
    worker.join();
    EXPECT_TRUE(started);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// An exception left to a thread would end the game in std::terminate, with an abort and a core.
TEST(WorkOutOfMemory, EndsTheGameWithOneLine) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(startWork([] { throw std::bad_alloc(); }).join(), testing::ExitedWithCode(1),
                "^Out of memory: the game ends\n$");
}

} // namespace
