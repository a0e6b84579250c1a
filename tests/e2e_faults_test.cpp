#include "gameprocess.h"
#include "gamescreens.h"
#include "gamewindow.h"
#include "scratchtree.h"
#include "screenshot.h"
#include "virtualscreen.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <regex>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* const fpsTitle = "^Vantrel - \\(FPS: [0-9]+\\)$";

// What the test does with the running game before it presses Escape.
enum class Drive {
    watch,        // lets it run
    openTable,    // opens the high-score table from the title and leaves it with a key
    playGameOver, // starts a game, lets the ship fall into the walls, types a name and Enter
};

struct Fault {
    const char* name;
    std::function<void(const ScratchTree&)> breakFiles;
    Drive drive = Drive::watch;
    // The game asks for the silent output; otherwise OpenAL Soft is given only a driver that
    // does not exist, as on a machine without any sound device.
    bool silentOutput = true;
    // Standard error, as a whole.
    const char* errors = "";
    // Lines that standard output must hold.
    std::vector<std::string> printed = {};
    // A shader that did not build makes later GL calls with its program fail.
    bool glErrors = false;
};

void removeFile(const fs::path& path) {
    ASSERT_TRUE(fs::remove(path)) << path;
}

// Replaces one of the game's files; the test's table would not notice a name it does not have.
void overwrite(const fs::path& path, const std::string& contents) {
    ASSERT_TRUE(fs::exists(path)) << path;
    ScratchTree::writeFile(path, contents);
}

void writeScores(const ScratchTree& tree, const std::string& contents) {
    ScratchTree::writeFile(tree.assets() / "scores.txt", contents);
}

void truncateTo(const fs::path& path, size_t bytes) {
    ASSERT_TRUE(fs::exists(path)) << path;
    fs::resize_file(path, bytes);
}

std::string randomBytes(size_t count) {
    std::mt19937 generator(20240601);
    std::string bytes(count, '\0');
    for (char& byte : bytes)
        byte = static_cast<char>(generator() & 0xff);
    return bytes;
}

// The immutable attribute: even root cannot replace, change or remove the file.
bool setImmutable(const fs::path& path, bool on) {
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    close(fd);
    return done;
}

// Makes the score file impossible to replace: immutable where the file system and our rights
// allow it, otherwise read-only together with its folder (which binds every user but root).
void makeScoresReadOnly(const ScratchTree& tree) {
    const fs::path file = tree.assets() / "scores.txt";
    if (setImmutable(file, true))
        return;
    chmod(file.c_str(), 0444);
    chmod(tree.assets().c_str(), 0555);
}

void undoReadOnly(const ScratchTree& tree) {
    setImmutable(tree.assets() / "scores.txt", false);
    chmod(tree.assets().c_str(), 0755);
}

// One line, whatever the reason the system gives.
const char* const writeFailure = "Could not write \\.\\./assets/scores\\.txt: [^\n]+\n";

