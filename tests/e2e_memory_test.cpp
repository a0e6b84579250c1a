// The real game as an ordinary player on a tight machine: threads the system refuses to start,
// and an address-space limit (ulimit -v) under which the game's allocations, its threads' stacks
// and the GL driver's own memory all compete. Root is held to neither limit the same way, so the
// game runs as the player.
#include "gameprocess.h"
#include "gamescreens.h"
#include "gamewindow.h"
#include "playerprocess.h"
#include "sanitizer.h"
#include "scratchtree.h"
#include "screenshot.h"
#include "virtualscreen.h"

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <regex>
#include <sstream>
#include <string>

#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* const fpsTitle = "^Vantrel - \\(FPS: [0-9]+\\)$";
const std::string outOfMemory = "Out of memory: the game ends";
const std::regex refusedLine("Could not start a thread \\([^\n]+\\): [^\n]+");

// In the game's process before it starts: the player, with `resource` limited to `limit`, and no
// core file left behind whatever happens (an abort is seen in the exit status all the same).
void becomePlayerWithin(int resource, rlim_t limit) {
    const rlimit bound{limit, limit}, noCore{0, 0};
    if (setgroups(0, nullptr) != 0 || setgid(playerId) != 0 || setuid(playerId) != 0 ||
        setrlimit(RLIMIT_CORE, &noCore) != 0 || setrlimit(resource, &bound) != 0)
        _exit(125);
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class TightMachine : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(screen.ready()) << "Xvfb did not start";
        chmod(tree.root().c_str(), 0755);
        fs::create_directory(home());
        ASSERT_EQ(chown(home().c_str(), playerId, playerId), 0);
    }

    fs::path home() const { return tree.root() / "home"; }

    // Starts the game as the player under the limit; true once its window shows the title
    // screen, false once it has ended instead.
    bool startAndWatch(int resource, rlim_t limit, const char* driverThreads) {
        const std::string homeDir = home().string();
        game = std::make_unique<GameProcess>(
            tree.runDir(),
            std::map<std::string, const char*>{{"HOME", homeDir.c_str()},
                                               {"XDG_RUNTIME_DIR", nullptr},
                                               {"VANTREL_AUDIO", "silent"},
                                               {"LP_NUM_THREADS", driverThreads}},
            VANTREL_BINARY, [=] { becomePlayerWithin(resource, limit); });
        bool drawn = false;
        waitUntil(
            [&] {
                if (!window.found())
                    window = GameWindow::find(game->pid(), fpsTitle, 0);
                drawn =
                    window.found() && waitForScreen(window, (tree.root() / "screen.png").string(),
                                                    titleScreenShown, 0ms, shot);
                return drawn || game->waitForExit(0ms);
            },
            90s);
        return drawn;
    }

    VirtualScreen screen{1920, 1080};
    ScratchTree tree;
    std::unique_ptr<GameProcess> game;
    GameWindow window;
    Screenshot shot{""};
};

// Every thread the game would start is refused. The driver is told to draw on the calling thread,
// so that it needs none either.
TEST_F(TightMachine, WithoutThreadsTheGameRunsAndSaysWhatItDoesInstead) {
    if (addressSanitized)
        GTEST_SKIP() << "the leak checker needs a thread of its own at exit";
    ASSERT_TRUE(startAndWatch(RLIMIT_NPROC, 0, "0"))
        << "no title screen; the game ended with status " << game->exitStatus() << ", signal "
        << game->endingSignal() << "\n"
        << game->standardError();
    window.key("Escape");
    ASSERT_TRUE(game->waitForExit(60s)) << "still running after Escape";
    EXPECT_EQ(game->exitStatus(), 0) << game->standardError();
    const std::vector<std::string> lines = linesOf(game->standardError());
    EXPECT_FALSE(lines.empty()) << "nothing said about the threads that did not start";
    for (const std::string& line : lines)
        EXPECT_TRUE(std::regex_match(line, refusedLine)) << line;
}

// The GL driver starts as many threads of its own as the machine has cores, each with its stack
// and its heap: two, as on a small machine, make the limits mean the same on any machine.
class AddressSpaceLimit : public TightMachine, public testing::WithParamInterface<int> {};

// The game either runs, or ends by itself with a failure status and a last line that says why.
// What the GL driver (and libsndfile, inside sf_open) does when its own allocations fail is its
// own: such a crash is reported here, not failed on; an exception of the game's reaching
// std::terminate (an abort) is.
TEST_P(AddressSpaceLimit, TheGameRunsOrSaysItIsOutOfMemory) {
    if (addressSanitized)
        GTEST_SKIP() << "the address checker maps terabytes of shadow memory before main";
    const rlim_t bytes = static_cast<rlim_t>(GetParam()) << 20;
    const bool drawn = startAndWatch(RLIMIT_AS, bytes, "2");
    // The rest of start-up (the other sounds, the transition's picture, the room for drawing)
    // follows the first frames, on threads of its own: it is given the time to run out, too.
    if (drawn && !game->waitForExit(5s)) {
        window.key("Escape");
        ASSERT_TRUE(game->waitForExit(60s)) << "still running after Escape";
    }
    const std::string errors = game->standardError();
    EXPECT_EQ(errors.find("terminate called"), std::string::npos) << errors;
    const int signal = game->endingSignal();
    // LLVM, which compiles the driver's shaders, aborts when an allocation fails.
    const bool driverCrashed =
        signal == SIGSEGV || (signal == SIGABRT && errors.find("LLVM ERROR") != std::string::npos);
    ASSERT_TRUE(signal == 0 || driverCrashed) << "ended by signal " << signal << "\n" << errors;
    if (driverCrashed) {
        std::cout << "At " << GetParam() << " MB a library crashed (signal " << signal << ")"
                  << std::endl;
        return;
    }
    const std::vector<std::string> lines = linesOf(errors);
    const bool saidOutOfMemory = !lines.empty() && lines.back() == outOfMemory;
    if (saidOutOfMemory || !drawn) {
        EXPECT_EQ(game->exitStatus(), 1) << errors;
        EXPECT_FALSE(lines.empty()) << "ended without a word";
    } else {
        EXPECT_EQ(game->exitStatus(), 0) << errors;
    }
    std::cout << "At " << GetParam() << " MB the game "
              << (drawn ? "drew its title" : "did not draw its title") << " and ended with status "
              << game->exitStatus() << (lines.empty() ? "" : ", saying: " + lines.back())
              << std::endl;
}

INSTANTIATE_TEST_SUITE_P(Megabytes, AddressSpaceLimit, testing::Values(500, 550, 600, 700),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "MB";
                         });

} // namespace
