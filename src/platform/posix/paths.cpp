/*
 * Derives folders from the process's own link under /proc and from the environment; an empty path
 * means none was found.
 */
#include "platform/paths.h"

#include <cstdlib>

namespace fs = std::filesystem;

fs::path executableFolder() {
    std::error_code error;
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : exe.parent_path();
}

fs::path playerDataFolder() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    // Unset, empty and relative values are all passed over: with XDG_DATA_HOME=data, HOME decides.
    if (dataHome && dataHome[0] == '/')
        return fs::path(dataHome) / "vantrel";
    if (home && home[0] == '/')
        return fs::path(home) / ".local" / "share" / "vantrel";
    return {};
}