const Fault faults[] = {
    {"SilentOutputAsked", [](const ScratchTree&) {}},
    {"NoSoundDeviceAtAll", [](const ScratchTree&) {}, Drive::watch, false,
     "No sound device found: the game runs on a silent output\n"},
    {"ShaderFileMissing",
     [](const ScratchTree& t) { removeFile(t.shaders() / "hexShader.shader"); },
     Drive::watch,
     true,
     "",
     {"Did not find file at sln/../shaders/hexShader.shader"},
     true},
    {"QuadShaderFileMissing",
     [](const ScratchTree& t) { removeFile(t.shaders() / "textureShader.shader"); },
     Drive::openTable,
     true,
     "",
     {"Did not find file at sln/../shaders/textureShader.shader"},
     true},
    {"ShaderWithASyntaxError",
     [](const ScratchTree& t) {
         overwrite(
             t.shaders() / "hexShader.shader",
             "#shader vertex\n#version 150 core\nvoid main() { gl_Position = ; }\n"
             "#shader fragment\n#version 150 core\nout vec4 c;\nvoid main() { c = vec4(1); }\n");
     },
     Drive::watch,
     true,
     "",
     {"Failed to compile vertex shader"},
     true},
    {"ImagesMissing",
     [](const ScratchTree& t) {
         removeFile(t.assets() / "start.png");
         removeFile(t.assets() / "characters" / "img_A.png");
         removeFile(t.assets() / "backToHome.png");
     },
     Drive::openTable},
    {"ImagesThatAreNoPNG",
     [](const ScratchTree& t) {
         overwrite(t.assets() / "highscores.png", "this is not a picture\n");
         truncateTo(t.assets() / "start.png", 100);
         overwrite(t.assets() / "characters" / "img_0.png", randomBytes(4096));
     },
     Drive::openTable},
    {"SoundsMissing",
     [](const ScratchTree& t) {
         removeFile(t.assets() / "soundFX" / "startup.wav");
         removeFile(t.assets() / "soundFX" / "highScores.wav");
     },
     Drive::openTable},
    {"SoundsCorrupt",
     [](const ScratchTree& t) {
         truncateTo(t.assets() / "soundFX" / "startup.wav", 60);
         overwrite(t.assets() / "soundFX" / "highScores.wav", randomBytes(100000));
         overwrite(t.assets() / "soundFX" / "gameplay.wav", "");
     },
     Drive::openTable},
    {"ScoresMissing", [](const ScratchTree&) {}, Drive::openTable},
    {"ScoresEmpty", [](const ScratchTree& t) { writeScores(t, ""); }, Drive::openTable},
    {"ScoresAMegabyteOfRandomBytes",
     [](const ScratchTree& t) { writeScores(t, randomBytes(1 << 20)); }, Drive::openTable},
    {"ScoresBeyondTheIntRange",
     [](const ScratchTree& t) {
         writeScores(t, "ABC 5DEF 2147483648GHI -2147483649JKL 99999999999999999999999");
     },
     Drive::openTable},
    {"ScoresReadOnlyAtGameOver",
     [](const ScratchTree& t) {
         writeScores(t, "ABC -5XYZ -7");
         makeScoresReadOnly(t);
     },
     Drive::playGameOver, true, writeFailure},
    {"ScoresAFolderAtGameOver",
     [](const ScratchTree& t) { fs::create_directory(t.assets() / "scores.txt"); },
     Drive::playGameOver, true,
     "Could not read \\.\\./assets/scores\\.txt: not a regular file\n"
     "Could not write \\.\\./assets/scores\\.txt: Is a directory\n"},
};

void PrintTo(const Fault& fault, std::ostream* out) {
    *out << fault.name;
}

int count(const std::string& text, const std::string& word) {
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        n++;
    return n;
}

// The last lines of a long output: a broken shader makes the game report GL errors every frame.
std::string ending(const std::string& text) {
    constexpr size_t shown = 3000;
    return text.size() <= shown ? text : "..." + text.substr(text.size() - shown);
}

// The file's bytes, or a mark for a folder or a missing file.
std::string snapshot(const fs::path& path) {
    if (fs::is_directory(path))
        return "<folder>";
    if (!fs::exists(path))
        return "<missing>";
    return ScratchTree::readFile(path);
}

class GameFaults : public testing::TestWithParam<Fault> {
  protected:
    void SetUp() override { ASSERT_TRUE(screen.ready()) << "Xvfb did not start"; }
    void TearDown() override { undoReadOnly(tree); }

    // Takes screenshots until one shows what is looked for, or the time runs out.
    bool waitForScreen(bool (*seen)(const Screenshot&), std::chrono::seconds timeout) {
        return ::waitForScreen(window, (tree.root() / "screen.png").string(), seen, timeout, shot);
    }

    void clickAt(float guiX, float guiY) {
        glm::ivec2 p = shot.toPixel(guiX, guiY);
        window.click(p.x, p.y);
    }

    void openTable() {
        ASSERT_TRUE(waitForScreen(titleScreenShown, 30s)) << "the title screen is not drawn";
        clickAt(0.0f, -1.0f);
        ASSERT_TRUE(waitForScreen(tableTitleShown, 30s)) << "the high-score table did not open";
        window.key("space");
        ASSERT_TRUE(waitForScreen(titleScreenShown, 30s)) << "the table did not close";
    }

