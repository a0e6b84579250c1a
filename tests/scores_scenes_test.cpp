/*
 * Drives the game-over and high-score scenes the way the running game does, then checks what they
 * leave behind. A test plants a score file in the scratch tree, builds a scene into its slot of
 * the global scenes list and sends it key or mouse events. It then reads the table entries, the
 * active slot, the global score, the file's bytes or the colours of rendered pixels. Order
 * matters: the file and the score must be in place before a scene is built, because the scene
 * takes its table from them at construction. Events go either straight to the scene or through
 * keyCallback, where the window's own shortcuts are handled.
 */
#include "gltest.h"

#include "app/flowcontrol.h"
#include "app/globals.h"
#include "app/registry.h"
#include "app/screen.h"
#include "app/source.h"
#include "audio/soundbank.h"
#include "audio/yse.h"
#include "render/button.h"
#include "scenes/gameplaymenu.h"
#include "scenes/highscores.h"
#include "scenes/losescreen.h"
#include "scenes/scorefile.h"
#include "world/maze.h"
#include "world/ship.h"

#include <GLFW/glfw3.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// A play scene stand-in that tells when it is released.
class Probe : public FlowControl {
  public:
    explicit Probe(bool& released) : released(released) {}
    ~Probe() override { released = true; }

  private:
    bool& released;
};

// Twenty records R00 200, R01 190, ... R19 10, as the game writes them.
std::string descendingFile() {
    // No separator follows a score, so the text runs "R00 200R01 190R02 180" and a reader has to
    // end a number at the first character that is not a digit.
    std::string contents;
    for (int i = 0; i < scoreTableSize; i++)
        contents += "R" + std::string(i < 10 ? "0" : "") + std::to_string(i) + " " +
                    std::to_string(200 - 10 * i);
    return contents;
}

// Must stay in step with descendingFile(), since tests compare rows parsed from that text with
// these: row 3 is R03 with 200 - 30 = 170.
ScoreEntry descendingRow(int i) {
    return {"R" + std::string(i < 10 ? "0" : "") + std::to_string(i), 200 - 10 * i};
}

// The colour tests use ranges rather than exact values, so blended glyph edges simply match
// nothing. The white, red, green, blue and grey ranges do not overlap, which lets a test demand
// many pixels of one colour and none of another.
bool isWhite(glm::u8vec4 p) {
    return p.r > 180 && p.g > 180 && p.b > 180;
}
bool isRed(glm::u8vec4 p) {
    return p.r > 180 && p.g < 90 && p.b < 90;
}
bool isGreen(glm::u8vec4 p) {
    return p.g > 180 && p.r < 120 && p.b < 140;
}
bool isBlue(glm::u8vec4 p) {
    return p.b > 180 && p.r < 60 && p.g < 60;
}
bool isGrey(glm::u8vec4 p) {
    return p.r > 50 && p.r < 110 && p.g > 50 && p.g < 110 && p.b > 70 && p.b < 130;
}
// One channel above 40 is enough, so this suits checks that something was drawn whatever its
// colour.
bool isLit(glm::u8vec4 p) {
    return p.r > 40 || p.g > 40 || p.b > 40;
}

