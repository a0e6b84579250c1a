#include "desktop.h"
#include "gameprocess.h"
#include "gamescreens.h"
#include "gamewindow.h"
#include "scratchtree.h"
#include "screenshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* const fpsTitle = "^Vantrel - \\(FPS: [0-9]+\\)$";
constexpr int width = 1280;
constexpr int height = 720;

fs::path keptPath(const std::string& name) {
    fs::path dir = fs::current_path() / "e2e-screens";
    fs::create_directories(dir);
    return dir / name;
}

// A box of guiCamera units: its centre and size.
struct Box {
    const char* name;
    glm::vec2 centre;
    glm::vec2 size;
};

// The insides of the two image buttons, a fifth of a unit in from their rounded edges (START is
// 4 x 1 units at the centre, HIGH SCORES 6 x 0.8 units below it): drawn from the same images
// at the same place in both, with nothing over them.
const Box buttons[] = {
    {"START", {0.0f, 0.0f}, {3.6f, 0.6f}},
    {"HIGH SCORES", {0.0f, -1.0f}, {5.6f, 0.4f}},
};

// SwiftShader and llvmpipe sample the scaled-down images with their own rounding: a channel may
// differ by a few steps anywhere and by more on a few edge pixels of the letters, never by much
// on average.
constexpr double largestMeanDifference = 1.0;
constexpr double largestShareOver = 0.01;
constexpr int bigDifference = 16;

struct Difference {
    double mean = 0.0;      // of all channels of all pixels
    double shareOver = 0.0; // of pixels with a channel more than bigDifference apart
    int largest = 0;
};

Difference compare(const Screenshot& a, const Screenshot& b, const Box& box) {
    glm::ivec2 from = a.toPixel(box.centre.x - box.size.x / 2, box.centre.y + box.size.y / 2);
    glm::ivec2 to = a.toPixel(box.centre.x + box.size.x / 2, box.centre.y - box.size.y / 2);
    Difference d;
    long total = 0, over = 0, pixels = 0;
    for (int y = from.y; y < to.y; y++)
        for (int x = from.x; x < to.x; x++) {
            glm::ivec3 apart = glm::abs(a.at(x, y) - b.at(x, y));
            int most = std::max({apart.r, apart.g, apart.b});
            total += apart.r + apart.g + apart.b;
            over += most > bigDifference ? 1 : 0;
            d.largest = std::max(d.largest, most);
            pixels++;
        }
    d.mean = pixels ? static_cast<double>(total) / (3.0 * pixels) : 255.0;
    d.shareOver = pixels ? static_cast<double>(over) / pixels : 1.0;
    return d;
}

} // namespace

// The title's maze is not compared: it is made at random from the clock, with the C library's
// rand, which the browser's differs from glibc's, and it bobs with the frame count. The buttons
// are the screen's fixed part.
TEST(WebTitle, ButtonsMatchTheDesktopGamesFrameOfTheSameSize) {
    const fs::path site = fs::path(VANTREL_SOURCE_DIR) / "build-web" / "site";
    ASSERT_TRUE(fs::exists(site / "vantrel.wasm"))
        << "no browser build in " << site << ": build it with scripts/web --build-only";

    // Each engine's run keeps pictures of its own, so that runs side by side never read each
    // other's.
    const char* engine = std::getenv("VANTREL_BROWSER");
    const std::string suffix = std::string("-") + (engine ? engine : "chromium") + ".png";
    const fs::path browserShot = keptPath("web-title-browser" + suffix);
    const std::string capture = "node '" + std::string(VANTREL_SOURCE_DIR) +
                                "/web/tests/capture-title.mjs' '" + browserShot.string() + "' " +
                                std::to_string(width) + " " + std::to_string(height);
    ASSERT_EQ(std::system(capture.c_str()), 0) << capture;
    Screenshot web(browserShot.string());
    ASSERT_TRUE(web.loaded());
    ASSERT_EQ(glm::ivec2(web.width, web.height), glm::ivec2(width, height));

    // The desktop game fullscreen on a screen of that size: its framebuffer is the screen's.
    ScratchTree tree;
    Desktop desktop(width, height);
    ASSERT_TRUE(desktop.ready()) << desktop.problem();
    GameProcess game(tree.runDir(), {{"VANTREL_AUDIO", "silent"}});
    GameWindow window = GameWindow::find(game.pid(), fpsTitle, 60000);
    ASSERT_TRUE(window.found()) << game.standardError();
    window.key("F11");
    ASSERT_TRUE(waitUntil(
        [&] { return desktop.geometry(window.id) == glm::ivec4(0, 0, width, height); }, 10s))
        << "F11 did not cover the screen";
    const std::string desktopShot = keptPath("web-title-desktop" + suffix).string();
    Screenshot native(desktopShot);
    ASSERT_TRUE(waitForScreen(window, desktopShot, titleScreenShown, 30s, native));
    ASSERT_EQ(glm::ivec2(native.width, native.height), glm::ivec2(width, height));
    window.key("Escape");
    EXPECT_TRUE(game.waitForExit(30s));

    for (const Box& box : buttons) {
        Difference d = compare(native, web, box);
        std::cout << box.name << ": mean difference " << d.mean << ", largest " << d.largest << ", "
                  << 100.0 * d.shareOver << " % of pixels over " << bigDifference << std::endl;
        EXPECT_LE(d.mean, largestMeanDifference) << box.name;
        EXPECT_LE(d.shareOver, largestShareOver) << box.name;
    }
}