    // The ship falls into the walls by itself and loses its three lives.
    void playToGameOver() {
        ASSERT_TRUE(waitForScreen(titleScreenShown, 30s)) << "the title screen is not drawn";
        clickAt(0.0f, 0.0f);
        ASSERT_TRUE(waitForScreen(gameOverScreenShown, 240s)) << "no game-over screen";
        window.key("j e t");
        window.key("Return");
        ASSERT_TRUE(waitForScreen(titleScreenShown, 30s)) << "Enter did not return to the title";
    }

    // Starts the game and finds its window. A display busy with other tests can refuse a
    // connection for a moment; the game then says so and stops at once, and is started again.
    std::unique_ptr<GameProcess> startGame(const std::map<std::string, const char*>& env) {
        std::unique_ptr<GameProcess> game;
        for (int attempt = 0; attempt < 3; attempt++) {
            game = std::make_unique<GameProcess>(tree.runDir(), env);
            bool ended = false;
            waitUntil(
                [&] {
                    window = GameWindow::find(game->pid(), fpsTitle, 0);
                    ended = !window.found() && game->waitForExit(0ms);
                    return window.found() || ended;
                },
                60s);
            if (!ended || game->standardError() != "GLFW did not initialize correctly\n")
                break;
        }
        return game;
    }

    void drive(Drive how) {
        if (how == Drive::openTable)
            openTable();
        else if (how == Drive::playGameOver)
            playToGameOver();
        else
            std::this_thread::sleep_for(2s);
    }

    VirtualScreen screen{1920, 1080};
    ScratchTree tree;
    GameWindow window;
    Screenshot shot{""};
};

} // namespace

TEST_P(GameFaults, TheGameGoesOnAndExitsCleanlyOnEscape) {
    const Fault& fault = GetParam();
    ASSERT_NO_FATAL_FAILURE(fault.breakFiles(tree));
    const fs::path scores = tree.assets() / "scores.txt";
    const std::string scoresBefore = snapshot(scores);
    if (fault.drive == Drive::playGameOver && access(scores.c_str(), W_OK) == 0 &&
        !fs::is_directory(scores)) {
        GTEST_SKIP() << "this file system lets root write the file whatever its mode";
    }

    const fs::path config = tree.root() / "alsoft.conf";
    ScratchTree::writeFile(config, "[general]\ndrivers = nosuchdriver\n");
    std::map<std::string, const char*> env = {{"VANTREL_AUDIO", "silent"}};
    if (!fault.silentOutput)
        env = {{"VANTREL_AUDIO", nullptr},
               {"ALSOFT_CONF", config.c_str()},
               {"ALSOFT_DRIVERS", nullptr}};
    std::unique_ptr<GameProcess> started = startGame(env);
    ASSERT_TRUE(window.found()) << "no window titled with the frame rate\n"
                                << ending(started->standardOutput()) << started->standardError();
    GameProcess& game = *started;
    ASSERT_NO_FATAL_FAILURE(drive(fault.drive))
        << ending(game.standardOutput()) << game.standardError();

    window.key("Escape");
    ASSERT_TRUE(game.waitForExit(60s)) << "still running after Escape";
    EXPECT_EQ(game.exitStatus(), 0);

    const std::string out = game.standardOutput();
    const std::string errors = game.standardError();
    EXPECT_EQ(count(out, "Deleted shader: "), 3) << "shutdown did not run once\n" << ending(out);
    for (const std::string& line : fault.printed)
        EXPECT_NE(out.find(line + "\n"), std::string::npos) << line;
    EXPECT_TRUE(fault.glErrors || out.find("[OpenGL error]") == std::string::npos) << ending(out);
    EXPECT_TRUE(std::regex_match(errors, std::regex(fault.errors))) << "standard error:\n"
                                                                    << errors;

    // Nothing lost: only a submitted name writes the table, and a failed write leaves it whole.
    EXPECT_EQ(snapshot(scores), scoresBefore);
    EXPECT_FALSE(fs::exists(tree.assets() / "scores.txt.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Each, GameFaults, testing::ValuesIn(faults),
                         [](const testing::TestParamInfo<Fault>& info) {
                             return std::string(info.param.name);
                         });
