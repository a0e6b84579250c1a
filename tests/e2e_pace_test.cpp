#include "dummydisplay.h"
#include "gameprocess.h"
#include "gamescreens.h"
#include "gamewindow.h"
#include "scratchtree.h"
#include "screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <regex>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// The first wall hit of a game where nobody steers: 134 steps of the ship falling from START,
// 2.24 s at the game's own pace.
constexpr double firstHitSeconds = 2.24;
// Far less than the half (30 Hz) or double (120 Hz) pace a game tied to the display showed
// (4.48 s, 1.17 s), also for the middle of the widest span the screenshots may leave.
constexpr double paceSlack = 0.45;
constexpr double widestSpan = 0.8;

double since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

int titleRate(const GameWindow& window) {
    std::smatch match;
    const std::string title = window.title();
    return std::regex_search(title, match, std::regex("FPS: ([0-9]+)")) ? std::stoi(match[1]) : -1;
}

// The seconds every maze of the runs is seeded with: the ship, left alone, falls onto the first
// maze's top wall.
const char* const fixedTime = "1700000000";

struct Game {
    // The rates the title showed, each that of a single frame, sorted.
    std::vector<int> titleRates;
    int medianTitleRate() const {
        return titleRates.empty() ? 0 : titleRates[titleRates.size() / 2];
    }
    // The life is lost between the last screenshot begun with three hearts and the first ended
    // with fewer, in seconds after START.
    double lastWithThree = 0.0;
    double firstWithFewer = -1.0;
    double middle() const { return (lastWithThree + firstWithFewer) / 2; }
};

// A game on a monitor at `hz`: the title's rate for a while, then START and nothing else.
Game playAt(int hz) {
    Game run;
    ScratchTree tree;
    DummyDisplay display(hz, tree.root());
    if (!display.ready()) {
        ADD_FAILURE() << "no Xorg dummy display at " << hz << " Hz";
        return run;
    }
    GameProcess game(tree.runDir(), {{"VANTREL_AUDIO", "silent"},
                                     {"LD_PRELOAD", VANTREL_FIXED_TIME_LIBRARY},
                                     {"VANTREL_FIXED_TIME", fixedTime}});
    const GameWindow window = GameWindow::find(game.pid(), "^Vantrel - \\(FPS: [0-9]+\\)$", 30000);
    const std::string path = (tree.root() / "shot.png").string();
    Screenshot shot(path);
    if (!window.found() || !waitForScreen(window, path, titleScreenShown, 30s, shot)) {
        ADD_FAILURE() << "no title at " << hz << " Hz\n" << game.standardError();
        return run;
    }
    waitUntil(
        [&] {
            run.titleRates.push_back(titleRate(window));
            return false;
        },
        2s);
    std::sort(run.titleRates.begin(), run.titleRates.end());

    const glm::ivec2 start = shot.toPixel(0.0f, 0.0f);
    // The button acts when it is let go of, at the end of the click.
    window.click(start.x, start.y);
    const Clock::time_point clicked = Clock::now();
    bool playing = false;
    waitUntil(
        [&] {
            const double begun = since(clicked);
            if (!window.screenshot(path) || !(shot = Screenshot(path)).loaded())
                return false;
            const int hearts = heartCount(shot);
            playing = playing || hearts == 3;
            if (hearts == 3)
                run.lastWithThree = begun;
            if (playing && hearts < 3)
                run.firstWithFewer = since(clicked);
            return run.firstWithFewer >= 0;
        },
        20s);
    window.close();
    EXPECT_TRUE(game.waitForExit(10s));
    return run;
}

// On monitors at 30, 60 and 120 Hz the title counts the displayed frames, and the first life is
// lost at the same time after START.
TEST(DisplayPace, FirstLifeIsLostAtTheSameTimeAtEveryRate) {
    for (int hz : {60, 30, 120}) {
        SCOPED_TRACE(std::to_string(hz) + " Hz");
        const Game run = playAt(hz);
        // The frames', not the steps': under 60 at 30 Hz, over it at 120 Hz even where a slow
        // (sanitized) build does not reach the monitor's rate.
        EXPECT_GT(run.medianTitleRate(), std::min(hz * 3 / 4, 63)) << "the title's rate";
        EXPECT_LT(run.medianTitleRate(), hz * 5 / 4 + 2) << "the title's rate";
        ASSERT_GE(run.firstWithFewer, 0.0) << "no life lost in 20 s";
        ASSERT_LT(run.firstWithFewer - run.lastWithThree, widestSpan) << "screenshots too slow";
        EXPECT_NEAR(run.middle(), firstHitSeconds, paceSlack)
            << "lost between " << run.lastWithThree << " and " << run.firstWithFewer << " s";
    }
}

} // namespace
