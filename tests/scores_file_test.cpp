/*
 * Checks the high score file: how its text is read into a table, how a save places a record and
 * writes the table back, and what remains when a save can't finish. The tests write a file in a
 * scratch tree, call loadScores or saveScore, and compare the table, the exact bytes or the line
 * on standard error. A save reads the file afresh, so its result depends on what the disk holds at
 * that moment and not on a table loaded earlier. Tables of cases share one tree, and each round
 * clears or overwrites what the last one left.
 */
#include "scenes/scorefile.h"

#include "scratchtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A table whose first rows are `rows` and whose other rows are the default record.
ScoreTable tableOf(const std::vector<ScoreEntry>& rows) {
    // The copy has no bounds check, so rows may hold at most scoreTableSize entries. They are not
    // sorted here: give them in the order the test expects.
    ScoreTable table;
    std::copy(rows.begin(), rows.end(), table.begin());
    return table;
}

// Nothing stands between records, because a score ends at the first character that can't belong to
// it: two defaults read AAA 0AAA 0.
std::string defaultRecords(int count) {
    std::string records;
    for (int i = 0; i < count; i++)
        records += "AAA 0";
    return records;
}

void expectTable(const ScoreTable& actual, const ScoreTable& expected) {
    for (int i = 0; i < scoreTableSize; i++) {
        EXPECT_EQ(actual[i].name, expected[i].name) << "row " << i;
        EXPECT_EQ(actual[i].score, expected[i].score) << "row " << i;
    }
}

// Only a row above a higher one counts as out of order; equal neighbours pass.
bool sortedHighestFirst(const ScoreTable& table) {
    return std::is_sorted(table.begin(), table.end(), [](const ScoreEntry& a, const ScoreEntry& b) {
        return a.score > b.score;
    });
}

class ScoreFileTest : public ::testing::Test {
  protected:
    // The game names the table by a path relative to the working folder, ../assets/scores.txt, so
    // the test has to stand inside its own tree before it loads or saves.
    void SetUp() override { tree.enter(); }

    fs::path scoreFile() const { return tree.assets() / "scores.txt"; }
    void writeScores(const std::string& contents) { ScratchTree::writeFile(scoreFile(), contents); }
    std::string readScores() const { return ScratchTree::readFile(scoreFile()); }

    ScoreTable load() {
        ScoreTable table = tableOf({{"ZZZ", 999}}); // stale rows must not survive a load
        loadScores(table);
        return table;
    }

    // Anything left in the folder besides the files that were there before the save.
    std::vector<std::string> strayFiles() const {
        // Only names that begin with scores are reported, such as scores.txt.bad, so other files
        // in the folder go unnoticed. A search from the end that may start no later than 0 can
        // match only at the front, which makes rfind a test for a prefix.
        std::vector<std::string> stray;
        for (const fs::directory_entry& entry : fs::directory_iterator(tree.assets())) {
            std::string name = entry.path().filename().string();
            if (name != "scores.txt" && name != "characters" && name != "soundFX" &&
                name.rfind("scores", 0) == 0)
                stray.push_back(name);
        }
        return stray;
    }

    // Saves a record expected to fail: one line on standard error naming the file.
    void expectFailedSave(const ScoreEntry& record) {
        // The capture ends before the first check, so that a failed check prints to the real
        // standard error and not into the text under test.
        testing::internal::CaptureStderr();
        bool saved = saveScore(record);
        std::string errors = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(saved);
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find("Could not write ../assets/scores.txt"), std::string::npos) << errors;
        EXPECT_EQ(errors.back(), '\n');
    }

    ScratchTree tree;
};

constexpr int intMax = std::numeric_limits<int>::max();
constexpr int intMin = std::numeric_limits<int>::min();

// `table` with its last row replaced, where a negative score sorts to.
ScoreTable withLastRow(ScoreTable table, const ScoreEntry& last) {
    // The table came by value, so the caller's own stays as it was.
    table[scoreTableSize - 1] = last;
    return table;
}

struct ReadCase {
    const char* label;
    std::string contents;
    ScoreTable expected;
};

