#include "desktop.h"
#include "gameprocess.h"
#include "gamescreens.h"
#include "gamewindow.h"
#include "scratchtree.h"
#include "screenshot.h"
#include "titlewatch.h"
#include "wholegame.h"

#include "app/globals.h"
#include "app/registry.h"
#include "scenes/gameplaymenu.h"
#include "world/maze.h"
#include "world/resourceblock.h"
#include "world/ship.h"

#include <GLFW/glfw3.h>

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

// Last: its macros name words that the headers above use.
#include <X11/Xlib.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* const fpsTitle = "^Vantrel - \\(FPS: [0-9]+\\)$";

// A virtual display reports no refresh rate: the game holds 60 frames a second there.
constexpr double refreshRate = 60.0;
constexpr double mostFrames = refreshRate * 1.05;
// A second's worth of title writes: the pacer's answer to a change takes under a second.
constexpr auto measured = 4s;

struct ScreenSize {
    const char* name;
    int width, height;
};

void PrintTo(const ScreenSize& s, std::ostream* os) {
    *os << s.width << "x" << s.height;
}

bool isGreen(glm::ivec3 c) {
    return c.g > c.r + 40 && c.g > c.b + 40;
}

bool isBlue(glm::ivec3 c) {
    return c.b > c.r + 60 && c.b > c.g + 30;
}

// The green START button (4 x 1 units at the centre) and the blue HIGH SCORES button (6 x 0.8
// units below it) fill the insides of their boxes, wherever the window's framebuffer puts them.
bool titleShown(const Screenshot& s) {
    auto covers = [&](glm::vec2 centre, glm::vec2 size, bool (*test)(glm::ivec3)) {
        glm::ivec2 from = s.toPixel(centre.x - size.x / 2, centre.y + size.y / 2);
        glm::ivec2 to = s.toPixel(centre.x + size.x / 2, centre.y - size.y / 2);
        int area = (to.x - from.x) * (to.y - from.y);
        return area > 0 && s.count(centre, size, test) > area * 6 / 10;
    };
    return covers({0, 0}, {3.4f, 0.6f}, isGreen) && covers({0, -1}, {5.2f, 0.5f}, isBlue);
}

bool playShown(const Screenshot& s) {
    return heartCount(s) > 0;
}

bool allHeartsShown(const Screenshot& s) {
    return heartCount(s) == 3;
}

// The high-score table: the title's buttons are gone and text is drawn.
bool tableShown(const Screenshot& s) {
    return !titleShown(s) && s.count({0, 0}, {20, 10}, isWhite) > 500;
}

int count(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        n++;
    return n;
}

// Two processes that keep both cores busy until stopped.
class BusyCores {
  public:
    BusyCores() {
        for (int& pid : pids) {
            pid = fork();
            if (pid == 0)
                for (volatile unsigned long spin = 0;; spin++) {
                }
        }
    }
    ~BusyCores() { stop(); }
    void stop() {
        for (int& pid : pids) {
            if (pid > 0) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
            pid = -1;
        }
    }

  private:
    int pids[2] = {-1, -1};
};

class DesktopGame : public testing::Test {
  protected:
    // The desktop outlives the game on it, so a test that stops early ends the game first.
    Desktop& openDesktop(int width, int height) {
        desktop = std::make_unique<Desktop>(width, height);
        return *desktop;
    }

    // Starts the game on the desktop and waits for its window, maximised.
    bool start(const Desktop& desktop) {
        game = std::make_unique<GameProcess>(tree.runDir());
        window = GameWindow::find(game->pid(), fpsTitle, 60000);
        if (!window.found())
            return false;
        return waitUntil([&] { return desktop.maximised(window.id); }, 20s);
    }

    // Takes screenshots until `seen` holds for one, or the time runs out.
    Screenshot waitForScreen(const std::string& step, bool (*seen)(const Screenshot&),
                             std::chrono::milliseconds timeout = 30s) {
        fs::path dir = fs::current_path() / "e2e-screens";
        fs::create_directories(dir);
        std::string path = (dir / ("desktop-" + step + ".png")).string();
        Screenshot last(path);
        ::waitForScreen(window, path, seen, timeout, last);
        return last;
    }

    void clickAt(const Screenshot& shot, float guiX, float guiY) {
        glm::ivec2 p = shot.toPixel(guiX, guiY);
        window.click(p.x, p.y);
    }

    // The frame rate over the next few seconds, checked against the refresh rate: the game must
    // go on (a large screen drawn by the CPU may be slow) and be held to 5 % above the rate.
    void expectPaced(const std::string& what) {
        TitleWatch watch(window.id);
        std::vector<unsigned long> times = watch.collect(measured);
        double fastest = TitleWatch::fastestSecond(times);
        double average = TitleWatch::average(times);
        std::cout << "frame rate, " << what << ": " << average << " on average, at most " << fastest
                  << " in a second" << std::endl;
        EXPECT_GE(times.size(), 2u) << what << ": the game stopped";
        EXPECT_LE(fastest, mostFrames) << what << ": the frame rate is not held";
    }

