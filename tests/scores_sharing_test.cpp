// One table shared by many games and players. Every save and read here runs in a child process
// as the unprivileged player, as several games on one machine would; a save told to die at one
// of its steps kills itself there through the stand-ins below.
#include "scenes/scorefile.h"
#include "storage/recordingfile.h"

#include "playerprocess.h"
#include "savesteps.h"
#include "scratchtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string records(const std::string& record, int count) {
    std::string text;
    for (int i = 0; i < count; i++)
        text += record;
    return text;
}

const std::string defaultText = records("AAA 0", scoreTableSize);

// A scratch tree whose folders the player can reach; the table belongs to the player.
class SharedTable : public ::testing::Test {
  protected:
    void SetUp() override {
        tree.enter();
        chmod(tree.root().c_str(), 0755);
        chmod(tree.runDir().c_str(), 0755);
        chown(tree.assets().c_str(), playerId, playerId);
    }

    void TearDown() override { chmod(tree.assets().c_str(), 0755); }

    fs::path table() const { return tree.assets() / "scores.txt"; }

    void writeTable(const std::string& text) {
        ScratchTree::writeFile(table(), text);
        ASSERT_EQ(lchown(table().c_str(), playerId, playerId), 0);
    }

    // Where no file can be made beside the table, saves write it in place.
    void lockFolder() { chmod(tree.assets().c_str(), 0555); }

    PlayerResult save(const ScoreEntry& record) {
        return asPlayer(tree.root(), {}, [&] { return saveScore(record); });
    }

    // The table as the player's game reads it, in the file's text; reads that would hang fail.
    PlayerResult load() {
        return asPlayer(tree.root(), {}, [] {
            alarm(20);
            ScoreTable table;
            loadScores(table);
            std::cout << formatScores(table);
            return true;
        });
    }

    // Starts players that wait at a shared start line until `go`.
    class StartLine {
      public:
        StartLine() { EXPECT_EQ(pipe(ends), 0); }
        ~StartLine() { close(ends[0]); }

        pid_t start(const std::function<bool()>& action) {
            const int waitEnd = ends[0], goEnd = ends[1];
            return startAsPlayer({}, [=] {
                close(goEnd); // the line opens once no one holds this end
                char c;
                (void)!read(waitEnd, &c, 1);
                return action();
            });
        }

        void go() { close(ends[1]); }

      private:
        int ends[2] = {-1, -1};
    };

    ScratchTree tree;
};

