// Saving the table as an ordinary player would: root writes whatever the modes say, so each save
// runs in a child process under the unprivileged user and group 65534.
#include "scenes/scorefile.h"

#include "scratchtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t player = 65534;

struct SaveResult {
    bool saved = false;
    std::string errors;
};

// Saves `table` from the scratch tree's run/ folder as the player, with a umask of 022.
SaveResult saveAsPlayer(const ScratchTree& tree, const ScoreTable& table) {
    const fs::path errorsFile = tree.root() / "errors.txt";
    int errorsFd = open(errorsFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    pid_t child = fork();
    if (child == 0) {
        dup2(errorsFd, STDERR_FILENO);
        umask(022);
        if (setgroups(0, nullptr) != 0 || setgid(player) != 0 || setuid(player) != 0)
            _exit(2);
        _exit(saveScores(table) ? 0 : 1);
    }
    close(errorsFd);
    int status = 0;
    waitpid(child, &status, 0);
    SaveResult result;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 2) << "could not become the player";
    result.saved = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    result.errors = ScratchTree::readFile(errorsFile);
    return result;
}

void setOwnerAndMode(const fs::path& path, uid_t owner, mode_t mode) {
    ASSERT_EQ(lchown(path.c_str(), owner, owner), 0) << path;
    ASSERT_EQ(chmod(path.c_str(), mode), 0) << path;
}

struct stat statOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
    return st;
}

const std::string oldTable = "OLD 5AAA 0";
const ScoreTable newTable = [] {
    ScoreTable table;
    table[0] = {"NEW", 9};
    return table;
}();
const std::string newText = [] {
    std::string text = "NEW 9";
    for (int i = 1; i < scoreTableSize; i++)
        text += "AAA 0";
    return text;
}();

struct RightsCase {
    const char* label;
    mode_t fileMode; // 0: there is no file
    uid_t fileOwner;
    mode_t folderMode; // of the folder holding the file, owned by the player
    bool throughLink;  // scores.txt is a link to the file in a folder of its own
    bool saved;
};

void PrintTo(const RightsCase& c, std::ostream* out) {
    *out << c.label;
}

constexpr uid_t root = 0;

const RightsCase rightsCases[] = {
    {"writable file in a read-only folder", 0644, player, 0555, false, true},
    {"read-only file in a writable folder", 0444, player, 0755, false, false},
    {"missing file in a writable folder", 0, player, 0755, false, true},
    {"missing file in a read-only folder", 0, player, 0555, false, false},
    {"private file keeps its mode", 0600, player, 0755, false, true},
    {"group-writable file keeps its mode", 0664, player, 0755, false, true},
    {"someone else's shared file keeps its owner", 0666, root, 0755, false, true},
    {"someone else's private file", 0644, root, 0755, false, false},
    {"link to a writable file", 0640, player, 0755, true, true},
    {"link to a writable file in a read-only folder", 0644, player, 0555, true, true},
    {"link to a read-only file", 0444, player, 0755, true, false},
    {"link to a missing file", 0, player, 0755, true, true},
};

class ScoreFileRights : public ::testing::TestWithParam<RightsCase> {
  protected:
    void SetUp() override {
        tree.enter();
        ASSERT_EQ(chmod(tree.root().c_str(), 0755), 0);
        ASSERT_EQ(chmod(tree.runDir().c_str(), 0755), 0);
        fs::create_directory(tree.root() / "elsewhere");
    }

    fs::path link() const { return tree.assets() / "scores.txt"; }
    fs::path file() const {
        return GetParam().throughLink ? tree.root() / "elsewhere" / "table" : link();
    }

    // Everything beside the file that a save could have left.
    std::vector<std::string> strayFiles() const {
        std::vector<std::string> stray;
        for (const fs::path& folder : {tree.assets(), tree.root() / "elsewhere"})
            for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
                std::string name = entry.path().filename().string();
                if (name.find(".tmp") != std::string::npos)
                    stray.push_back(name);
            }
        return stray;
    }

    ScratchTree tree;
};

TEST_P(ScoreFileRights, SavesExactlyWhereTheFileCanBeWritten) {
    const RightsCase& c = GetParam();
    if (c.fileMode != 0) {
        ScratchTree::writeFile(file(), oldTable);
        setOwnerAndMode(file(), c.fileOwner, c.fileMode);
    }
    if (c.throughLink) {
        fs::create_symlink("../elsewhere/table", link());
        setOwnerAndMode(file().parent_path(), player, c.folderMode);
    }
    setOwnerAndMode(tree.assets(), player, c.folderMode);
    struct stat before {};
    if (c.fileMode != 0)
        before = statOf(file());

    SaveResult result = saveAsPlayer(tree, newTable);

    setOwnerAndMode(tree.assets(), player, 0755);
    setOwnerAndMode(file().parent_path(), player, 0755);
    EXPECT_EQ(result.saved, c.saved) << result.errors;
    if (c.saved) {
        EXPECT_EQ(result.errors, "");
        EXPECT_EQ(ScratchTree::readFile(file()), newText);
    } else {
        EXPECT_EQ(std::count(result.errors.begin(), result.errors.end(), '\n'), 1);
        EXPECT_EQ(result.errors.rfind("Could not write ../assets/scores.txt: ", 0), 0u)
            << result.errors;
        EXPECT_EQ(fs::exists(file()), c.fileMode != 0);
        if (c.fileMode != 0) {
            EXPECT_EQ(ScratchTree::readFile(file()), oldTable);
        }
    }
    EXPECT_EQ(fs::is_symlink(link()), c.throughLink);
    if (fs::exists(file())) {
        struct stat after = statOf(file());
        EXPECT_TRUE(S_ISREG(after.st_mode));
        EXPECT_EQ(after.st_mode & 07777, c.fileMode != 0 ? c.fileMode : 0644u);
        EXPECT_EQ(after.st_uid, c.fileMode != 0 ? before.st_uid : player);
        EXPECT_EQ(after.st_gid, c.fileMode != 0 ? before.st_gid : player);
    }
    EXPECT_TRUE(strayFiles().empty());
}

INSTANTIATE_TEST_SUITE_P(Each, ScoreFileRights, testing::ValuesIn(rightsCases),
                         [](const testing::TestParamInfo<RightsCase>& info) {
                             std::string name = info.param.label;
                             std::replace_if(
                                 name.begin(), name.end(), [](char c) { return !isalnum(c); }, '_');
                             return name;
                         });

} // namespace
