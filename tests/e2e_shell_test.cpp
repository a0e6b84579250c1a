/*
 * Starts the game in a scratch folder and judges it from outside, by its window title, exit status
 * and printed lines. Three tests give it a virtual screen, which must be ready before the game
 * starts, and one takes every display away. The window is found by process id, then Escape or a
 * close request ends the game. Each test waits for the exit before it reads the status and the
 * final output.
 */
#include "gameprocess.h"
#include "gamewindow.h"
#include "scratchtree.h"
#include "virtualscreen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* const fpsTitle = "^Vantrel - \\(FPS: [0-9]+\\)$";

// The search resumes one character after each hit, so overlapping matches count too: "aa" occurs
// twice in "aaa".
int count(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        n++;
    return n;
}

} // namespace

TEST(GameShell, ShowsTheFrameRateAndClosesOnEscape) {
    VirtualScreen screen(1920, 1080);
    ASSERT_TRUE(screen.ready());
    ScratchTree tree;
    GameProcess game(tree.runDir());
    GameWindow window = GameWindow::find(game.pid(), fpsTitle, 30000);
    ASSERT_TRUE(window.found()) << "no window titled with the frame rate\n"
                                << game.standardOutput() << game.standardError();
    EXPECT_TRUE(std::regex_match(window.title(), std::regex(R"(Vantrel - \(FPS: \d+\))")))
        << window.title();
    window.key("Escape");
    ASSERT_TRUE(game.waitForExit(30s)) << "still running after Escape";
    EXPECT_EQ(game.exitStatus(), 0);
    std::string out = game.standardOutput();
    // Exactly three, so a shader left undeleted and a clean-up that ran twice both fail.
    EXPECT_EQ(count(out, "Deleted shader: "), 3) << out;
    EXPECT_EQ(count(out, "[OpenGL error]"), 0) << out;
    EXPECT_EQ(count(out, "Did not find file at"), 0) << out;
}

TEST(GameShell, WithoutADisplayItSaysSoAndExitsWithStatusOne) {
    ScratchTree tree;
    // Both variables go, since GLFW may reach a display through either X11 or Wayland.
    GameProcess game(tree.runDir(), {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}});
    ASSERT_TRUE(game.waitForExit(30s));
    EXPECT_EQ(game.exitStatus(), 1);
    EXPECT_EQ(game.standardError(), "GLFW did not initialize correctly\n");
}

TEST(GameShell, StartedFromElsewhereItFindsItsFilesBesideTheExecutable) {
    VirtualScreen screen(1920, 1080);
    ASSERT_TRUE(screen.ready());
    ScratchTree tree;
    // The copy lies in the run folder while the game starts one level below, so paths relative to
    // the working folder would miss.
    fs::copy_file(VANTREL_BINARY, tree.runDir() / "vantrel");
    fs::path elsewhere = tree.runDir() / "somewhere";
    fs::create_directories(elsewhere);
    GameProcess game(elsewhere, {}, (tree.runDir() / "vantrel").string());
    GameWindow window = GameWindow::find(game.pid(), fpsTitle, 30000);
    ASSERT_TRUE(window.found()) << game.standardOutput() << game.standardError();
    window.key("Escape");
    ASSERT_TRUE(game.waitForExit(30s));
    EXPECT_EQ(game.exitStatus(), 0);
    EXPECT_EQ(count(game.standardOutput(), "Did not find file at"), 0) << game.standardOutput();
}

TEST(GameShell, ClosedByTheWindowSystemItShutsDownOnce) {
    VirtualScreen screen(1920, 1080);
    ASSERT_TRUE(screen.ready());
    ScratchTree tree;
    GameProcess game(tree.runDir());
    GameWindow window = GameWindow::find(game.pid(), fpsTitle, 30000);
    ASSERT_TRUE(window.found());
    window.close();
    ASSERT_TRUE(game.waitForExit(30s));
    EXPECT_EQ(game.exitStatus(), 0);
    // A second shutdown repeating the deletions would raise the count to 6.
    EXPECT_EQ(count(game.standardOutput(), "Deleted shader: "), 3);
}
