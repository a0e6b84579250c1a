#pragma once

#include <filesystem>

// Where the system keeps what the game needs to find. On POSIX systems (posix/paths.cpp, also the
// browser's, whose emulated environment has neither, so both come back empty there):

// The folder of the running executable, or empty where the system does not tell: read from
// /proc/self/exe.
std::filesystem::path executableFolder();
// The player's own folder for the game's data, or empty where the environment names none:
// $XDG_DATA_HOME/vantrel, by default ~/.local/share/vantrel.
// On Windows (windows/paths.cpp) the executable's folder comes from GetModuleFileNameW and the
// data folder is %APPDATA%\Vantrel (the roaming application data).
std::filesystem::path playerDataFolder();
