#pragma once

#include <functional>
#include <thread>

struct GLFWwindow;

// The few things the desktop and the browser do differently. The desktop's definitions are in
// src/app/platform.cpp; the browser build takes src/web/platform.cpp instead, where each
// function's browser behaviour is said below.

// After the window and its callbacks exist: whatever else the platform tells the game about
// (the browser's page size, focus and visibility).
void startPlatform(GLFWwindow* window);
// Runs frames until the window closes; the browser instead calls the frame once per display
// frame and this never returns.
void runFrameLoop();
// Makes a score table just written last beyond the process: nothing to do on the desktop, where
// the file is on disk once written; the browser copies the player's folder to IndexedDB.
void keepSavedScores();
// Runs `work` on a thread of its own; where there are no threads (the browser), runs it now and
// returns a thread that is not joinable.
std::thread startWork(std::function<void()> work);
