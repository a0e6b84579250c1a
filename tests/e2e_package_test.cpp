// The game as a player gets it: installed into a prefix, unpacked from the archive, or taken out
// of the Debian package, each started from a folder of its own. The installed game runs as an
// ordinary user (65534), whose rights are what keep the shared table from being written.
#include "gameprocess.h"
#include "gamescreens.h"
#include "gamewindow.h"
#include "scratchtree.h"
#include "screenshot.h"
#include "virtualscreen.h"

#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

const char* const fpsTitle = "^Vantrel - \\(FPS: [0-9]+\\)$";
const std::string appId = "io.github.vantrel.Vantrel";
constexpr uid_t player = 65534;
// Another ordinary user, who shares a scratch space with the player.
constexpr uid_t otherUser = 65533;

// Runs a shell command, its output going to the test's log; true when it succeeded.
bool run(const std::string& command) {
    // The flush puts this line into the log before the command, a separate process, writes its own
    // output there.
    std::cout << "$ " << command << std::endl;
    // The result is 0 only when the shell ran and its command ended with status 0; a shell that
    // could not be started gives another value and counts as a failure too.
    return std::system(command.c_str()) == 0;
}

// The single quotes keep spaces and other shell characters in the path from being interpreted; the
// path itself must hold no single quote.
std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

// Runs a shell command as an ordinary user, as `run` does.
bool runAs(uid_t user, const std::string& command) {
    const std::string id = std::to_string(user);
    return run("setpriv --reuid=" + id + " --regid=" + id + " --clear-groups sh -c \"" + command +
               "\"");
}

// The light green of the installed START button's letters.
bool startButtonGreen(glm::ivec3 c) {
    return c.g > 230 && c.r > 120 && c.r < 190 && c.b > 120 && c.b < 190;
}

// The colours of the other user's files: the magenta their shader draws every image in, the
// yellow of their START button.
bool otherUsersColour(glm::ivec3 c) {
    const bool magenta = c.r > 200 && c.g < 80 && c.b > 200;
    const bool yellow = c.r > 200 && c.g > 200 && c.b < 80;
    return magenta || yellow;
}

