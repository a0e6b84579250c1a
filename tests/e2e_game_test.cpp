#include "gameprocess.h"
#include "gamewindow.h"
#include "scratchtree.h"
#include "screenshot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* const fpsTitle = "^Vantrel - \\(FPS: [0-9]+\\)$";

// Screenshots are kept in the build folder, named after the step, for a person to look at.
fs::path shotPath(const std::string& step) {
    fs::path dir = fs::current_path() / "e2e-screens";
    fs::create_directories(dir);
    return dir / (step + ".png");
}

class WholeGame : public testing::Test {
  protected:
    // Takes screenshots until `seen` holds for one, or the time runs out.
    Screenshot waitForScreen(const std::string& step, bool (*seen)(const Screenshot&),
                             std::chrono::seconds timeout) {
        std::string path = shotPath(step).string();
        Screenshot last(path);
        waitUntil(
            [&] {
                if (!window.screenshot(path))
                    return false;
                last = Screenshot(path);
                return last.loaded() && seen(last);
            },
            timeout);
        return last;
    }

    void clickAt(const Screenshot& shot, float guiX, float guiY) {
        glm::ivec2 p = shot.toPixel(guiX, guiY);
        window.click(p.x, p.y);
    }

    ScratchTree tree;
    GameWindow window;
};

bool titleShown(const Screenshot& s) {
    // Both buttons carry drawn pixels over most of their area.
    return s.count({0, 0}, {4, 1}, isLit) > 0.3 * s.width / 5 * s.height / 10 &&
           s.count({0, -1}, {6, 0.8f}, isLit) > 0.2 * s.width * 3 / 10 * s.height * 0.8 / 10;
}

bool heartsShown(const Screenshot& s) {
    for (float x : {7.0f, 8.0f, 9.0f}) {
        glm::ivec2 p = s.toPixel(x, 4.5f);
        if (!isRed(s.at(p.x, p.y)))
            return false;
    }
    return true;
}

bool gameOverShown(const Screenshot& s) {
    auto green = [](glm::ivec3 c) { return c.g > 150 && c.r < 150; };
    return s.count({0, 4}, {7, 0.65f}, green) > 100 && s.count({-5, 2.5f}, {5.2f, 0.4f}, isRed) > 50;
}

bool tableShown(const Screenshot& s) {
    return s.count({0, 4}, {7, 0.65f}, isLit) > 100 && s.count({-5, 2.5f}, {5.2f, 0.4f}, isWhite) > 50 &&
           s.count({5, -2.45f}, {5.2f, 0.4f}, isWhite) > 50;
}

// White pixels under each of the 13 glyphs of a left-column table row.
std::vector<int> rowInk(const Screenshot& s, float guiY) {
    std::vector<int> ink;
    for (int k = 1; k <= 13; k++)
        ink.push_back(s.count({-7.6f + 0.4f * k, guiY}, {0.4f, 0.4f}, isWhite));
    return ink;
}

// Glyph by glyph, two rows show the same characters (up to rasterising at another height).
bool sameRow(const std::vector<int>& a, const std::vector<int>& b) {
    for (size_t k = 0; k < a.size(); k++)
        if (std::abs(a[k] - b[k]) > 5 + std::max(a[k], b[k]) / 8)
            return false;
    return true;
}

} // namespace

TEST_F(WholeGame, TitlePlayGameOverNameTableAndQuit) {
    GameProcess game(tree.runDir());
    window = GameWindow::find(game.pid(), fpsTitle, 30000);
    ASSERT_TRUE(window.found()) << "step 1: no window titled with the frame rate\n"
                                << game.standardOutput() << game.standardError();

    Screenshot title = waitForScreen("1-title", titleShown, 30s);
    ASSERT_TRUE(titleShown(title)) << "step 1: the title buttons are not drawn";

    clickAt(title, 0.0f, 0.0f);
    Screenshot play = waitForScreen("2-play", heartsShown, 30s);
    ASSERT_TRUE(heartsShown(play)) << "step 2: no three hearts after clicking start";

    Screenshot over = waitForScreen("3-game-over", gameOverShown, 120s);
    ASSERT_TRUE(gameOverShown(over)) << "step 3: no game-over table with a red new row";

    window.key("j e t");
    window.key("Return");
    Screenshot back = waitForScreen("4-title-again", titleShown, 30s);
    ASSERT_TRUE(titleShown(back)) << "step 4: the title screen did not come back after Enter";
    std::string scores = ScratchTree::readFile(tree.assets() / "scores.txt");
    EXPECT_TRUE(std::regex_match(scores, std::regex("JET -?[0-9]+(AAA 0){19}"))) << scores;

    clickAt(back, 0.0f, -1.0f);
    Screenshot table = waitForScreen("5-high-scores", tableShown, 30s);
    ASSERT_TRUE(tableShown(table)) << "step 5: the high-score table is not shown";
    EXPECT_TRUE(sameRow(rowInk(table, 1.95f), rowInk(table, 1.4f))) << "step 5: default rows differ";
    EXPECT_FALSE(sameRow(rowInk(table, 2.5f), rowInk(table, 1.95f))) << "step 5: no JET row on top";
    window.key("space");
    Screenshot home = waitForScreen("5-title-after-table", titleShown, 30s);
    ASSERT_TRUE(titleShown(home)) << "step 5: a key release did not return to the title";

    window.key("Escape");
    ASSERT_TRUE(game.waitForExit(30s)) << "step 6: still running after Escape";
    EXPECT_EQ(game.exitStatus(), 0);
    std::string out = game.standardOutput() + game.standardError();
    std::smatch deleted;
    std::vector<int> ids;
    std::regex line("Deleted shader: ([0-9]+)\n");
    for (auto it = std::sregex_iterator(out.begin(), out.end(), line); it != std::sregex_iterator();
         ++it)
        ids.push_back(std::stoi((*it)[1]));
    ASSERT_EQ(ids.size(), 3u) << out;
    // Made in the order quad, text, rectangle; deleted in the order quad, rectangle, text.
    EXPECT_LT(ids[0], ids[2]);
    EXPECT_LT(ids[2], ids[1]);
    for (const char* bad : {"[OpenGL error]", "Warning: uniform", "Did not find file at"})
        EXPECT_EQ(out.find(bad), std::string::npos) << bad << "\n" << out;
}
