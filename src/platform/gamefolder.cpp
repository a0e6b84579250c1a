#include "platform/gamefolder.h"

#include "platform/paths.h"

#include <filesystem>

namespace fs = std::filesystem;

static bool hasGameFolders(const fs::path& dir) {
    std::error_code error;
    return fs::is_directory(dir / "../shaders", error) &&
           fs::is_directory(dir / "../assets", error);
}

static bool enterWhereGameFoldersAre(const fs::path& dir) {
    std::error_code error;
    if (!hasGameFolders(dir))
        return false;
    fs::current_path(dir, error);
    return true;
}

// An installed game (a package, a prefix, the unpacked archive) has its files under
// share/vantrel beside its binary's folder, and reads and saves only there: the folder it is
// started in may be anyone's, and whoever put shaders/ and assets/ beside it would choose what
// it draws and which table it writes. Otherwise, as in a build tree, the working folder is
// taken when it has the game's files, else the binary's own folder.
void enterGameFolder() {
    const fs::path exeDir = executableFolder();
    if (!exeDir.empty() && enterWhereGameFoldersAre(exeDir / VANTREL_DATA_FROM_BIN / "assets"))
        return;
    if (exeDir.empty() || hasGameFolders("."))
        return;
    enterWhereGameFoldersAre(exeDir);
}
