/*
 * Builds a private copy of the game's shaders and assets in the temporary folder and removes it
 * again. Construction only fills the tree; enter() then moves the whole process into it, and the
 * destructor undoes both.
 */
#include "scratchtree.h"

#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

// A folder no other test has, for its owner only, as mkdtemp makes one (Windows has no mkdtemp).
static fs::path makeOwnFolder() {
    std::mt19937_64 random(std::random_device{}());
    for (int tries = 0; tries < 100; tries++) {
        std::ostringstream name;
        name << "vantrel-test-" << std::hex << random();
        const fs::path folder = fs::temp_directory_path() / name.str();
        // False means the folder already exists, so it belongs to someone else and another name is
        // drawn.
        if (fs::create_directory(folder)) {
            fs::permissions(folder, fs::perms::owner_all);
            return folder;
        }
    }
    throw std::runtime_error("cannot make a scratch folder");
}

ScratchTree::ScratchTree() {
    rootDir = makeOwnFolder();
    const fs::path source = VANTREL_SOURCE_DIR;
    fs::copy(source / "shaders", shaders(), fs::copy_options::recursive);
    fs::copy(source / "assets", assets(), fs::copy_options::recursive);
    fs::remove(assets() / "scores.txt"); // the player's table never enters a test
    fs::create_directories(runDir());
}

ScratchTree::~ScratchTree() {
    std::error_code error;
    // The working directory must be left before it is deleted, and the error_code overloads keep a
    // failure from throwing out of the destructor.
    if (entered)
        fs::current_path(previousDir, error);
    fs::remove_all(rootDir, error);
}

void ScratchTree::enter() {
    // A second call must not record run/ itself as the folder to return to.
    if (!entered)
        previousDir = fs::current_path();
    fs::current_path(runDir());
    entered = true;
}

void ScratchTree::writeFile(const fs::path& path, const std::string& contents) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << contents;
}

std::string ScratchTree::readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
