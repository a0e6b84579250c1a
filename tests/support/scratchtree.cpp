/*
 * Builds a temporary folder with copies of the shaders and assets, and removes it again with the
 * object. enter moves the whole process into the run folder, and the destructor moves it back
 * before deleting.
 */
#include "scratchtree.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

ScratchTree::ScratchTree() {
    std::string pattern = (fs::temp_directory_path() / "vantrel-test-XXXXXX").string();
    // mkdtemp replaces the X letters in place, so the string then holds the real folder name.
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a scratch folder");
    rootDir = pattern;
    const fs::path source = VANTREL_SOURCE_DIR;
    fs::copy(source / "shaders", shaders(), fs::copy_options::recursive);
    fs::copy(source / "assets", assets(), fs::copy_options::recursive);
    fs::remove(assets() / "scores.txt"); // the player's table never enters a test
    fs::create_directories(runDir());
}

ScratchTree::~ScratchTree() {
    std::error_code error;
    // Leaves the folder before it is deleted; the error codes keep the destructor from throwing.
    if (entered)
        fs::current_path(previousDir, error);
    fs::remove_all(rootDir, error);
}

void ScratchTree::enter() {
    // Only the first call notes the old folder; a second would note run/ itself, which is about to
    // be deleted.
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
