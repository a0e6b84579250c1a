#pragma once

// Moves into the folder of the executable when the game's "../shaders/" and "../assets/" are
// not reachable from where it was started (a file manager, the repository root). The same on
// every platform; where the system does not tell the executable's folder (platform/paths.h),
// the working folder stays.
void enterGameFolder();
