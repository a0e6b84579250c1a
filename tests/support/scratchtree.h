#pragma once

#include <filesystem>
#include <string>

// A throw-away copy of the game's shaders/ and assets/ with a run/ folder to work from, so that
// "../shaders/" and "../assets/" resolve and the player's own files are never touched.
class ScratchTree {
  public:
    ScratchTree();
    ~ScratchTree();
    ScratchTree(const ScratchTree&) = delete;
    ScratchTree& operator=(const ScratchTree&) = delete;

    const std::filesystem::path& root() const { return rootDir; }
    std::filesystem::path runDir() const { return rootDir / "run"; }
    std::filesystem::path assets() const { return rootDir / "assets"; }
    std::filesystem::path shaders() const { return rootDir / "shaders"; }

    // Makes run/ the working directory until the tree is destroyed.
    void enter();

    static void writeFile(const std::filesystem::path& path, const std::string& contents);
    static std::string readFile(const std::filesystem::path& path);

  private:
    std::filesystem::path rootDir;
    std::filesystem::path previousDir;
    bool entered = false;
};
