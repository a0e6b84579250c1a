/*
 * Recognises the game's screens by counting coloured pixels in rectangles of a screenshot, given
 * in gui units; the title and game-over checks both rest on the table title check. waitForScreen
 * repeats a capture and a check until one passes or time is up.
 */
#include "gamescreens.h"

#include "gameprocess.h"
#include "gamewindow.h"

bool waitForScreen(const GameWindow& window, const std::string& path,
                   bool (*seen)(const Screenshot&), std::chrono::milliseconds timeout,
                   Screenshot& shot) {
    return waitUntil(
        [&] {
            if (!window.screenshot(path))
                return false;
            shot = Screenshot(path);
            return shot.loaded() && seen(shot);
        },
        timeout);
}

bool tableTitleShown(const Screenshot& s) {
    auto green = [](glm::ivec3 c) { return c.g > 150 && c.r < 150 && c.b < 150; };
    return s.count({0, 4}, {7, 0.65f}, green) > 100;
}

bool titleScreenShown(const Screenshot& s) {
    return !tableTitleShown(s) && s.count({0, 0}, {20, 10}, isLit) > 2000;
}

bool gameOverScreenShown(const Screenshot& s) {
    return tableTitleShown(s) && s.count({-5, 2.5f}, {5.2f, 0.4f}, isRed) > 50;
}

int heartCount(const Screenshot& s) {
    int hearts = 0;
    // In a 640 by 360 shot the first heart is read at pixel (544, 18); the first gap ends the
    // count.
    for (float x : {7.0f, 8.0f, 9.0f}) {
        glm::ivec2 p = s.toPixel(x, 4.5f);
        if (!isRed(s.at(p.x, p.y)))
            break;
        hearts++;
    }
    return hearts;
}
