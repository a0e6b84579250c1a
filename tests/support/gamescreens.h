#pragma once

#include "screenshot.h"

#include <chrono>
#include <string>

class GameWindow;

// What the end-to-end tests look for on the game's screens, in guiCamera units.

// The green "HIGH SCORES" title over a score table.
bool tableTitleShown(const Screenshot& s);
// The title screen: its maze and buttons, without a table's title. Broken images or shaders
// leave some of them out, never all.
bool titleScreenShown(const Screenshot& s);
// The game-over screen: the table's title and the new row in red on top.
bool gameOverScreenShown(const Screenshot& s);
// Takes screenshots of the window into `path` until one shows what `seen` looks for, or the
// time runs out; `shot` holds the last one taken.
bool waitForScreen(const GameWindow& window, const std::string& path,
                   bool (*seen)(const Screenshot&), std::chrono::milliseconds timeout,
                   Screenshot& shot);
// The hearts at (7, 4.5), (8, 4.5) and (9, 4.5), one per life, counted from the left.
int heartCount(const Screenshot& s);
