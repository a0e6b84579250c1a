#pragma once

#include <string>

// Keeps Mesa's GLX library and its software driver loaded until the process ends. GLFW unloads
// them at glfwTerminate, and the leak checker can then no longer tell the driver's own
// allocations from ours: it reports them as coming from an unknown module. Call it before GLFW
// starts; it does nothing on a second call or where the libraries are not there.
void keepGLDriverLoaded();

// The same libraries as an LD_PRELOAD list, for a game process started by a sanitized test
// (preloaded libraries are never unloaded); empty in a build without the leak checker.
std::string glDriverPreload();
