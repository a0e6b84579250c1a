#pragma once

#include <functional>
#include <string>
#include <thread>

struct GLFWwindow;
struct ScoreEntry;

// The few things the desktop and the browser do differently. The desktop's definitions are in
// desktop/frameloop.cpp (Linux and Windows alike) and posix/platform.cpp, the browser's in
// web/platform.cpp; each function's browser behaviour is said below. Windows' startWork
// (windows/platform.cpp) does as the desktop's, its work's thread at a priority below normal.

// After the window and its callbacks exist: whatever else the platform tells the game about
// (the browser's page size, focus and visibility).
void startPlatform(GLFWwindow* window);
// Runs frames until the window closes; the browser instead calls the frame once per display
// frame and this never returns.
void runFrameLoop();
// Makes a record that saveScore has just placed in the table last beyond the process, and safe
// from other games saving at the same moment: nothing to do on the desktop, whose save has done
// both when it returns; the browser's page places the record again, under a lock all its tabs
// take, in the table its storage holds by then, with `game`, the record's recording, if any.
void keepSavedScores(const ScoreEntry& saved, const std::string& game);
// Runs `work` on a thread of its own; where there are no threads (the browser), runs it now and
// returns a thread that is not joinable.
std::thread startWork(std::function<void()> work);