class ScoreSceneTest : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        setUpSharedResources();
        // Five empty slots, 0 to 4: the tests put a play scene in 1, the game-over scene in 2 and
        // the high-score table in 4. Slot 0 is the title, and it can become active here without a
        // scene in it.
        scenes.assign(5, nullptr);
        activeScenes = {0};
        score = 0;
        // This fixture builds no controllers for the key callback to reach.
        controllersBefore = activeControllers;
        activeControllers.clear();
    }

    void TearDown() override {
        // Teardown undoes SetUp in reverse, with the base class last as it was first there.
        activeControllers = controllersBefore;
        releaseGameState();
        GLTest::TearDown();
    }

    std::filesystem::path scoreFile() const { return tree.assets() / "scores.txt"; }

    // The scene is built as the play scene does: into slot 2, which then becomes active.
    LoseScreen& loseScreenFor(int finalScore) {
        // The constructor takes no argument and ranks the global score, so the score has to be set
        // first.
        score = finalScore;
        // This overwrites the slot without freeing what it held. A test that calls the helper
        // twice must delete scenes[2] itself in between.
        scenes[2] = new LoseScreen();
        setActiveScene(2);
        return *static_cast<LoseScreen*>(scenes[2]);
    }

    // Releasing the one a test made before.
    HighScores& highScores() {
        replaceScene(4, new HighScores());
        setActiveScene(4);
        return *static_cast<HighScores*>(scenes[4]);
    }

    // Calls the scene directly and with no modifiers, bypassing keyCallback. Tests of muting or of
    // the fullscreen keys have to use keyCallback instead.
    static void press(FlowControl& scene, int key, int action = GLFW_PRESS) {
        scene.onKey(key, glfwGetKeyScancode(key), action, 0);
    }

    // Takes capitals A to Z only, since the key is found by offset: 'J' is 9 past 'A', which gives
    // GLFW_KEY_J. An empty string sends nothing.
    static void typeName(FlowControl& scene, const std::string& letters) {
        for (char c : letters) {
            press(scene, GLFW_KEY_A + (c - 'A'));
            press(scene, GLFW_KEY_A + (c - 'A'), GLFW_RELEASE);
        }
    }

    // Renders into a cleared frame and returns what the guarded GL calls printed.
    std::string renderFrame(FlowControl& scene) {
        // Clearing first keeps pixels of an earlier frame out of the counts that follow.
        clearFrame();
        // GoogleTest allows one stdout capture at a time, so it has to be ended by
        // GetCapturedStdout before another frame is rendered.
        testing::internal::CaptureStdout();
        scene.render();
        return testing::internal::GetCapturedStdout();
    }

    // Pixels matching `match` in a box given in guiCamera units (x -10 to 10, y -5 to 5).
    int countIn(float left, float bottom, float right, float top,
                const std::function<bool(glm::u8vec4)>& match) {
        // Reads back whatever was rendered last, so renderFrame() must come first; several counts
        // can then be made on the same frame.
        std::vector<unsigned char> frame = readFrame();
        // Maps x -10 to column 0 and x 10 to width; row() does the same for y -5 to 5, with row 0
        // at the bottom of the frame. Boxes must stay inside those ranges, or the index below
        // leaves the buffer.
        auto column = [](float x) { return static_cast<int>((x + 10.0f) / 20.0f * width); };
        auto row = [](float y) { return static_cast<int>((y + 5.0f) / 10.0f * height); };
        int count = 0;
        // The upper bounds are excluded, so a box reaching the right or top edge of the view still
        // stays inside the frame.
        for (int py = row(bottom); py < row(top); py++)
            for (int px = column(left); px < column(right); px++) {
                const unsigned char* p = &frame[(static_cast<size_t>(py) * width + px) * 4];
                count += match(glm::u8vec4(p[0], p[1], p[2], p[3])) ? 1 : 0;
            }
        return count;
    }

    // Pixels of table row i that match, inside the row's glyph band.
    int countInRow(int i, const std::function<bool(glm::u8vec4)>& match) {
        // Rows 0 to 9 fill the left column and 10 to 19 the right, 0.55 apart going down. Row 13
        // is centred on x 5, y 2.5 - 1.65 = 0.85, and the band counted runs from y 0.70 to 1.00.
        // At 0.3 high it stays clear of the neighbouring rows.
        float x = i < 10 ? -5.0f : 5.0f;
        float y = 2.5f - 0.55f * static_cast<float>(i % 10);
        return countIn(x - 2.4f, y - 0.15f, x + 2.8f, y + 0.15f, match);
    }

    int countInLabel(const std::function<bool(glm::u8vec4)>& match) {
        return countIn(-5.0f, -4.3f, 5.0f, -3.7f, match);
    }

    int countInTitle(const std::function<bool(glm::u8vec4)>& match) {
        return countIn(-4.5f, 3.7f, 4.5f, 4.3f, match);
    }

    // Moves the cursor to a point in guiCamera units and clicks the left button there.
    void clickAt(FlowControl& scene, float x, float y) {
        // Cursor positions grow downwards while guiCamera's y grows upwards, hence 5 - y: the
        // label at y -4 lies at 0.9 of the height.
        moveCursor((x + 10.0f) / 20.0f * width, (5.0f - y) / 10.0f * height);
        // Both events are needed, because a press alone or a release alone is not a click to the
        // buttons.
        scene.onMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
        scene.onMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    }

  private:
    std::vector<int> controllersBefore;
};