    void expectShutDownOnce() {
        ASSERT_TRUE(game->waitForExit(30s)) << "still running after the close";
        EXPECT_EQ(game->exitStatus(), 0);
        std::string out = game->standardOutput();
        EXPECT_EQ(count(out, "Deleted shader: "), 3) << out;
        EXPECT_EQ(count(out, "[OpenGL error]"), 0) << out;
    }

    std::unique_ptr<Desktop> desktop;
    ScratchTree tree;
    std::unique_ptr<GameProcess> game;
    GameWindow window;
};

class ScreenSizes : public DesktopGame, public testing::WithParamInterface<ScreenSize> {};

} // namespace

TEST_P(ScreenSizes, TheGameFillsItsWindowFollowsItAndShutsDownWhenClosed) {
    const ScreenSize& size = GetParam();
    Desktop& desktop = openDesktop(size.width, size.height);
    ASSERT_TRUE(desktop.ready()) << desktop.problem();
    ASSERT_TRUE(start(desktop)) << "the window did not open maximised\n" << game->standardError();
    glm::ivec4 placed = desktop.geometry(window.id);
    EXPECT_EQ(placed.z, size.width);
    EXPECT_GT(placed.w, size.height * 8 / 10); // below the frame's title bar
    EXPECT_LE(placed.y + placed.w, size.height);

    Screenshot title = waitForScreen(std::string(size.name) + "-1-title", titleShown);
    ASSERT_TRUE(titleShown(title)) << "the title's buttons are not where the window's "
                                      "framebuffer puts them";
    EXPECT_EQ(glm::ivec2(title.width, title.height), glm::ivec2(placed.z, placed.w));
    expectPaced("title");

    clickAt(title, 0.0f, -1.0f);
    Screenshot table = waitForScreen(std::string(size.name) + "-2-table", tableShown);
    ASSERT_TRUE(tableShown(table)) << "the high-score button does not react where it is drawn";
    window.key("space");
    title = waitForScreen(std::string(size.name) + "-3-title", titleShown);
    ASSERT_TRUE(titleShown(title)) << "no way back from the high-score table";
    clickAt(title, 0.0f, 0.0f);
    Screenshot play = waitForScreen(std::string(size.name) + "-4-play", allHeartsShown);
    ASSERT_TRUE(allHeartsShown(play)) << "START does not react where it is drawn, or the hearts "
                                         "are not where guiCamera (7..9, 4.5) lands";

    glm::ivec2 smaller(size.width * 3 / 5, size.height * 3 / 5);
    desktop.unmaximise(window.id);
    ASSERT_TRUE(waitUntil([&] { return !desktop.maximised(window.id); }, 10s));
    desktop.place(window.id, glm::ivec4(0, 0, smaller));
    ASSERT_TRUE(waitUntil(
        [&] {
            glm::ivec4 now = desktop.geometry(window.id);
            return now.z == smaller.x && now.w == smaller.y;
        },
        10s))
        << "the window manager did not resize the window";
    Screenshot resized = waitForScreen(std::string(size.name) + "-5-resized", playShown);
    EXPECT_EQ(glm::ivec2(resized.width, resized.height), smaller);
    EXPECT_TRUE(playShown(resized)) << "the picture did not follow the new framebuffer";
    expectPaced("play");

    desktop.minimise(window.id);
    ASSERT_TRUE(waitUntil([&] { return desktop.minimised(window.id); }, 10s));
    expectPaced("minimised");
    desktop.restore(window.id);
    ASSERT_TRUE(waitUntil([&] { return !desktop.minimised(window.id); }, 10s));
    expectPaced("restored");

    desktop.close(window.id);
    expectShutDownOnce();
}

INSTANTIATE_TEST_SUITE_P(Desktops, ScreenSizes,
                         testing::Values(ScreenSize{"Laptop", 1366, 768},
                                         ScreenSize{"Large", 2560, 1440}),
                         [](const testing::TestParamInfo<ScreenSize>& info) {
                             return info.param.name;
                         });

using DesktopPacing = DesktopGame;

TEST_F(DesktopPacing, HeldAfterAStartUpWithBothCoresBusy) {
    Desktop& desktop = openDesktop(1366, 768); // small enough for the title to run fast
    ASSERT_TRUE(desktop.ready()) << desktop.problem();
    BusyCores busy;
    ASSERT_TRUE(start(desktop)) << game->standardError();
    Screenshot title = waitForScreen("busy-1-title", titleShown, 60s);
    ASSERT_TRUE(titleShown(title));
    std::this_thread::sleep_for(2s);
    busy.stop();
    expectPaced("title after a busy start");
    clickAt(title, 0.0f, 0.0f);
    ASSERT_TRUE(allHeartsShown(waitForScreen("busy-2-play", allHeartsShown)));
    expectPaced("play after a busy start");
    desktop.minimise(window.id);
    ASSERT_TRUE(waitUntil([&] { return desktop.minimised(window.id); }, 10s));
    expectPaced("minimised after a busy start");
    desktop.close(window.id);
    expectShutDownOnce();
}

