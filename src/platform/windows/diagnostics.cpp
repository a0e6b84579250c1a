#include "platform/diagnostics.h"

#include "platform/paths.h"

#include <cstdio>
#include <filesystem>

#include <windows.h>

namespace fs = std::filesystem;

static bool hasOutput(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

// A log of the last run only: a player sends it as it is.
static void logToDataFolder() {
    const fs::path folder = playerDataFolder();
    std::error_code error;
    if (folder.empty() || (fs::create_directories(folder, error), error))
        return;
    const fs::path log = folder / L"vantrel.log";
    if (_wfreopen(log.c_str(), L"w", stdout))
        _wfreopen(log.c_str(), L"a", stderr);
}

void sendDiagnosticsWhereSeen() {
    if (hasOutput(STD_ERROR_HANDLE))
        return;
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        std::freopen("CONOUT$", "w", stdout);
        std::freopen("CONOUT$", "w", stderr);
        return;
    }
    logToDataFolder();
    // Lines as they happen: a game that crashes still leaves what it said.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::setvbuf(stderr, nullptr, _IONBF, 0);
}