int exitCode(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A player's records: names P<player><save>, scores that sort them in that order.
ScoreEntry playerRecord(int player, int n) {
    return {"P" + std::to_string(player) + std::to_string(n), 100 - player * 10 - n};
}

struct RaceCase {
    const char* label;
    bool inPlace;
    useconds_t stagger; // between one player's start and the next
};

const RaceCase raceCases[] = {
    {"all at once", false, 0},
    {"a fraction of a save apart", false, 300},
    {"a save apart", false, 3000},
    {"all at once, in place", true, 0},
    {"a fraction of a save apart, in place", true, 300},
};

constexpr int players = 4;
constexpr int savesEach = 5;

class Racing : public SharedTable, public ::testing::WithParamInterface<RaceCase> {};

// Every record of every player ends in the table, however their saves overlap.
TEST_P(Racing, EverySaveKeepsItsRecord) {
    const RaceCase& c = GetParam();
    writeTable(defaultText);
    if (c.inPlace)
        lockFolder();
    StartLine line;
    std::vector<pid_t> started;
    for (int p = 0; p < players; p++)
        started.push_back(line.start([p, stagger = c.stagger] {
            usleep(stagger * static_cast<useconds_t>(p));
            bool all = true;
            for (int n = 0; n < savesEach; n++)
                all = saveScore(playerRecord(p, n)) && all;
            return all;
        }));
    line.go();
    for (pid_t child : started)
        EXPECT_EQ(exitCode(child), 0);

    ScoreTable expected;
    for (int p = 0; p < players; p++)
        for (int n = 0; n < savesEach; n++)
            expected[p * savesEach + n] = playerRecord(p, n);
    EXPECT_EQ(ScratchTree::readFile(table()), formatScores(expected));
    std::vector<std::string> stray;
    for (const fs::directory_entry& entry : fs::directory_iterator(tree.assets()))
        if (entry.path().filename().string().rfind("scores.txt.", 0) == 0)
            stray.push_back(entry.path().filename());
    EXPECT_TRUE(stray.empty()) << stray.front();
}

// A recording that tells which record it was saved with: its end is the record's score.
std::string gameScoring(int score) {
    Recording game;
    game.mazeSeconds = {1767225600u};
    game.addStep({false, false, true});
    game.finalScore = score;
    return RecordingFile::write(game);
}

// Players racing to save records with their games: each record ends in the table with its own
// game beside it, and nothing else stays in the games' folder.
TEST_F(SharedTable, RacingSavesKeepEachRecordsGame) {
    writeTable(defaultText);
    StartLine line;
    std::vector<pid_t> started;
    for (int p = 0; p < players; p++)
        started.push_back(line.start([p] {
            bool all = true;
            for (int n = 0; n < savesEach; n++) {
                const ScoreEntry record = playerRecord(p, n);
                all = saveScore(record, gameScoring(record.score)) && all;
            }
            return all;
        }));
    line.go();
    for (pid_t child : started)
        EXPECT_EQ(exitCode(child), 0);

    ScoreTable table;
    loadScores(table);
    const auto games = keptGamesOf(table);
    for (int row = 0; row < scoreTableSize; row++) {
        Recording game;
        ASSERT_FALSE(games[row].empty()) << "row " << row << " kept no game";
        ASSERT_EQ(loadGame(games[row], game), "") << games[row];
        EXPECT_EQ(game.finalScore, table[row].score) << "row " << row;
    }
    const fs::path folder = tree.assets() / "scores.txt.games";
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
              scoreTableSize);
}

// A case's label as a test name.
std::string testName(std::string label) {
    std::replace_if(
        label.begin(), label.end(), [](char ch) { return !isalnum(ch); }, '_');
    return label;
}

INSTANTIATE_TEST_SUITE_P(Each, Racing, testing::ValuesIn(raceCases),
                         [](const testing::TestParamInfo<RaceCase>& info) {
                             return testName(info.param.label);
                         });

struct KillCase {
    const char* label;
    const char* step;
    int call;
    bool inPlace;
    bool recordIn; // whether the killed save's record is in the table it leaves
};

const KillCase killCases[] = {
    {"waiting for the lock", "flock", 1, false, false},
    {"with its own file written", "fsync", 1, false, false},
    {"before the swap", "rename", 1, false, false},
    {"in place, written but not flushed", "fsync", 1, true, true},
    {"in place, flushed but not cut to length", "ftruncate", 1, true, true},
};

struct KillTiming {
    KillCase kill;
    useconds_t otherStartsAfter; // the other player's save, racing the killed one
};

std::vector<KillTiming> killTimings() {
    std::vector<KillTiming> timings;
    for (const KillCase& kill : killCases)
        for (useconds_t after : {0u, 2000u})
            timings.push_back({kill, after});
    return timings;
}

void PrintTo(const KillTiming& timing, std::ostream* out) {
    *out << timing.kill.label << ", the other save " << timing.otherStartsAfter << " us after";
}

void PrintTo(const RaceCase& c, std::ostream* out) {
    *out << c.label;
}

class Killed : public SharedTable, public ::testing::WithParamInterface<KillTiming> {};

// Each record beats the table's rows and has a shorter name than its last row, so the table a
// save writes is shorter than the one it replaces: written in place, a tail is left until cut.
const std::string oldTable = records("OLD 5", 18) + records("LONGNAMEABCDE 1", 2);

