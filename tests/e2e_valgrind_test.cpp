#include "gameprocess.h"
#include "gamewindow.h"
#include "sanitizer.h"
#include "scratchtree.h"
#include "virtualscreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

constexpr int memcheckFailed = 99;

// The game under memcheck; errors in any code, and blocks definitely lost, fail the run. The
// driver is unloaded before the leak check, so its debug information is kept to name its frames.
std::string memcheckScript(const fs::path& log) {
    return "#!/bin/sh\nexec valgrind --error-exitcode=" + std::to_string(memcheckFailed) +
           " --leak-check=full --errors-for-leak-kinds=definite --show-leak-kinds=definite"
           " --keep-debuginfo=yes --num-callers=40 --suppressions='" VANTREL_SOURCE_DIR
           "/tests/valgrind.supp' --log-file='" +
           log.string() + "' '" VANTREL_BINARY "'\n";
}

// The part of the log that names each error and lost block.
std::string findings(const std::string& log) {
    std::regex pid("^==[0-9]+== ?");
    std::string text;
    std::istringstream lines(log);
    bool inFinding = false;
    for (std::string line; std::getline(lines, line);) {
        line = std::regex_replace(line, pid, "");
        if (line.find("Invalid") == 0 || line.find("definitely lost in") != std::string::npos ||
            line.find("uninitialised") != std::string::npos || line.find("ERROR SUMMARY") == 0)
            inFinding = true;
        if (line.empty())
            inFinding = false;
        if (inFinding)
            text += line + "\n";
    }
    return text;
}

} // namespace

// A few seconds of the title screen under memcheck, then Escape: no invalid read or write and
// nothing definitely lost in the game's code, from start-up through shutdown.
TEST(GameUnderMemcheck, RunsAndShutsDownWithoutErrorsOrLostMemory) {
    if (addressSanitized)
        GTEST_SKIP() << "a sanitized game cannot run under valgrind";
    VirtualScreen screen(1920, 1080);
    ASSERT_TRUE(screen.ready());
    ScratchTree tree;
    const fs::path log = tree.root() / "memcheck.log";
    const fs::path script = tree.root() / "memcheck.sh";
    ScratchTree::writeFile(script, memcheckScript(log));
    fs::permissions(script, fs::perms::owner_all);

    GameProcess game(tree.runDir(), {{"VANTREL_AUDIO", "silent"}}, script.string());
    GameWindow window = GameWindow::find(game.pid(), "^Vantrel - \\(FPS: [0-9]+\\)$", 180000);
    ASSERT_TRUE(window.found()) << "no game window under valgrind\n"
                                << game.standardError() << ScratchTree::readFile(log);
    std::this_thread::sleep_for(5s);
    window.key("Escape");
    ASSERT_TRUE(game.waitForExit(180s)) << "still running after Escape";

    const std::string report = ScratchTree::readFile(log);
    EXPECT_EQ(game.exitStatus(), 0) << findings(report);
    EXPECT_NE(report.find("ERROR SUMMARY: 0 errors"), std::string::npos) << findings(report);
    EXPECT_EQ(game.standardOutput().find("[OpenGL error]"), std::string::npos);
}
