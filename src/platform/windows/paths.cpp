#include "platform/paths.h"

#include <string>

#include <shlobj.h>
#include <windows.h>

namespace fs = std::filesystem;

// The buffer grows until the whole name fits: a game installed deep in a folder tree has a path
// past MAX_PATH.
fs::path executableFolder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return {};
        if (length < name.size()) {
            name.resize(length);
            return fs::path(name).parent_path();
        }
        name.resize(name.size() * 2);
    }
}

fs::path playerDataFolder() {
    PWSTR roaming = nullptr;
    fs::path folder;
    if (SUCCEEDED(
            SHGetKnownFolderPath(FOLDERID_RoamingAppData, KF_FLAG_DEFAULT, nullptr, &roaming)))
        folder = fs::path(roaming) / L"Vantrel";
    CoTaskMemFree(roaming);
    return folder;
}