// The row is the expected newEntryIndex, with -1 for a score that does not reach the table.
struct PlacementCase {
    const char* name;
    int score;
    int row;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of the
// struct's raw bytes.
void PrintTo(const PlacementCase& c, std::ostream* os) {
    *os << c.name;
}

class LoseScreenPlacement : public ScoreSceneTest,
                            public testing::WithParamInterface<PlacementCase> {};

TEST_P(LoseScreenPlacement, InsertsTheScoreAndShiftsTheRowsBelow) {
    const PlacementCase& c = GetParam();
    ScratchTree::writeFile(scoreFile(), descendingFile());
    LoseScreen& lose = loseScreenFor(c.score);
    ASSERT_EQ(lose.newEntryIndex, c.row);
    for (int i = 0; i < scoreTableSize; i++) {
        SCOPED_TRACE("row " + std::to_string(i));
        ScoreEntry expected = descendingRow(i);
        // With 105, rows 0 to 9 keep R00 to R09, row 10 is the new score under a name of three
        // blanks, and rows 11 to 19 hold R10 to R18; R19 drops out. A score that did not place
        // leaves the rows as they were read.
        if (c.row != -1 && i == c.row)
            expected = {"   ", c.score};
        else if (c.row != -1 && i > c.row)
            expected = descendingRow(i - 1);
        EXPECT_EQ(lose.entries[i].name, expected.name);
        EXPECT_EQ(lose.entries[i].score, expected.score);
    }
    EXPECT_EQ(ScratchTree::readFile(scoreFile()), descendingFile()) << "built, nothing written";
}

// These cases fix the rule for ties: an equal score goes above the one already there, so 100 takes
// row 10 from R10 and 10 takes row 19 from R19. 15 also lands in row 19, between 20 and 10, while
// 5 is under the lowest score and gets no row.
INSTANTIATE_TEST_SUITE_P(
    Scores, LoseScreenPlacement,
    testing::Values(PlacementCase{"AboveAll", 205, 0}, PlacementCase{"EqualToTheTop", 200, 0},
                    PlacementCase{"Middle", 105, 10}, PlacementCase{"EqualInTheMiddle", 100, 10},
                    PlacementCase{"EqualToTheLast", 10, 19}, PlacementCase{"JustAboveLast", 15, 19},
                    PlacementCase{"BelowAll", 5, -1}, PlacementCase{"Negative", -3, -1}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

TEST_F(ScoreSceneTest, LoseScreenWithoutAFilePlacesInTheTopRow) {
    // Even 0 places here: with no file the table is filled with AAA rows, and the new entry goes
    // above them.
    LoseScreen& lose = loseScreenFor(0);
    EXPECT_EQ(lose.newEntryIndex, 0);
    EXPECT_EQ(lose.entries[0].name, "   ");
    EXPECT_EQ(lose.entries[1].name, "AAA");
    EXPECT_FALSE(std::filesystem::exists(scoreFile()));
}

TEST_F(ScoreSceneTest, LettersScrollIntoTheNameOnPressOnly) {
    LoseScreen& lose = loseScreenFor(50);
    // Bound to the entry itself, so it shows each edit without being fetched again.
    std::string& name = lose.entries[lose.newEntryIndex].name;
    const std::vector<std::pair<int, std::string>> steps = {
        {GLFW_KEY_J, "  J"}, {GLFW_KEY_E, " JE"}, {GLFW_KEY_T, "JET"}, {GLFW_KEY_S, "ETS"}};
    for (const auto& [key, expected] : steps) {
        press(lose, key);
        EXPECT_EQ(name, expected);
        // Letters enter at the right and shift left, so a first character that is not blank means
        // all three are in.
        EXPECT_EQ(lose.nameComplete(), expected[0] != ' ');
        press(lose, key, GLFW_REPEAT); // holding the key types it once
        press(lose, key, GLFW_RELEASE);
        EXPECT_EQ(name, expected);
    }
    // None of these may change the name. GLFW_KEY_Z + 1 is the first code past the letter range,
    // so it catches an upper bound that is off by one.
    for (int key : {GLFW_KEY_1, GLFW_KEY_SPACE, GLFW_KEY_LEFT_SHIFT, GLFW_KEY_F1, GLFW_KEY_Z + 1})
        press(lose, key);
    EXPECT_EQ(name, "ETS");
}

// The arrows edit the name in place, as a pad does: Up and Down step the letter under the cursor
// through A to Z and round, Left and Right move the cursor within the three letters.
TEST_F(ScoreSceneTest, ArrowsEditTheLetterUnderTheCursor) {
    LoseScreen& lose = loseScreenFor(50);
    const std::string& name = lose.entries[lose.newEntryIndex].name;
    EXPECT_FALSE(lose.cursorShown);
    // From a blank, Up gives A and Down gives Z. The second Right and the last Left leave the
    // cursor where it is, at the third and first letters, which shows in the Up and Down that
    // follow: they still change BY to BYA and BAA to AAA. Y, Z, A in the middle letter shows the
    // wrap.
    const std::vector<std::pair<int, std::string>> steps = {
        {GLFW_KEY_UP, "A  "},    {GLFW_KEY_UP, "B  "},   {GLFW_KEY_RIGHT, "B  "},
        {GLFW_KEY_DOWN, "BZ "},  {GLFW_KEY_DOWN, "BY "}, {GLFW_KEY_RIGHT, "BY "},
        {GLFW_KEY_RIGHT, "BY "}, {GLFW_KEY_UP, "BYA"},   {GLFW_KEY_LEFT, "BYA"},
        {GLFW_KEY_UP, "BZA"},    {GLFW_KEY_UP, "BAA"},   {GLFW_KEY_LEFT, "BAA"},
        {GLFW_KEY_LEFT, "BAA"},  {GLFW_KEY_DOWN, "AAA"}, {GLFW_KEY_DOWN, "ZAA"}};
    for (const auto& [key, expected] : steps) {
        press(lose, key);
        press(lose, key, GLFW_RELEASE);
        EXPECT_EQ(name, expected) << "after key " << key;
    }
    EXPECT_TRUE(lose.cursorShown);
    EXPECT_EQ(lose.cursor, 0);
    // Repeats count for the arrows, unlike for letter keys, where a held key types once.
    press(lose, GLFW_KEY_UP, GLFW_REPEAT);
    EXPECT_EQ(name, "AAA") << "a held arrow steps on";
    // The cursor is on the first letter, yet Q comes in at the right: typing ignores the cursor
    // position.
    typeName(lose, "Q");
    EXPECT_EQ(name, "AAQ") << "typing still shifts letters in";
    EXPECT_EQ(renderFrame(lose), "") << "the cursor draws without a GL error";
    press(lose, GLFW_KEY_ENTER);
    EXPECT_EQ(activeScenes, std::vector<int>{0});

    // Submitting leaves the scene in slot 2, so it has to be freed before the helper overwrites
    // the pointer. Neither lose nor name may be used after this.
    delete scenes[2];
    // A score of -1 ranks below even the default rows, so there is no entry to edit.
    LoseScreen& unplaced = loseScreenFor(-1);
    ASSERT_EQ(unplaced.newEntryIndex, -1);
    press(unplaced, GLFW_KEY_UP);
    EXPECT_FALSE(unplaced.cursorShown) << "no name to edit";
}

TEST_F(ScoreSceneTest, EveryLetterKeyTypesItsCapital) {
    LoseScreen& lose = loseScreenFor(50);
    const std::string& name = lose.entries[lose.newEntryIndex].name;
    for (int key = GLFW_KEY_A; key <= GLFW_KEY_Z; key++) {
        press(lose, key);
        // The newest letter is the last character, and the length stays at three however many keys
        // came before.
        EXPECT_EQ(name.back(), 'A' + (key - GLFW_KEY_A)) << "key " << key;
        EXPECT_EQ(name.size(), 3u);
    }
}

// The mute key is a letter of the name while one is taken, and mutes when none is.
TEST_F(ScoreSceneTest, MTypesIntoTheNameInsteadOfMuting) {
    ScratchTree::writeFile(scoreFile(), descendingFile());
    const struct {
        int finalScore;
        const char* name;
        bool muted;
    } cases[] = {{120, "  M", false}, {1, nullptr, true}};
    for (const auto& c : cases) {
        LoseScreen& lose = loseScreenFor(c.finalScore);
        // Muting is handled in keyCallback and not in the scene, so the key has to come in by that
        // way for the two uses of M to compete.
        keyCallback(window, GLFW_KEY_M, glfwGetKeyScancode(GLFW_KEY_M), GLFW_PRESS, 0);
        if (c.name) {
            EXPECT_EQ(lose.entries[lose.newEntryIndex].name, c.name);
        }
        EXPECT_EQ(YSE::System().isMuted(), c.muted) << "score " << c.finalScore;
        // The mute state is global and would otherwise carry over into the next case and other
        // tests.
        YSE::System().setMuted(false);
        delete scenes[2];
        // Teardown releases the scenes still in the slots, so a deleted one must not stay there.
        scenes[2] = nullptr;
    }
}

// What the player is doing follows the active slot, and on the game-over screen whether the score
// placed: only then is a name typed.
TEST_F(ScoreSceneTest, TheActiveScreenSaysWhatThePlayerDoes) {
    ScratchTree::writeFile(scoreFile(), descendingFile());
    using Activity = Screen::Activity;
    // No scene is built for these cases, so the answer must come from the slot number alone. An
    // empty list, a slot one past the end and a negative slot must give none rather than index the
    // list.
    const struct {
        std::vector<int> active;
        Activity activity;
    } bySlot[] = {
        {{}, Activity::none},
        {{Screen::title}, Activity::title},
        {{Screen::play}, Activity::flying},
        {{Screen::transition}, Activity::betweenMazes},
        {{Screen::highScores}, Activity::table},
        {{Screen::count}, Activity::none},
        {{-1}, Activity::none},
    };
    for (const auto& c : bySlot) {
        activeScenes = c.active;
        EXPECT_EQ(Screen::activity(), c.activity) << "slots " << ::testing::PrintToString(c.active);
    }
    // 120 reaches the table and 1 does not; the game-over slot is the one whose activity depends
    // on the scene in it.
    const struct {
        int finalScore;
        Activity activity;
    } byScore[] = {{120, Activity::naming}, {1, Activity::gameOver}};
    for (const auto& c : byScore) {
        loseScreenFor(c.finalScore);
        EXPECT_EQ(Screen::activity(), c.activity) << "score " << c.finalScore;
        delete scenes[Screen::gameOver];
        scenes[Screen::gameOver] = nullptr;
    }
}

// Alt+Enter switches to fullscreen and back; it is not also the Enter that submits a name or
// leaves a table the score did not reach.
TEST_F(ScoreSceneTest, AltEnterSwitchesTheWindowWithoutLeavingTheScreen) {
    ScratchTree::writeFile(scoreFile(), descendingFile());
    // In both cases a plain Enter would leave slot 2: a complete name is submitted, and a score
    // that did not place goes home. That makes a leaking Enter visible.
    const struct {
        int finalScore;
        const char* typed;
    } cases[] = {{120, "JET"}, {1, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE("score " + std::to_string(c.finalScore));
        LoseScreen& lose = loseScreenFor(c.finalScore);
        typeName(lose, c.typed);
        // Two presses, so the window goes to the other mode and comes back as it was.
        for (int toggle = 0; toggle < 2; toggle++) {
            keyCallback(window, GLFW_KEY_ENTER, glfwGetKeyScancode(GLFW_KEY_ENTER), GLFW_PRESS,
                        GLFW_MOD_ALT);
            EXPECT_EQ(activeScenes, std::vector<int>{2});
        }
        EXPECT_EQ(ScratchTree::readFile(scoreFile()), descendingFile());
        delete scenes[2];
        scenes[2] = nullptr;
    }
}

// Layouts name letter keys in lower case, in other scripts or not at all; the name must stay
// three drawable capitals whatever they report.
TEST(TypedLetter, IsAlwaysACapitalLatinLetter) {
    // The layout's name wins when it is a single ASCII letter, so a Z key named "y" types Y.
    // Anything else falls back to the key code. The names "@", "`" and "{" sit right next to the
    // letter ranges in ASCII and catch bounds that are off by one.
    const struct {
        int key;
        const char* keyName;
        char typed;
    } cases[] = {
        {GLFW_KEY_J, "j", 'J'},        {GLFW_KEY_J, "J", 'J'},        {GLFW_KEY_Z, "y", 'Y'},
        {GLFW_KEY_Q, "a", 'A'},        {GLFW_KEY_A, nullptr, 'A'},    {GLFW_KEY_Z, nullptr, 'Z'},
        {GLFW_KEY_F, "\xd0\xb0", 'F'}, {GLFW_KEY_E, "\xc3\xa9", 'E'}, {GLFW_KEY_K, "", 'K'},
        {GLFW_KEY_M, " ", 'M'},        {GLFW_KEY_W, "1", 'W'},        {GLFW_KEY_B, "{", 'B'},
        {GLFW_KEY_C, "`", 'C'},        {GLFW_KEY_D, "@", 'D'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typedLetter(c.key, c.keyName), c.typed)
            << "key " << c.key << " named " << (c.keyName ? c.keyName : "(null)");
}

TEST_F(ScoreSceneTest, LettersDoNothingWhenTheScoreDidNotPlace) {
    ScratchTree::writeFile(scoreFile(), descendingFile());
    LoseScreen& lose = loseScreenFor(1);
    // With newEntryIndex at -1 there is no row to write to, so letters must be dropped rather than
    // used with that index.
    typeName(lose, "ABC");
    for (int i = 0; i < scoreTableSize; i++)
        EXPECT_EQ(lose.entries[i].name, descendingRow(i).name);
}

TEST_F(ScoreSceneTest, EnterWithAnIncompleteNameDoesNothing) {
    ScratchTree::writeFile(scoreFile(), descendingFile());
    bool released = false;
    // Returning to the title replaces the play scene, so the probe's flag would show a submit that
    // should not have happened.
    scenes[1] = new Probe(released);
    LoseScreen& lose = loseScreenFor(120);
    // The letters add up over the rounds: the name is blank, then "  J", then " JE". Enter and a
    // click on the label are tried at each stage.
    for (const std::string letters : {"", "J", "E"}) {
        typeName(lose, letters);
        press(lose, GLFW_KEY_ENTER);
        clickAt(lose, 0.0f, -4.0f);
        EXPECT_EQ(activeScenes, std::vector<int>{2});
        EXPECT_FALSE(released);
        EXPECT_EQ(score, 120);
    }
    EXPECT_EQ(ScratchTree::readFile(scoreFile()), descendingFile());
}

// Submitting by Enter or by clicking the label: a fresh play scene, the title, score 0 and the
// table on file, byte for byte.
TEST_F(ScoreSceneTest, SubmitWritesTheTableAndReturnsToTheTitle) {
    const std::vector<std::pair<const char*, std::function<void(LoseScreen&)>>> ways = {
        {"enter", [](LoseScreen& lose) { press(lose, GLFW_KEY_ENTER); }},
        {"enter repeat then press",
         [](LoseScreen& lose) {
             // A repeat without a press is what a key already held when the screen appears sends.
             // Neither it nor the release that follows may submit.
             press(lose, GLFW_KEY_ENTER, GLFW_REPEAT);
             press(lose, GLFW_KEY_ENTER, GLFW_RELEASE);
             EXPECT_EQ(activeScenes, std::vector<int>{2});
             press(lose, GLFW_KEY_ENTER);
         }},
        {"click on the label", [this](LoseScreen& lose) { clickAt(lose, 2.9f, -3.6f); }},
    };
    for (const auto& [way, submit] : ways) {
        SCOPED_TRACE(way);
        ScratchTree::writeFile(scoreFile(), descendingFile());
        bool released = false;
        // From the second round on, slot 1 holds the play scene made by the last submit and slot 2
        // the old game-over scene. Both are freed here; on the first round they are null and
        // delete does nothing.
        delete scenes[1];
        scenes[1] = new Probe(released);
        delete scenes[2];
        LoseScreen& lose = loseScreenFor(105);
        typeName(lose, "JET");
        EXPECT_EQ(ScratchTree::readFile(scoreFile()), descendingFile()) << "typing writes nothing";

        submit(lose);
        EXPECT_TRUE(released);
        EXPECT_NE(dynamic_cast<GameplayMenu*>(scenes[1]), nullptr);
        EXPECT_EQ(scenes[2], &lose) << "the game-over scene stays in its slot";
        EXPECT_EQ(activeScenes, std::vector<int>{0});
        EXPECT_EQ(score, 0);
        std::string expected;
        for (int i = 0; i < scoreTableSize; i++) {
            // Rows after the tenth come from one place higher in the old table, because JET 105
            // pushes them down: row 11 is R10 100 and row 19 is R18 20. What this picks for row 10
            // is replaced below.
            ScoreEntry row = i < 10 ? descendingRow(i) : descendingRow(i - 1);
            if (i == 10)
                row = {"JET", 105};
            expected += row.name + " " + std::to_string(row.score);
        }
        EXPECT_EQ(ScratchTree::readFile(scoreFile()), expected);
    }
}

// Another game saves while this one's player types a name: this screen placed its score in
// the table it read, but both records end in the table, ranked as it is when this one saves.
TEST_F(ScoreSceneTest, ARecordSavedMeanwhileByAnotherGameStays) {
    ScratchTree::writeFile(scoreFile(), descendingFile());
    LoseScreen& lose = loseScreenFor(105);
    ASSERT_EQ(lose.newEntryIndex, 10);
    // Written straight to the file after the scene has read it, so the table the scene holds in
    // memory knows nothing of BBX. Saving that copy as it stands would lose the record.
    ASSERT_TRUE(saveScore({"BBX", 150})); // the other game
    typeName(lose, "AAX");
    press(lose, GLFW_KEY_ENTER);

    std::string expected;
    // Two new records push out the two lowest, so only R00 to R17 remain. BBX 150 ties with R05
    // and goes above it, and AAX 105 goes above R10 100. That puts AAX in row 11 of the file,
    // although the screen had placed it in row 10.
    for (int i = 0; i < 18; i++)
        expected += (i == 5    ? "BBX 150"
                     : i == 10 ? "AAX 105"
                               : "") +
                    descendingRow(i).name + " " + std::to_string(descendingRow(i).score);
    EXPECT_EQ(ScratchTree::readFile(scoreFile()), expected);
}

TEST_F(ScoreSceneTest, HomeLeavesTheFileAlone) {
    const std::vector<std::pair<const char*, std::function<void(LoseScreen&)>>> ways = {
        {"enter", [](LoseScreen& lose) { press(lose, GLFW_KEY_ENTER); }},
        {"click on the label", [this](LoseScreen& lose) { clickAt(lose, -2.9f, -4.4f); }},
    };
    for (const auto& [way, goHome] : ways) {
        SCOPED_TRACE(way);
        ScratchTree::writeFile(scoreFile(), descendingFile());
        bool released = false;
        delete scenes[1];
        scenes[1] = new Probe(released);
        delete scenes[2];
        LoseScreen& lose = loseScreenFor(3);
        ASSERT_EQ(lose.newEntryIndex, -1);
        // The label reaches past x 2.9, where the clicks in these tests hit, but ends before 3.1.
        clickAt(lose, 3.1f, -4.0f); // beside the label
        EXPECT_EQ(activeScenes, std::vector<int>{2});

        goHome(lose);
        EXPECT_TRUE(released);
        EXPECT_NE(dynamic_cast<GameplayMenu*>(scenes[1]), nullptr);
        EXPECT_EQ(activeScenes, std::vector<int>{0});
        EXPECT_EQ(score, 0);
        EXPECT_EQ(ScratchTree::readFile(scoreFile()), descendingFile());
    }
}

TEST_F(ScoreSceneTest, SubmittedScoreShowsInTheNextHighScoreTable) {
    LoseScreen& lose = loseScreenFor(170);
    typeName(lose, "JET");
    press(lose, GLFW_KEY_ENTER);
    // Built after the submit on purpose: the table reads the file at construction and would not
    // see a later save.
    HighScores& table = highScores();
    EXPECT_EQ(table.entries[0].name, "JET");
    EXPECT_EQ(table.entries[0].score, 170);
    EXPECT_EQ(table.entries[1].name, "AAA");
}

TEST_F(ScoreSceneTest, LoseScreenDrawsTheTableWithTheNewRowInRed) {
    ScratchTree::writeFile(scoreFile(), descendingFile());
    LoseScreen& lose = loseScreenFor(105);
    // A full name gives the new row enough glyphs for the pixel count below.
    typeName(lose, "JET");
    std::string printed = renderFrame(lose);
    // Looks for the error mark only, so other output does not fail the test.
    EXPECT_EQ(printed.find("[OpenGL error]"), std::string::npos) << printed;
    for (int i = 0; i < scoreTableSize; i++) {
        SCOPED_TRACE("row " + std::to_string(i));
        if (i == 10) {
            EXPECT_GT(countInRow(i, isRed), 100);
            EXPECT_EQ(countInRow(i, isWhite), 0);
        } else {
            EXPECT_GT(countInRow(i, isWhite), 100);
            EXPECT_EQ(countInRow(i, isRed), 0);
        }
    }
    EXPECT_GT(countInTitle(isGreen), 100);
    EXPECT_EQ(countInTitle(isWhite), 0);
}

// The label under the table follows the name: grey while it is incomplete, blue once three
// letters are in (in the same frame), green when the score did not place.
TEST_F(ScoreSceneTest, LoseScreenLabelFollowsTheName) {
    ScratchTree::writeFile(scoreFile(), descendingFile());
    LoseScreen& placed = loseScreenFor(105);
    // Each string adds to the name, so the label is checked with no, one and two letters in.
    for (const char* letters : {"", "J", "E"}) {
        typeName(placed, letters);
        EXPECT_EQ(renderFrame(placed).find("[OpenGL error]"), std::string::npos);
        EXPECT_GT(countInLabel(isGrey), 100) << letters;
        EXPECT_EQ(countInLabel(isBlue), 0) << letters;
    }
    typeName(placed, "T");
    // Pixels are read from the last frame, so the scene must be drawn again before its new colour
    // can be seen.
    renderFrame(placed);
    EXPECT_GT(countInLabel(isBlue), 100);
    EXPECT_EQ(countInLabel(isGrey), 0);

    delete scenes[2];
    LoseScreen& notPlaced = loseScreenFor(1);
    renderFrame(notPlaced);
    EXPECT_GT(countInLabel(isGreen), 100);
    EXPECT_EQ(countInLabel(isBlue) + countInLabel(isGrey), 0);
    for (int i = 0; i < scoreTableSize; i++)
        EXPECT_EQ(countInRow(i, isRed), 0) << "row " << i;
}

// Names read from an edited file may hold any bytes; they are drawn without a fault.
TEST_F(ScoreSceneTest, OddNamesFromTheFileDraw) {
    // The explicit length 6 keeps the zero byte inside the first name; without it the string would
    // end after the A. The others bring bytes above the ASCII range, a name of 300 letters and
    // punctuation.
    std::string names =
        std::string("A\0C 9 ", 6) + "\xff\x80\xc3\xa9 8 " + std::string(300, 'W') + " 7 {}~ 6";
    ScratchTree::writeFile(scoreFile(), names);
    LoseScreen& lose = loseScreenFor(1);
    EXPECT_EQ(renderFrame(lose).find("[OpenGL error]"), std::string::npos);
    HighScores& table = highScores();
    EXPECT_EQ(renderFrame(table).find("[OpenGL error]"), std::string::npos);
    EXPECT_GT(countInRow(19, isWhite), 100) << "the default rows still draw";
}

// The thrust sound of the last frames of play stops on both score screens; the music does not.
TEST_F(ScoreSceneTest, ScoreScenesSilenceTheThrustSound) {
    LoseScreen& lose = loseScreenFor(0);
    HighScores& table = highScores();
    // Both scenes can be updated before the sound bank exists, so they must not reach for a sound
    // that is not there.
    lose.update(); // no sound bank yet
    table.update();

    ASSERT_TRUE(YSE::System().init());
    buildSoundBank();
    for (FlowControl* scene :
         {static_cast<FlowControl*>(&lose), static_cast<FlowControl*>(&table)}) {
        SoundBank[4].play();
        SoundBank[7].play();
        ASSERT_TRUE(SoundBank[4].isPlaying());
        scene->update();
        EXPECT_FALSE(SoundBank[4].isPlaying());
        EXPECT_TRUE(SoundBank[7].isPlaying());
        // A second update finds the sound already stopped and must leave it so, which a plain
        // play/pause toggle would not.
        scene->update();
        EXPECT_FALSE(SoundBank[4].isPlaying());
        // Sets the music back to not playing, so the next scene's check rests on its own play()
        // call.
        SoundBank[7].pause();
    }
    destroySoundBank();
    YSE::System().close();
}

TEST_F(ScoreSceneTest, HighScoresReadsTheFileAtConstruction) {
    // The lower score comes first and lines end in newlines: the reader accepts this form too and
    // ranks the records itself. The file keeps its order, since showing the table does not write.
    ScratchTree::writeFile(scoreFile(), "ABC 50\nXYZ 90\n");
    HighScores& table = highScores();
    EXPECT_EQ(table.entries[0].name, "XYZ");
    EXPECT_EQ(table.entries[1].name, "ABC");
    EXPECT_EQ(table.entries[2].name, "AAA");
    EXPECT_EQ(ScratchTree::readFile(scoreFile()), "ABC 50\nXYZ 90\n");
}

TEST_F(ScoreSceneTest, HighScoresLeavesOnAnyKeyReleaseOnly) {
    HighScores& table = highScores();
    for (int key :
         {GLFW_KEY_A, GLFW_KEY_LEFT_SHIFT, GLFW_KEY_ENTER, GLFW_KEY_SPACE, GLFW_KEY_UNKNOWN}) {
        SCOPED_TRACE("key " + std::to_string(key));
        // The previous round ended on the title; the table scene is still in slot 4 and only has
        // to be made active again.
        setActiveScene(4);
        press(table, key, GLFW_PRESS);
        press(table, key, GLFW_REPEAT);
        EXPECT_EQ(activeScenes, std::vector<int>{4});
        press(table, key, GLFW_RELEASE);
        EXPECT_EQ(activeScenes, std::vector<int>{0});
    }
}

// F11 and Alt+Enter belong to the window: no event of theirs leaves the table, not even the
// release; the next key's release still does.
TEST_F(ScoreSceneTest, HighScoresStaysThroughTheFullscreenSwitchKeys) {
    highScores();
    const struct {
        // The modifiers apply to the repeat and the release, while the press below has Alt in each
        // case. The last case is thus Alt+Enter with Alt let go first: its release arrives as a
        // plain Enter and still must not leave the table.
        int key, mods;
    } switchKeys[] = {{GLFW_KEY_F11, 0}, {GLFW_KEY_ENTER, GLFW_MOD_ALT}, {GLFW_KEY_ENTER, 0}};
    for (const auto& k : switchKeys) {
        SCOPED_TRACE("key " + std::to_string(k.key));
        setActiveScene(4);
        keyCallback(window, k.key, glfwGetKeyScancode(k.key), GLFW_PRESS, k.mods | GLFW_MOD_ALT);
        for (int action : {GLFW_REPEAT, GLFW_RELEASE})
            keyCallback(window, k.key, glfwGetKeyScancode(k.key), action, k.mods);
        EXPECT_EQ(activeScenes, std::vector<int>{4});
        // An unrelated key shows that the table was not left deaf by the switch.
        keyCallback(window, GLFW_KEY_A, glfwGetKeyScancode(GLFW_KEY_A), GLFW_RELEASE, 0);
        EXPECT_EQ(activeScenes, std::vector<int>{0});
    }
}

TEST_F(ScoreSceneTest, HighScoresBackButton) {
    HighScores& table = highScores();
    // Together with the hit at (3.9, -3.1) below, these misses pin the button's top edge between y
    // -3.1 and -2.9 and its right edge between x 3.9 and 4.1.
    clickAt(table, 0.0f, -2.9f); // above the button
    clickAt(table, 4.1f, -3.5f); // beside it
    EXPECT_EQ(activeScenes, std::vector<int>{4});

    // 0.85 of the height is y 5 - 8.5 = -3.5, on the button; 0.1 is y 4, well away from it.
    moveCursor(width / 2.0, height * 0.85);
    table.onMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_PRESS, 0);
    moveCursor(width / 2.0, height * 0.1);
    table.onMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    EXPECT_EQ(activeScenes, std::vector<int>{4}) << "pressed on it, released elsewhere";

    clickAt(table, 3.9f, -3.1f);
    EXPECT_EQ(activeScenes, std::vector<int>{0});
}

TEST_F(ScoreSceneTest, HighScoresDrawsTheTableTitleAndButton) {
    ScratchTree::writeFile(scoreFile(), "JET 170");
    HighScores& table = highScores();
    std::string printed = renderFrame(table);
    EXPECT_EQ(printed.find("[OpenGL error]"), std::string::npos) << printed;
    for (int i = 0; i < scoreTableSize; i++) {
        // One record is on file, so 19 of these rows are defaults, and they must be drawn like the
        // rest.
        EXPECT_GT(countInRow(i, isWhite), 100) << "row " << i;
        EXPECT_EQ(countInRow(i, isRed), 0) << "row " << i;
    }
    EXPECT_GT(countInTitle(isGreen), 100);
    EXPECT_GT(countIn(-3.9f, -3.9f, 3.9f, -3.1f, isLit), 500) << "the back button";
}

} // namespace

// A click or tap on a record that kept its game plays it under the record's name and score; a
// record without one stays a row. The replay's end, or any key, comes back to the table.
TEST_F(ScoreSceneTest, AClickOnARecordWithAGamePlaysIt) {
    const std::string demo = ScratchTree::readFile(tree.assets() / "demo.vrec");
    // The second argument is the recorded game kept with the record; XYZ below is saved without
    // one.
    ASSERT_TRUE(saveScore({"ABC", 170}, demo));
    ASSERT_TRUE(saveScore({"XYZ", 90}));
    // Builds a new table, tries the row without a game and then starts the replay. It reports
    // success as a bool because GoogleTest's ASSERT macros return void and cannot be used in a
    // lambda that returns a value; callers assert on the result.
    const auto watch = [this] {
        HighScores& table = highScores();
        // One row pitch below the first row, as 90 ranks under 170.
        clickAt(table, -5.0f, 2.5f - 0.55f); // XYZ 90
        EXPECT_EQ(activeScenes[0], Screen::highScores) << "a row without a game played";
        clickAt(table, -5.0f, 2.5f); // ABC 170
        EXPECT_EQ(activeScenes[0], Screen::play);
        auto* replay = dynamic_cast<GameplayMenu*>(scenes[Screen::play]);
        return replay && replay->isReplay() && replay->replayName() == "ABC 170";
    };
    ASSERT_TRUE(watch()) << "the record's game is not played";
    // The table leaves on any key release. If the replay ended on the press, the release of the
    // same key would reach the table and carry on to the title.
    press(*scenes[Screen::play], GLFW_KEY_SPACE);
    EXPECT_EQ(activeScenes[0], Screen::play) << "the press left; the release should";
    press(*scenes[Screen::play], GLFW_KEY_SPACE, GLFW_RELEASE);
    EXPECT_EQ(activeScenes[0], Screen::highScores);
    // The play slot must hold an ordinary game again afterwards, not the finished replay.
    EXPECT_FALSE(dynamic_cast<GameplayMenu*>(scenes[Screen::play])->isReplay());

    // Between two of the replay's mazes, input leaves it just the same.
    ASSERT_TRUE(watch());
    // Puts the transition in by hand while the replay still sits in the play slot, without playing
    // through a maze.
    replaceScene(Screen::transition, Screen::make(Screen::transition));
    setActiveScene(Screen::transition);
    scenes[Screen::transition]->onMouseButton(GLFW_MOUSE_BUTTON_LEFT, GLFW_RELEASE, 0);
    EXPECT_EQ(activeScenes[0], Screen::highScores) << "the transition kept the replay";

    ASSERT_TRUE(watch());
    // The bound turns a replay that does not end into a failure instead of a hang. The loop also
    // stops if another scene takes over, so the check holds only when the recording leads straight
    // back to the table.
    for (int step = 0; step < 2000 && activeScenes[0] == Screen::play; step++)
        scenes[activeScenes[0]]->update();
    EXPECT_EQ(activeScenes[0], Screen::highScores) << "the replay did not end with its game";
}