// Two players save at once and one is killed at a step of its save: the table it leaves reads
// as a whole table holding every record saved to the end, and the next save makes it whole.
TEST_P(Killed, EachStepLeavesATableThatReadsWhole) {
    const KillCase& c = GetParam().kill;
    writeTable(oldTable);
    if (c.inPlace)
        lockFolder();
    const ScoreEntry killedRecord{"AAX", 9}, otherRecord{"BBX", 8}, nextRecord{"CCX", 7};
    StartLine line;
    pid_t killed = line.start([&] {
        dieAt = c.step;
        dieAtCall = c.call;
        return saveScore(killedRecord);
    });
    pid_t other = line.start([&, after = GetParam().otherStartsAfter] {
        usleep(after);
        return saveScore(otherRecord);
    });
    line.go();
    EXPECT_EQ(exitCode(killed), 128 + SIGKILL) << "the save did not reach its step";
    EXPECT_EQ(exitCode(other), 0);

    ScoreTable expected;
    expected.fill({"OLD", 5});
    expected[18] = expected[19] = {"LONGNAMEABCDE", 1};
    if (c.recordIn)
        placeScore(expected, killedRecord);
    placeScore(expected, otherRecord);
    EXPECT_EQ(load().output, formatScores(expected));

    EXPECT_TRUE(save(nextRecord).done);
    placeScore(expected, nextRecord);
    EXPECT_EQ(ScratchTree::readFile(table()), formatScores(expected));
}

INSTANTIATE_TEST_SUITE_P(Each, Killed, testing::ValuesIn(killTimings()),
                         [](const testing::TestParamInfo<KillTiming>& info) {
                             return testName(std::string(info.param.kill.label) + "_" +
                                             std::to_string(info.param.otherStartsAfter));
                         });

// A save in place killed after its write and before its cut leaves the rest of a longer old
// table after the new one. Where that rest begins with digits, they must not run into the last
// score: the table reads as the new one, every score as it was saved.
TEST_F(SharedTable, AnInPlaceSaveKilledBeforeItsCutChangesNoScore) {
    const std::string longer = records("OLD 5", scoreTableSize - 1) + "L -100000000";
    writeTable(longer);
    lockFolder();
    const ScoreEntry record{"NEW", 9};
    ScoreTable expected;
    expected.fill({"OLD", 5});
    expected[scoreTableSize - 1] = {"L", -100000000};
    placeScore(expected, record);
    const std::string saved = formatScores(expected);
    ASSERT_LT(saved.size(), longer.size());
    ASSERT_TRUE(std::isdigit(static_cast<unsigned char>(longer[saved.size()])));

    pid_t killed = startAsPlayer({}, [&] {
        dieAt = "ftruncate";
        dieAtCall = 1;
        return saveScore(record);
    });
    EXPECT_EQ(exitCode(killed), 128 + SIGKILL) << "the save did not reach its cut";
    EXPECT_EQ(fs::file_size(table()), longer.size());
    EXPECT_EQ(load().output, saved);
}

void makeSocket(const fs::path& path) {
    int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.string().size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, path.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
}

struct OddTableCase {
    const char* label;
    void (*make)(const fs::path& table);
    fs::file_type type;    // what stays at the table's name
    const char* readError; // the cause in the line the read prints ("": no line)
    const char* saveError; // the cause in the line the save prints ("": it saves)
};

const OddTableCase oddTables[] = {
    {"a folder", [](const fs::path& t) { fs::create_directory(t); }, fs::file_type::directory,
     "not a regular file", "Is a directory"},
    {"a named pipe", [](const fs::path& t) { ASSERT_EQ(mkfifo(t.c_str(), 0666), 0); },
     fs::file_type::fifo, "not a regular file", "not a regular file"},
    {"a socket", makeSocket, fs::file_type::socket, "No such device or address",
     "No such device or address"},
    {"a link to /dev/zero", [](const fs::path& t) { fs::create_symlink("/dev/zero", t); },
     fs::file_type::symlink, "not a regular file", "/dev/zero: not a regular file"},
    {"a link loop",
     [](const fs::path& t) {
         fs::create_symlink("loop", t);
         fs::create_symlink("scores.txt", t.parent_path() / "loop");
     },
     fs::file_type::symlink, "Too many levels of symbolic links",
     "Too many levels of symbolic links"},
    {"a link into a missing folder",
     [](const fs::path& t) { fs::create_symlink("missing/table", t); }, fs::file_type::symlink, "",
     "../assets/missing/table: No such file or directory"},
};

void PrintTo(const OddTableCase& c, std::ostream* out) {
    *out << c.label;
}

class OddTables : public SharedTable, public ::testing::WithParamInterface<OddTableCase> {};

