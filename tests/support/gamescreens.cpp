/*
 * Polls a window until a fresh screenshot satisfies a predicate, and answers the stock predicates
 * from the shared screen table.
 */
#include "gamescreens.h"

#include "gameprocess.h"
#include "gamewindow.h"
#include "screentable.h"

bool waitForScreen(const GameWindow& window, const std::string& path,
                   bool (*seen)(const Screenshot&), std::chrono::milliseconds timeout,
                   Screenshot& shot) {
    return waitUntil(
        [&] {
            // A failed capture or unreadable image counts as "not yet", so polling continues; an
            // unreadable one still replaces shot, leaving it unloaded.
            if (!window.screenshot(path))
                return false;
            shot = Screenshot(path);
            return shot.loaded() && seen(shot);
        },
        timeout);
}

bool tableTitleShown(const Screenshot& s) {
    return ScreenTable::shared().shown("desktopTableTitle", s);
}

bool titleScreenShown(const Screenshot& s) {
    return ScreenTable::shared().shown("desktopTitle", s);
}

bool gameOverScreenShown(const Screenshot& s) {
    return ScreenTable::shared().shown("desktopGameOver", s);
}

int heartCount(const Screenshot& s) {
    return ScreenTable::shared().heartCount(s);
}