using DesktopFullscreen = DesktopGame;

TEST_F(DesktopFullscreen, F11CoversTheScreenAndComesBackAndStartWorksInBoth) {
    Desktop& desktop = openDesktop(1366, 768);
    ASSERT_TRUE(desktop.ready()) << desktop.problem();
    const glm::ivec4 screen(0, 0, 1366, 768);
    auto placedAt = [&](glm::ivec4 where) {
        return waitUntil([&] { return desktop.geometry(window.id) == where; }, 10s);
    };

    // Fullscreen and back on the title from a window of its own place and size, then START in
    // the window.
    ASSERT_TRUE(start(desktop)) << game->standardError();
    desktop.unmaximise(window.id);
    ASSERT_TRUE(waitUntil([&] { return !desktop.maximised(window.id); }, 10s));
    desktop.place(window.id, glm::ivec4(150, 100, 900, 520));
    ASSERT_TRUE(waitUntil([&] { return desktop.geometry(window.id).z == 900; }, 10s));
    std::this_thread::sleep_for(500ms); // the window manager may still move its frame
    glm::ivec4 windowed = desktop.geometry(window.id);
    window.key("F11");
    ASSERT_TRUE(placedAt(screen)) << "F11 did not cover the screen";
    Screenshot full = waitForScreen("full-1-title", titleShown);
    EXPECT_EQ(glm::ivec2(full.width, full.height), glm::ivec2(1366, 768));
    EXPECT_TRUE(titleShown(full)) << "the picture does not fill the fullscreen framebuffer";
    window.key("F11");
    ASSERT_TRUE(placedAt(windowed)) << "F11 again did not bring back the window's place";
    Screenshot back = waitForScreen("full-2-title", titleShown);
    clickAt(back, 0.0f, 0.0f);
    EXPECT_TRUE(allHeartsShown(waitForScreen("full-3-play", allHeartsShown)))
        << "START does not work in the window after fullscreen";
    window.key("Escape");
    expectShutDownOnce();

    // START while fullscreen, then Alt+Enter back to the maximised window.
    ASSERT_TRUE(start(desktop)) << game->standardError();
    windowed = desktop.geometry(window.id);
    window.key("alt+Return");
    ASSERT_TRUE(placedAt(screen)) << "Alt+Enter did not cover the screen";
    full = waitForScreen("full-4-title", titleShown);
    clickAt(full, 0.0f, 0.0f);
    EXPECT_TRUE(allHeartsShown(waitForScreen("full-5-play", allHeartsShown)))
        << "START does not work fullscreen";
    window.key("alt+Return");
    EXPECT_TRUE(placedAt(windowed)) << "Alt+Enter again did not bring back the window's place";
    EXPECT_TRUE(desktop.maximised(window.id));
    window.key("Escape");
    expectShutDownOnce();
}

// Two to five presses of F11 faster than the window manager applies them; one more, slow, if
// they left the window fullscreen: the window comes back to the place and the maximised state
// it had before the first.
TEST_F(DesktopFullscreen, QuickPressesComeBackToThePlaceFromBeforeTheFirst) {
    Desktop& desktop = openDesktop(1366, 768);
    ASSERT_TRUE(desktop.ready()) << desktop.problem();
    const glm::ivec4 screen(0, 0, 1366, 768);
    ASSERT_TRUE(start(desktop)) << game->standardError();
    for (bool maximised : {true, false}) {
        if (!maximised) {
            desktop.unmaximise(window.id);
            ASSERT_TRUE(waitUntil([&] { return !desktop.maximised(window.id); }, 10s));
            desktop.place(window.id, glm::ivec4(150, 100, 900, 520));
            ASSERT_TRUE(waitUntil([&] { return desktop.geometry(window.id).z == 900; }, 10s));
        }
        std::this_thread::sleep_for(500ms); // the window manager may still move its frame
        const glm::ivec4 windowed = desktop.geometry(window.id);
        for (int presses : {2, 3, 4, 5}) {
            SCOPED_TRACE(std::to_string(presses) + " presses, maximised " +
                         std::to_string(maximised));
            window.focus();
            std::string keys = "xdotool key --delay 10";
            for (int i = 0; i < presses; i++)
                keys += " F11";
            commandOutput(keys);
            std::this_thread::sleep_for(1500ms);
            if (desktop.geometry(window.id) == screen)
                window.key("F11");
            EXPECT_TRUE(waitUntil([&] { return desktop.geometry(window.id) == windowed; }, 10s))
                << "came back " << desktop.geometry(window.id).z << "x"
                << desktop.geometry(window.id).w << " at " << desktop.geometry(window.id).x << ","
                << desktop.geometry(window.id).y;
            EXPECT_EQ(desktop.maximised(window.id), maximised);
        }
    }
    window.key("Escape");
    expectShutDownOnce();
}