// Nothing but a regular file is read or written: anything else gives the default table, one
// line that says why, and no save; whatever is at the table's name stays there.
TEST_P(OddTables, GiveTheDefaultsAndALineNeverAHang) {
    const OddTableCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(c.make(table()));
    chmod(table().c_str(), 0666);

    PlayerResult read = load();
    EXPECT_EQ(read.output, defaultText);
    EXPECT_EQ(read.errors,
              *c.readError == '\0'
                  ? std::string()
                  : std::string("Could not read ../assets/scores.txt: ") + c.readError + "\n");
    PlayerResult saved = save({"NEW", 9});
    EXPECT_FALSE(saved.done);
    EXPECT_EQ(saved.errors,
              std::string("Could not write ../assets/scores.txt: ") + c.saveError + "\n");
    EXPECT_EQ(fs::symlink_status(table()).type(), c.type);
}

INSTANTIATE_TEST_SUITE_P(Each, OddTables, testing::ValuesIn(oddTables),
                         [](const testing::TestParamInfo<OddTableCase>& info) {
                             return testName(info.param.label);
                         });

// A game that stops while it holds the lock (here the test itself) holds up a save only for a
// few seconds: then the save gives up with a line that says why, the table untouched.
TEST_F(SharedTable, ALockHeldForTooLongFailsTheSave) {
    writeTable(oldTable);
    int holder = open(table().c_str(), O_RDONLY);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    PlayerResult saved = save({"NEW", 9});
    close(holder);
    EXPECT_FALSE(saved.done);
    EXPECT_EQ(saved.errors, "Could not write ../assets/scores.txt: another game keeps it locked\n");
    EXPECT_EQ(ScratchTree::readFile(table()), oldTable);
}

// Gigabytes of nothing read as a damaged table at once; only what the reader reads is kept.
TEST_F(SharedTable, AHugeSparseFileIsReadAndKeptOnlyInPart) {
    writeTable("");
    fs::resize_file(table(), std::uintmax_t{8} << 30);
    PlayerResult read = load();
    EXPECT_EQ(read.output, defaultText);
    EXPECT_EQ(read.errors, "");

    PlayerResult saved = save({"NEW", 9});
    EXPECT_TRUE(saved.done) << saved.errors;
    EXPECT_EQ(ScratchTree::readFile(table()), "NEW 9" + records("AAA 0", scoreTableSize - 1));
    EXPECT_EQ(fs::file_size(tree.assets() / "scores.txt.bad"), largestScoreFile);
}

// Links planted beside the table by another user, at the names a save makes files under, are
// neither followed nor removed: the file they point at keeps its text and its mode.
TEST_F(SharedTable, PlantedLinksBesideTheTableAreLeftAlone) {
    const fs::path victim = tree.root() / "profile";
    ScratchTree::writeFile(victim, "PRIVATE\n");
    ASSERT_EQ(chown(victim.c_str(), playerId, playerId), 0);
    ASSERT_EQ(chmod(victim.c_str(), 0600), 0);
    const std::string damaged = "ABC 50XYZ";
    writeTable(damaged);
    const fs::path bad = tree.assets() / "scores.txt.bad";
    fs::create_symlink(victim, bad);
    const std::vector<fs::path> planted = {tree.assets() / "scores.txt.tmp",
                                           tree.assets() / "scores.txt.bad.tmp"};
    for (const fs::path& link : planted)
        fs::create_symlink(victim, link);

    PlayerResult saved = save({"NEW", 9});
    EXPECT_TRUE(saved.done) << saved.errors;
    EXPECT_EQ(saved.errors, "../assets/scores.txt does not read as a score table; kept it as "
                            "../assets/scores.txt.bad\n");
    EXPECT_EQ(ScratchTree::readFile(victim), "PRIVATE\n");
    EXPECT_EQ(fs::status(victim).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(fs::symlink_status(bad).type(), fs::file_type::regular);
    EXPECT_EQ(ScratchTree::readFile(bad), damaged);
    for (const fs::path& link : planted)
        EXPECT_TRUE(fs::is_symlink(link)) << link;
    EXPECT_EQ(ScratchTree::readFile(table()), "ABC 50NEW 9" + records("AAA 0", 18));
}

} // namespace