// A name runs up to white space and a score up to the first character that is no digit, so ABC
// 50XYZ 90 is two records. The reader stops at the first thing it can't take and keeps the records
// before it, which is why DEF 70 is lost after a score out of range. Sorting keeps file order
// among equals: B 5, C 5, A 5, D 7 becomes D, B, C, A. A name may have 13 characters; the
// fourteenth stops the reading.
std::vector<ReadCase> readCases() {
    return {
        {"empty file", "", ScoreTable{}},
        {"only white space", " \n\t\r\n  ", ScoreTable{}},
        {"sorted highest first", "ABC 50XYZ 90", tableOf({{"XYZ", 90}, {"ABC", 50}})},
        {"equal scores keep file order", "ABC 0XYZ 0",
         tableOf({{"ABC", 0}, {"XYZ", 0}, {"AAA", 0}})},
        {"equal scores among others", "B 5C 5A 5D 7",
         tableOf({{"D", 7}, {"B", 5}, {"C", 5}, {"A", 5}})},
        {"negative below defaults", "NEG -5", withLastRow(ScoreTable{}, {"NEG", -5})},
        {"records on separate lines", "ABC 50\nXYZ 90\n", tableOf({{"XYZ", 90}, {"ABC", 50}})},
        {"tabs and runs of spaces", "\t ABC\t\t50 \r\n  XYZ   90  ",
         tableOf({{"XYZ", 90}, {"ABC", 50}})},
        {"int range limits", "MAX 2147483647MIN -2147483648",
         withLastRow(tableOf({{"MAX", intMax}}), {"MIN", intMin})},
        {"name without a score dropped", "ABC 50XYZ", tableOf({{"ABC", 50}, {"AAA", 0}})},
        {"score beyond int range stops", "ABC 50XYZ 2147483648DEF 70",
         tableOf({{"ABC", 50}, {"AAA", 0}})},
        {"score below int range stops", "ABC 50XYZ -2147483649DEF 70",
         tableOf({{"ABC", 50}, {"AAA", 0}})},
        {"huge number stops", "ABC 50XYZ 99999999999999999999999999DEF 70",
         tableOf({{"ABC", 50}, {"AAA", 0}})},
        {"letters where the score should be", "ABC 50XYZ abcDEF 70",
         tableOf({{"ABC", 50}, {"AAA", 0}})},
        {"lone sign", "ABC 50XYZ -", tableOf({{"ABC", 50}, {"AAA", 0}})},
        {"nul bytes stay in the name", std::string("A\0C 30", 6),
         tableOf({{std::string("A\0C", 3), 30}})},
        {"a name as long as a row allows", "ABCDEFGHIJKLM 7", tableOf({{"ABCDEFGHIJKLM", 7}})},
        {"a longer name stops", "ABC 8ABCDEFGHIJKLMN 7", tableOf({{"ABC", 8}})},
        {"very long name", std::string(100000, 'Q') + " 7", ScoreTable{}},
        {"records past the size limit", "ABC 8" + std::string(largestScoreFile, ' ') + "XYZ 9",
         tableOf({{"ABC", 8}})},
    };
}

TEST_F(ScoreFileTest, MissingFileGivesDefaults) {
    expectTable(load(), ScoreTable{});
}

TEST_F(ScoreFileTest, ReadsAndSortsTables) {
    for (const ReadCase& c : readCases()) {
        SCOPED_TRACE(c.label);
        writeScores(c.contents);
        expectTable(load(), c.expected);
    }
}

TEST_F(ScoreFileTest, StopsAfterTwentyRecords) {
    std::string contents;
    // Scores rise through the file, so the best five come last. The table must hold the first
    // twenty records, with R20 and 200 on top, and not the best twenty of all 25.
    for (int i = 1; i <= 25; i++)
        contents += "R" + std::to_string(i) + " " + std::to_string(i * 10) + "\n";
    writeScores(contents);
    ScoreTable table = load();
    for (int i = 0; i < scoreTableSize; i++) {
        EXPECT_EQ(table[i].name, "R" + std::to_string(20 - i));
        EXPECT_EQ(table[i].score, (20 - i) * 10);
    }
}