namespace {

// Another program's window, mapped on the desktop: the window manager hands it the focus.
class OtherWindow {
  public:
    OtherWindow() : display(XOpenDisplay(nullptr)) {
        if (!display)
            return;
        id = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 300, 200, 0, 0, 0);
        XMapWindow(display, id);
        XSync(display, False);
    }
    ~OtherWindow() {
        if (!display)
            return;
        XDestroyWindow(display, id);
        XCloseDisplay(display);
    }
    OtherWindow(const OtherWindow&) = delete;
    OtherWindow& operator=(const OtherWindow&) = delete;

    GameWindow handle() const { return GameWindow{std::to_string(id)}; }

  private:
    Display* display;
    Window id = 0;
};

// The game's own start-up and frame loop in this process, on a desktop: the test clears a maze
// as a player would (pickups taken, ship flown out below its starting line) and the window
// leaves the player during the transition that follows, through the window manager.
class DesktopTransition : public WholeGame {
  protected:
    DesktopTransition() : WholeGame(Window::shown) {}

    void SetUp() override {
        ASSERT_TRUE(desktop.ready()) << desktop.problem();
        ASSERT_NO_FATAL_FAILURE(WholeGame::SetUp());
        gameWindow = GameWindow::find(getpid(), "^Vantrel", 30000);
        ASSERT_TRUE(gameWindow.found());
        gameWindow.focus();
        ASSERT_TRUE(runUntil([] { return glfwGetWindowAttrib(window, GLFW_FOCUSED) != 0; }))
            << "the window never had the focus";
    }

    // Runs frames of the game until `done` holds, at most about ten seconds' worth.
    bool runUntil(const std::function<bool()>& done) { return framesUntil(done, 600); }

    // Starts play and clears the first maze; the transition is then on screen.
    void clearTheFirstMaze() {
        setActiveScene(1);
        for (ResourceBlock* block : currentMaze->blocks)
            delete block;
        currentMaze->blocks.clear();
        playerShip->position.y = -31.0f;
        ASSERT_TRUE(runUntil([] { return activeScenes == std::vector<int>{3}; }));
    }

    // Plays the rest of the transition; the next maze must wait paused with three hearts.
    void expectTheNextMazePaused(const std::string& step) {
        ASSERT_TRUE(runUntil([] { return activeScenes == std::vector<int>{1}; }))
            << "the transition did not end";
        EXPECT_TRUE(static_cast<GameplayMenu*>(scenes[1])->paused);
        const glm::vec3 at = playerShip->position;
        frames(120);
        EXPECT_EQ(playerShip->position, at) << "the ship moved in the next maze";
        EXPECT_EQ(playerShip->lives, 3);
        fs::path dir = fs::current_path() / "e2e-screens";
        fs::create_directories(dir);
        const std::string path = (dir / ("desktop-" + step + ".png")).string();
        // A window just given back may show its new frames a little later on a loaded machine.
        int hearts = 0;
        waitUntil(
            [&] {
                frames(5);
                hearts = gameWindow.screenshot(path) ? heartCount(Screenshot(path)) : -1;
                return hearts == 3;
            },
            10s);
        EXPECT_EQ(hearts, 3);
    }

    Desktop desktop{1366, 768};
    GameWindow gameWindow;
};

} // namespace

TEST_F(DesktopTransition, FocusGivenAwayDuringItLeavesTheNextMazePaused) {
    clearTheFirstMaze();
    frames(60);
    OtherWindow other;
    other.handle().focus();
    ASSERT_TRUE(runUntil([] { return glfwGetWindowAttrib(window, GLFW_FOCUSED) == 0; }));
    expectTheNextMazePaused("transition-focus-lost");
}

TEST_F(DesktopTransition, MinimisedDuringItLeavesTheNextMazePaused) {
    clearTheFirstMaze();
    frames(60);
    desktop.minimise(gameWindow.id);
    ASSERT_TRUE(runUntil([] { return glfwGetWindowAttrib(window, GLFW_ICONIFIED) != 0; }));
    ASSERT_TRUE(runUntil([] { return activeScenes == std::vector<int>{1}; }));
    desktop.restore(gameWindow.id);
    ASSERT_TRUE(runUntil([] { return glfwGetWindowAttrib(window, GLFW_ICONIFIED) == 0; }));
    expectTheNextMazePaused("transition-minimised");
}