class Package : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(screen.ready()) << "Xvfb did not start";
        // The installed game runs under another user id, which needs read and search rights on the
        // root to reach the prefix, the launcher and its home.
        ASSERT_EQ(chmod(tree.root().c_str(), 0755), 0);
        for (const fs::path& dir : {home(), elsewhere()}) {
            fs::create_directories(dir);
            // Giving a folder away needs root rights, so the fixture fails here under an ordinary
            // account. chown does not descend, which is why both folders are named in the loop.
            ASSERT_EQ(chown(dir.c_str(), player, player), 0);
        }
    }

    // Deep enough that no shaders/ and assets/ folders stand beside it.
    fs::path elsewhere() const { return tree.root() / "home" / "somewhere"; }
    fs::path home() const { return tree.root() / "home"; }

    // Installs the game with cmake into prefix/ in the scratch tree; returns the prefix.
    fs::path install() {
        const fs::path prefix = tree.root() / "prefix";
        // EXPECT, because ASSERT returns without a value and does not compile in a function that
        // returns one. After a failed install the prefix is still returned, and the callers'
        // checks on its files fail.
        EXPECT_TRUE(run("cmake --install " + quoted(VANTREL_BUILD_DIR) + " --prefix " +
                        quoted(prefix) + " >/dev/null"));
        return prefix;
    }

    // Builds the packages of the given cpack generator into the scratch tree.
    fs::path package(const std::string& generator) {
        const fs::path out = tree.root() / "packages";
        EXPECT_TRUE(run("cpack --config " +
                        quoted(fs::path(VANTREL_BUILD_DIR) / "CPackConfig.cmake") + " -G " +
                        generator + " -B " + quoted(out) + " >/dev/null"));
        // Takes the first regular file directly in the output folder, passing over subfolders. The
        // order of a directory is unspecified, so the callers check the extension of what they
        // get.
        for (const fs::directory_entry& entry : fs::directory_iterator(out))
            if (entry.is_regular_file())
                return entry.path();
        // An empty path has an empty extension, so the callers' extension checks stop the test
        // here as well.
        return {};
    }

    // Starts `binary` from `workDir` (as the player when asked), with the player's home and
    // silent sound, and finds its window.
    void start(const fs::path& binary, bool asPlayer, const fs::path& workDir = {}) {
        std::string launcher = binary.string();
        if (asPlayer) {
            launcher = (tree.root() / "as-player").string();
            ScratchTree::writeFile(launcher, "#!/bin/sh\nexec setpriv --reuid=65534 --regid=65534 "
                                             "--clear-groups " +
                                                 quoted(binary) + "\n");
            ASSERT_EQ(chmod(launcher.c_str(), 0755), 0);
        }
        game = std::make_unique<GameProcess>(
            workDir.empty() ? elsewhere() : workDir,
            std::map<std::string, const char*>{
                {"HOME", home().c_str()}, {"XDG_DATA_HOME", nullptr}, {"VANTREL_AUDIO", "silent"}},
            launcher);
        window = GameWindow::find(game->pid(), fpsTitle, 60000);
        ASSERT_TRUE(window.found()) << game->standardError();
    }

    bool waitForScreen(bool (*seen)(const Screenshot&), std::chrono::seconds timeout) {
        // The leading :: picks the free function; without it the name would find this member.
        return ::waitForScreen(window, (tree.root() / "screen.png").string(), seen, timeout, shot);
    }

    // The ship falls into the walls by itself and loses its three lives; then a name is typed.
    void playAGameAndSubmit(const std::string& keys) {
        ASSERT_TRUE(waitForScreen(titleScreenShown, 60s)) << "the title screen is not drawn";
        // The point is worked out from the picture the wait has just left in shot, so the title
        // screen must have been seen first.
        glm::ivec2 start = shot.toPixel(0.0f, 0.0f);
        window.click(start.x, start.y);
        ASSERT_TRUE(waitForScreen(gameOverScreenShown, 240s)) << "no game-over screen";
        window.key(keys);
        window.key("Return");
        ASSERT_TRUE(waitForScreen(titleScreenShown, 60s)) << "Enter did not return to the title";
    }

    void quit() {
        window.key("Escape");
        // Exit status and complete output can be judged only once the process has ended, so a
        // timeout stops here.
        ASSERT_TRUE(game->waitForExit(60s)) << "still running after Escape";
        EXPECT_EQ(game->exitStatus(), 0) << game->standardError();
        EXPECT_EQ(game->standardOutput().find("Did not find file"), std::string::npos)
            << "the game's files were not found";
    }

    // Members are destroyed in reverse order, so the game goes before the scratch folder and the
    // screen it uses.
    VirtualScreen screen{1920, 1080};
    ScratchTree tree;
    std::unique_ptr<GameProcess> game;
    GameWindow window;
    Screenshot shot{""};
};

TEST_F(Package, InstalledGameKeepsEachPlayersScores) {
    const fs::path prefix = install();
    const fs::path share = prefix / "share";
    EXPECT_TRUE(
        run("desktop-file-validate " + quoted(share / "applications" / (appId + ".desktop"))));
    EXPECT_TRUE(run("appstreamcli validate --no-net " +
                    quoted(share / "metainfo" / (appId + ".metainfo.xml"))));
    for (const char* size : {"48x48", "128x128", "256x256"})
        EXPECT_TRUE(fs::exists(share / "icons/hicolor" / size / "apps" / (appId + ".png"))) << size;
    // Checked before the game runs, and again after it, to tell a table that was shipped from one
    // the game wrote into the shared folder.
    EXPECT_FALSE(fs::exists(share / "vantrel/assets/scores.txt")) << "a player's table shipped";

    ASSERT_NO_FATAL_FAILURE(start(prefix / "bin" / "vantrel", true));
    ASSERT_NO_FATAL_FAILURE(playAGameAndSubmit("j e t"));
    ASSERT_NO_FATAL_FAILURE(quit());

    const std::string table = ScratchTree::readFile(home() / ".local/share/vantrel/scores.txt");
    // Searching backwards from position 0 can match only at the very start, so JET, typed as "j e
    // t", must head the table.
    EXPECT_EQ(table.rfind("JET ", 0), 0u) << table;
    EXPECT_FALSE(fs::exists(share / "vantrel/assets/scores.txt"));
    EXPECT_EQ(game->standardError(), "");
}