TEST_F(ScoreFileTest, BinaryJunkGivesAValidTable) {
    // The seed is fixed so that a failing round can be run again with the same bytes.
    std::mt19937 random(1234);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 20; round++) {
        // Sizes go from 20000 to 39000 bytes. What the junk reads as is not foretold; the test
        // asks only that the load comes back with a sorted table.
        std::string junk(20000 + round * 1000, '\0');
        for (char& c : junk)
            c = static_cast<char>(byte(random));
        // Short digit runs between junk give the reader something to take now and then.
        junk.replace(junk.size() / 2, 6, " 12 34");
        writeScores(junk);
        ScoreTable table = load();
        EXPECT_TRUE(sortedHighestFirst(table)) << "round " << round;
    }
}

std::string repeated(const std::string& record, int count) {
    std::string records;
    for (int i = 0; i < count; i++)
        records += record;
    return records;
}

// An empty before means that no file exists when the save starts, not that an empty one does.
struct SaveCase {
    const char* label;
    std::string before; // the file as the save finds it
    ScoreEntry record;
    std::string after;
};

// A new record goes above the rows it equals, unlike rows read from a file, which keep their
// order. The 20 rows are written without separators, except that a name beginning with a digit
// gets a space in front: 90 followed by 1AB would read back as 901. The name -5 needs none, since
// a minus sign ends the number before it, and neither does a first row.
const SaveCase saveCases[] = {
    {"into a missing table", "", {"ABC", 170}, "ABC 170" + defaultRecords(19)},
    {"above the rows it beats",
     "ABC 50XYZ 90",
     {"MID", 70},
     "XYZ 90MID 70ABC 50" + defaultRecords(17)},
    {"above an equal score", "ABC 50", {"NEW", 50}, "NEW 50ABC 50" + defaultRecords(18)},
    {"the last row falls out",
     repeated("TOP 9", 19) + "END 2",
     {"NEW", 5},
     repeated("TOP 9", 19) + "NEW 5"},
    {"not placed: written as it is", repeated("TOP 9", 20), {"LOW", 8}, repeated("TOP 9", 20)},
    {"int range limits",
     "ETS 40" + repeated("LOW -2147483648", 19),
     {"JET", intMax},
     "JET 2147483647ETS 40" + repeated("LOW -2147483648", 18)},
    {"lowest score into lowest rows",
     repeated("LOW -2147483648", 20),
     {"NEG", intMin},
     "NEG -2147483648" + repeated("LOW -2147483648", 19)},
    {"records on lines and a long file whole",
     "ABC 5\n" + std::string(3000, ' ') + "\n",
     {"NEW", 9},
     "NEW 9ABC 5" + defaultRecords(18)},
    {"names that begin with a digit",
     "XYZ 90 1AB 50-5 40 007 7",
     {"1ST", 500},
     "1ST 500XYZ 90 1AB 50-5 40 007 7" + defaultRecords(15)},
};

// A save places its record in the table the file holds when it saves, and writes the 20 rows
// in the game's format.
TEST_F(ScoreFileTest, SavePlacesTheRecordInTheTableAsItIsNow) {
    for (const SaveCase& c : saveCases) {
        SCOPED_TRACE(c.label);
        // The cases share one folder, so the table saved by the last case has to go first.
        fs::remove(scoreFile());
        if (!c.before.empty())
            writeScores(c.before);
        testing::internal::CaptureStderr();
        ASSERT_TRUE(saveScore(c.record));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(readScores(), c.after);
        EXPECT_TRUE(strayFiles().empty());
    }
}

TEST_F(ScoreFileTest, WriteThenReadGivesTheSameTable) {
    ScoreTable table;
    for (int i = 0; i < scoreTableSize; i++) {
        // Scores fall from 1000 to 107 in steps of 47, all above the default 0. Each save
        // therefore lands right below the one before it and pushes out a default row, and the file
        // ends up in the order of this table.
        table[i] = {std::string(1, static_cast<char>('A' + i)) + "XY", 1000 - i * 47};
        ASSERT_TRUE(saveScore(table[i]));
    }
    const std::string written = readScores();
    EXPECT_EQ(written, formatScores(table));
    expectTable(load(), table);

    ASSERT_TRUE(saveScore({"LOW", -1})); // places nowhere: the same bytes again
    EXPECT_EQ(readScores(), written);
}

TEST(PlaceScore, MovesTheRowsBelowDown) {
    // The result is the row the record took, or -1 when it found no place. NEW with 5 goes above
    // both fives, to row 1. In a table full of threes a 2 finds no place, while a 3 takes row 0
    // and pushes the last row out.
    ScoreTable table = tableOf({{"A", 9}, {"B", 5}, {"C", 5}});
    EXPECT_EQ(placeScore(table, {"NEW", 5}), 1);
    expectTable(table, tableOf({{"A", 9}, {"NEW", 5}, {"B", 5}, {"C", 5}}));
    table.fill({"TOP", 3});
    EXPECT_EQ(placeScore(table, {"LOW", 2}), -1);
    EXPECT_EQ(placeScore(table, {"END", 3}), 0);
    EXPECT_EQ(table[scoreTableSize - 1].name, "TOP");
}

// The names the browser's page may place for another tab: only those the player can type.
TEST(TypedName, IsThreeLettersAToZ) {
    for (const char* name : {"AAA", "XYZ", "JET"})
        EXPECT_TRUE(isTypedName(name)) << name;
    // The characters @ and [ stand right before A and right after Z in ASCII, so these two names
    // catch a range that is one too wide.
    for (const char* name :
         {"", "AB", "ABCD", "AB CD", "ABCDEFGHIJKLMN", "abc", "A1C", "A C", "@AB", "[AB", "ÄBC"})
        EXPECT_FALSE(isTypedName(name)) << name;
}

struct DamageCase {
    const char* label;
    std::string contents;
    bool damaged;
};

// Gives R1 1, R2 2 and so on, one to a line. With more than twenty of them a case can put its
// fault behind the rows a table holds.
std::string manyRecords(int count) {
    std::string records;
    for (int i = 1; i <= count; i++)
        records += "R" + std::to_string(i) + " " + std::to_string(i) + "\n";
    return records;
}

// A file counts as damaged when its text does not read as records through to its end. Having more
// or fewer than twenty whole records is no damage, but the lone R22 after 21 good ones is: the
// check goes on past the rows the table takes.
const DamageCase damageCases[] = {
    {"empty file", "", false},
    {"only white space", " \n\t", false},
    {"records on lines", "ABC 50\nXYZ 90\n", false},
    {"the game's own format", "ABC 170" + defaultRecords(19), false},
    {"more than twenty records", manyRecords(25), false},
    {"fewer than twenty records", "ABC 5", false},
    {"a final name without a score", "ABC 50XYZ", true},
    {"a score beyond the int range", "ABC 50XYZ 2147483648", true},
    {"letters where a score should be", "ABC 50XYZ abc", true},
    {"junk after the records", manyRecords(3) + "\x01\x02 !", true},
    {"a cut record after twenty good ones", manyRecords(21) + "R22", true},
    {"a name longer than a row", "ABC 5ABCDEFGHIJKLMN 7", true},
    {"records past the size limit", manyRecords(3) + std::string(largestScoreFile, ' ') + "X 1",
     true},
};

TEST_F(ScoreFileTest, KeepsAFileThatDoesNotReadBackBeforeReplacingIt) {
    const fs::path bad = tree.assets() / "scores.txt.bad";
    for (const DamageCase& c : damageCases) {
        SCOPED_TRACE(c.label);
        // A copy kept for an earlier case would pass for one made by this case.
        fs::remove(bad);
        writeScores(c.contents);
        testing::internal::CaptureStderr();
        // No score in the cases reaches 999, so this record must open the saved file whatever
        // could be read of the old one.
        ASSERT_TRUE(saveScore({"NEW", 999}));
        std::string errors = testing::internal::GetCapturedStderr();
        const std::string saved = readScores();
        EXPECT_EQ(saved.rfind("NEW 999", 0), 0u) << saved;
        std::istringstream savedText(saved);
        EXPECT_TRUE(readsToTheEnd(savedText)) << saved;
        // What the reader reads of the file is kept, never more.
        const std::string kept = c.contents.substr(0, largestScoreFile);
        if (c.damaged) {
            EXPECT_EQ(ScratchTree::readFile(bad), kept);
            EXPECT_EQ(errors, "../assets/scores.txt does not read as a score table; kept it as "
                              "../assets/scores.txt.bad\n");
        } else {
            EXPECT_FALSE(fs::exists(bad));
            EXPECT_EQ(errors, "");
        }
        // The table now reads back: the next save keeps nothing more.
        testing::internal::CaptureStderr();
        ASSERT_TRUE(saveScore({"TWO", 2}));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(fs::exists(bad), c.damaged);
        if (c.damaged) {
            EXPECT_EQ(ScratchTree::readFile(bad), kept);
        }
    }
}