// Another user has put shaders/ and assets/ of their own (a shader that draws every image in
// magenta, a yellow START button, a table anyone may write) beside the folder the player starts
// the installed game from. The game draws its own buttons and saves to the player's own table.
TEST_F(Package, InstalledGameKeepsToItsOwnFilesWhateverTheWorkingFolder) {
    const fs::path prefix = install();
    const fs::path theirs = tree.root() / "their-files";
    fs::create_directory(theirs);
    fs::copy(tree.shaders(), theirs / "shaders", fs::copy_options::recursive);
    fs::copy(tree.assets(), theirs / "assets", fs::copy_options::recursive);
    ScratchTree::writeFile(theirs / "shaders/textureShader.shader",
                           "#shader vertex\n#version 150 core\n"
                           "#extension GL_ARB_explicit_attrib_location : require\n"
                           "layout(location = 0) in vec2 position;\nuniform mat4 u_MVP;\n"
                           "void main() { gl_Position = u_MVP * vec4(position, 0.0, 1.0); }\n"
                           "#shader fragment\n#version 150 core\nuniform sampler2D u_Texture;\n"
                           "out vec4 color;\nvoid main() { color = vec4(1.0, 0.0, 1.0, 1.0); }\n");
    const std::vector<unsigned char> yellow = [] {
        std::vector<unsigned char> pixels;
        for (int i = 0; i < 384 * 108; i++)
            pixels.insert(pixels.end(), {255, 255, 0});
        return pixels;
    }();
    ASSERT_TRUE(
        stbi_write_png((theirs / "assets/start.png").c_str(), 384, 108, 3, yellow.data(), 384 * 3));
    // Below the default records, so that the player's new row still comes out on top.
    const std::string theirTable = "EVE -5";
    ScratchTree::writeFile(theirs / "assets/scores.txt", theirTable);

    // A scratch space like /tmp, where the other user's files lie beside the player's work/.
    const fs::path shared = tree.root() / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_TRUE(runAs(otherUser, "cp -R " + quoted(theirs / "shaders") + " " +
                                     quoted(theirs / "assets") + " " + quoted(shared) +
                                     " && chmod 666 " + quoted(shared / "assets/scores.txt")));
    ASSERT_TRUE(runAs(player, "mkdir " + quoted(shared / "work")));

    ASSERT_NO_FATAL_FAILURE(start(prefix / "bin" / "vantrel", true, shared / "work"));
    ASSERT_TRUE(waitForScreen(titleScreenShown, 60s)) << "the title screen is not drawn";
    const int installedGreen = shot.count({0, 0}, {4, 1}, startButtonGreen);
    const int theirColour = shot.count({0, -0.45f}, {6, 1.9f}, otherUsersColour);
    EXPECT_GT(installedGreen, 1000) << "the START button is not the installed one";
    EXPECT_LT(theirColour, 1000) << "the buttons came out in the other user's colours";
    ASSERT_NO_FATAL_FAILURE(playAGameAndSubmit("b o b"));
    ASSERT_NO_FATAL_FAILURE(quit());

    EXPECT_EQ(ScratchTree::readFile(shared / "assets/scores.txt"), theirTable)
        << "the save went to the other user's table";
    const std::string ownTable = ScratchTree::readFile(home() / ".local/share/vantrel/scores.txt");
    EXPECT_EQ(ownTable.rfind("BOB ", 0), 0u) << ownTable;
    EXPECT_EQ(ownTable.find("EVE"), std::string::npos) << ownTable;
    EXPECT_EQ(game->standardError(), "");
}