// Runs `action` with the assets folder read-only; as root, under an unprivileged user id,
// since root writes anywhere.
template <typename Action> void withReadOnlyAssets(const ScratchTree& tree, Action action) {
    // Other users get read and search rights on the root folder, since the unprivileged id has to
    // pass through it to reach the assets.
    fs::permissions(tree.root(), fs::perms::owner_all | fs::perms::group_exec |
                                     fs::perms::others_exec | fs::perms::group_read |
                                     fs::perms::others_read);
    fs::permissions(tree.assets(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    bool root = geteuid() == 0;
    // Only the effective id changes. The real id stays root, which is what lets the second seteuid
    // go back to 0.
    ASSERT_TRUE(!root || seteuid(65534) == 0);
    action();
    ASSERT_TRUE(!root || seteuid(0) == 0);
    // Comes after the return to root, because only a folder's owner or root may change its
    // permissions.
    fs::permissions(tree.assets(), fs::perms::owner_write, fs::perm_options::add);
}

// Neither the file nor its folder can be written: the table goes to the player's own data
// folder, and where that cannot be made either the save fails. The shared file stays as it was.
TEST_F(ScoreFileTest, ReadOnlyFolderKeepsTheOldFile) {
    const std::string old = "OLD 5" + defaultRecords(19);
    writeScores(old);
    const fs::path dataHome = tree.root() / "data";
    fs::create_directory(dataHome);
    // Open to everyone, because under root the save runs with another user id and has to make its
    // vantrel folder in here.
    fs::permissions(dataHome, fs::perms::all);
    const fs::path ownTable = dataHome / "vantrel" / "scores.txt";
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    withReadOnlyAssets(tree, [&] { EXPECT_TRUE(saveScore({"NEW", 9})); });
    // The player's own table starts from the shared one: OLD 5 is carried over below the new
    // record, though the shared file itself can't be written.
    EXPECT_EQ(ScratchTree::readFile(ownTable), "NEW 9OLD 5" + defaultRecords(18));

    // Takes away the table from the first save, so that the second one has to make the folder
    // again.
    fs::remove_all(dataHome / "vantrel");
    fs::permissions(dataHome, fs::perms::owner_all);
    testing::internal::CaptureStderr();
    withReadOnlyAssets(tree, [&] { EXPECT_FALSE(saveScore({"NEW", 9})); });
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Could not write " + ownTable.string() +
                                                          ": " + ownTable.parent_path().string() +
                                                          ": Permission denied\n");
    // The environment belongs to the whole process, so later tests would otherwise save into this
    // tree's data folder.
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(readScores(), old);
    EXPECT_TRUE(strayFiles().empty());
}

TEST_F(ScoreFileTest, MissingFolderFails) {
    // With the folder gone the save has to fail, and must not make the folder anew.
    fs::remove_all(tree.assets());
    expectFailedSave({"NEW", 9});
    EXPECT_FALSE(fs::exists(tree.assets()));
}

// A file size limit makes the write stop part way, as a full disk would. The limit leaves room
// for the captured error line, which also goes to a file.
TEST_F(ScoreFileTest, WriteCutShortKeepsTheOldFile) {
    const std::string old = "OLD 5" + defaultRecords(19); // 100 bytes; 109 with the new record
    writeScores(old);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Starts as a copy so that the hard limit stays as it is. Only the soft limit is lowered,
    // which a process without special rights may raise again afterwards.
    rlimit small = saved;
    // The limit is 105 bytes. The old table fits, but the new one, with the 14 characters of BIG
    // 2147483647, needs 109 and is cut four bytes short.
    small.rlim_cur = old.size() + 5;
    // Going past the limit raises SIGXFSZ, which by default ends the process. Ignored, it leaves
    // the write to fail with an error that the save can report.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    expectFailedSave({"BIG", intMax});
    // The limit goes back up before the signal gets its old handling again; the other way round, a
    // write in between could end the test run.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &saved), 0);
    std::signal(SIGXFSZ, previousHandler);
    // The old bytes are still whole, so the cut write can't have gone over them in place.
    EXPECT_EQ(readScores(), old);
    EXPECT_TRUE(strayFiles().empty());
}

} // namespace