TEST_F(Package, ManualPageRendersCleanlyAndCoversWhatThePlayerMeets) {
    const fs::path page = install() / "share/man/man6/vantrel.6.gz";
    ASSERT_TRUE(fs::exists(page));
    const std::string source = "gzip -dc " + quoted(page) + " | ";
    // -z suppresses the formatted page and 2>&1 sends the warnings into the pipe, so any text
    // captured here is a complaint.
    EXPECT_EQ(commandOutput(source + "groff -man -ww -z 2>&1"), "") << "groff's warnings";
    // Lines long enough that nothing is hyphenated.
    const std::string text = commandOutput(source + "groff -man -Tutf8 -P-cbou -rLL=1000n");
    for (const char* part :
         {"CONTROLS", "FILES", "ENVIRONMENT", "EXIT STATUS", "DIAGNOSTICS", "XDG_DATA_HOME",
          "$HOME/.local/share/vantrel/scores.txt", "VANTREL_AUDIO", "/usr/games/vantrel",
          "/usr/share/vantrel/assets/scores.txt", "Escape"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
}

TEST_F(Package, ArchiveRunsWhereverItIsUnpacked) {
    const fs::path archive = package("TGZ");
    ASSERT_EQ(archive.extension(), ".gz");
    const fs::path unpacked = tree.root() / "unpacked";
    fs::create_directory(unpacked);
    ASSERT_TRUE(run("tar -xzf " + quoted(archive) + " -C " + quoted(unpacked)));
    // The first entry is taken as the archive's top folder, so its name need not be known here.
    const fs::path top = fs::directory_iterator(unpacked)->path();
    EXPECT_TRUE(fs::exists(top / "share/man/man6/vantrel.6.gz"));

    ASSERT_NO_FATAL_FAILURE(start(top / "bin" / "vantrel", false));
    ASSERT_TRUE(waitForScreen(titleScreenShown, 60s)) << "the title screen is not drawn";
    ASSERT_NO_FATAL_FAILURE(quit());
}

TEST_F(Package, DebianPackageListsItsFilesAndLibraries) {
    const fs::path deb = package("DEB");
    ASSERT_EQ(deb.extension(), ".deb");
    const std::string contents = commandOutput("dpkg-deb -c " + quoted(deb));
    // Each name is searched with a space before it and a newline after it, so a longer path that
    // merely contains it does not count.
    for (const std::string& file : std::vector<std::string>{
             "./usr/games/vantrel", "./usr/share/vantrel/shaders/hexShader.shader",
             "./usr/share/vantrel/assets/characters/img_A.png",
             "./usr/share/vantrel/assets/soundFX/",
             "./usr/share/applications/" + appId + ".desktop",
             "./usr/share/metainfo/" + appId + ".metainfo.xml",
             "./usr/share/icons/hicolor/256x256/apps/" + appId + ".png",
             "./usr/share/doc/vantrel/LICENSE", "./usr/share/doc/vantrel/copyright",
             "./usr/share/doc/vantrel/changelog.gz", "./usr/share/man/man6/vantrel.6.gz"})
        EXPECT_NE(contents.find(" " + file + "\n"), std::string::npos) << file;
    EXPECT_EQ(contents.find(" ./usr/bin/"), std::string::npos)
        << "Debian keeps games in /usr/games";
    // "warning" alone would let errors pass.
    EXPECT_TRUE(run("lintian --fail-on error,warning " + quoted(deb))) << "lintian found faults";
    const std::string depends = commandOutput("dpkg-deb -f " + quoted(deb) + " Depends");
    // These are beginnings of package names: a name that goes on with a version number still
    // matches.
    for (const char* library : {"libglfw3", "libglew", "libopenal1", "libsndfile1", "libc6"})
        EXPECT_NE(depends.find(library), std::string::npos) << library << " in " << depends;

    const fs::path root = tree.root() / "debroot";
    // -x only unpacks the files, without installing the package, so the game must find its files
    // under this root.
    ASSERT_TRUE(run("dpkg -x " + quoted(deb) + " " + quoted(root)));
    ASSERT_NO_FATAL_FAILURE(start(root / "usr/games/vantrel", false));
    ASSERT_TRUE(waitForScreen(titleScreenShown, 60s)) << "the title screen is not drawn";
    ASSERT_NO_FATAL_FAILURE(quit());
}

} // namespace
