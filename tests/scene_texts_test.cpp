/*
 * Each test renders a score screen, draws the same picture again from a list of expected texts and
 * images, and requires the two frames to agree byte for byte. The expected data passes through
 * tableRows and the row helpers into Line and Picture values, which expectShows has drawn and
 * compared. The score file or the global score is put in place before a screen is built, so every
 * case prepares it first and makes a new screen. When the frames differ, differences turns the
 * mismatch back into the names of the texts it touches.
 */
#include "gltest.h"

#include "app/globals.h"
#include "app/registry.h"
#include "render/guiimage.h"
#include "render/texture.h"
#include "render/texturedquad.h"
#include "scenes/betweenplanets.h"
#include "scenes/highscores.h"
#include "scenes/losescreen.h"
#include "text/text.h"

#include <GLFW/glfw3.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// One string as a screen should show it: where, how large and in which colour.
struct Line {
    std::string text;
    float x, y, z, size;
    glm::vec3 color;
};

// An image as a screen should show it, drawn with the shared quad.
struct Picture {
    std::string path;
    glm::vec3 position;
    glm::vec2 scale;
};

const glm::vec3 white(1.0f, 1.0f, 1.0f);
const glm::vec3 rowRed(1.0f, 0.2f, 0.2f);
const glm::vec3 titleGreen(0.3f, 1.0f, 0.3f);

// The twenty rows of a table in two columns, row `red` highlighted (-1: none).
std::vector<Line> tableRows(const std::vector<std::string>& rows, int red) {
    // The table fills downwards, left column first: row 6 sits at x -5 and y 2.5 - 0.55 * 6 =
    // -0.8, and row 10 starts the right column at y 2.5 again. The loop indexes rows without a
    // check, so the list needs at least twenty.
    std::vector<Line> lines;
    for (int i = 0; i < 20; i++)
        lines.push_back({rows[i], i < 10 ? -5.0f : 5.0f, static_cast<float>(2.5 - 0.55 * (i % 10)),
                         -5.0f, 0.4f, i == red ? rowRed : white});
    return lines;
}

std::vector<std::string> defaultRowsAfter(std::vector<std::string> first) {
    // One given row is followed by nineteen default rows; a list that already has twenty or more
    // comes back unchanged.
    while (first.size() < 20)
        first.push_back("AAA 000000000");
    return first;
}

std::vector<std::string> lastRow(std::vector<std::string> rows, const std::string& last) {
    // Row twenty is where a negative score ends up, below the defaults with their zeros. The list
    // must not be empty, since back() needs an element.
    rows.back() = last;
    return rows;
}

const Line title{"HIGH SCORES", 0.0f, 4.0f, -5.0f, 0.65f, titleGreen};

// The score screens compared, pixel for pixel, with a frame drawn from the texts they should
// show: a wrong letter, length, place, size or colour of any text changes the glyph ink.
class SceneTextsTest : public GLTest {
  protected:
    void SetUp() override {
        GLTest::SetUp();
        setUpSharedResources();
        // The tests put their screens in slots 2 and 4, so at least five slots must exist.
        scenes.assign(5, nullptr);
        activeScenes = {0};
    }
    void TearDown() override {
        // What SetUp added after the base class's part is released before the base class's
        // TearDown, in reverse order.
        releaseGameState();
        GLTest::TearDown();
    }

    std::vector<unsigned char> sceneFrame(FlowControl& scene) {
        clearFrame();
        scene.render();
        return readFrame();
    }

    std::vector<unsigned char> expectedFrame(const std::vector<Picture>& pictures,
                                             const std::vector<Line>& lines) {
        clearFrame();
        for (const Picture& p : pictures) {
            // The image is given this texture's address, so the texture has to live until the draw
            // is done.
            Texture texture(p.path);
            GUIimage image(p.position, quadShader, &texture);
            image.scale = p.scale;
            image.draw(guiCamera);
        }
        for (const Line& line : lines) {
            Text text("", line.size, line.size);
            text.x = line.x;
            text.y = line.y;
            text.z = line.z;
            text.setText(line.text);
            text.color = line.color;
            text.draw(guiCamera);
        }
        return readFrame();
    }

    // Names every expected line whose box holds a differing pixel.
    std::string differences(const std::vector<unsigned char>& actual,
                            const std::vector<unsigned char>& expected,
                            const std::vector<Line>& lines) {
        // Both lambdas map a view 20 units wide and 10 high, centred on 0, to pixels and ignore z:
        // x -5 falls at a quarter of the width, y 4 at nine tenths of the height.
        auto column = [](float x) { return static_cast<int>((x + 10.0f) / 20.0f * width); };
        auto row = [](float y) { return static_cast<int>((y + 5.0f) / 10.0f * height); };
        std::ostringstream report;
        int total = 0;
        // The total covers the whole frame, so a report that names no line points to a difference
        // outside the text boxes. One index reads both frames, which must therefore be equally
        // long.
        for (size_t i = 0; i < actual.size(); i++)
            total += actual[i] != expected[i] ? 1 : 0;
        report << total << " differing bytes";
        for (const Line& line : lines) {
            // Each character counts as `size` wide, with half a character's shift to the right.
            // For "HIGH SCORES" at size 0.65, half is 11 * 0.65 / 2 = 3.575 and the centre 0.325;
            // with the margin of 1 the box runs from -4.25 to 4.9.
            float half = line.text.size() * line.size * 0.5f;
            float centre = line.x + line.size * 0.5f;
            int count = 0;
            // The box is cut to the frame on all four sides, which keeps the byte index below
            // inside both vectors.
            for (int py = std::max(0, row(line.y - line.size));
                 py < row(line.y + line.size) && py < height; py++)
                for (int px = std::max(0, column(centre - half - 1.0f));
                     px < column(centre + half + 1.0f) && px < width; px++)
                    for (int c = 0; c < 4; c++) {
                        // A pixel takes four bytes, so one wrong pixel can add up to four, and a
                        // pixel in two overlapping boxes counts for both texts.
                        size_t at = (static_cast<size_t>(py) * width + px) * 4 + c;
                        count += actual[at] != expected[at] ? 1 : 0;
                    }
            if (count)
                report << "; \"" << line.text << "\" at (" << line.x << ", " << line.y
                       << "): " << count;
        }
        return report.str();
    }

    void expectShows(FlowControl& scene, const std::vector<Picture>& pictures,
                     const std::vector<Line>& lines) {
        std::vector<unsigned char> actual = sceneFrame(scene);
        std::vector<unsigned char> expected = expectedFrame(pictures, lines);
        // Two blank frames would be equal, so the expected frame must first hold a pixel with a
        // colour channel above 100. The step of 4 goes from pixel to pixel and the alpha byte is
        // left out.
        bool lit = false;
        for (size_t i = 0; i < expected.size() && !lit; i += 4)
            lit = expected[i] > 100 || expected[i + 1] > 100 || expected[i + 2] > 100;
        ASSERT_TRUE(lit) << "the expected frame shows nothing";
        EXPECT_TRUE(actual == expected) << differences(actual, expected, lines);
    }

    std::filesystem::path scoreFile() const { return tree.assets() / "scores.txt"; }

    LoseScreen& loseScreenFor(int finalScore) {
        // The global is set before the screen is constructed, so the constructor already finds
        // this case's score.
        score = finalScore;
        replaceScene(2, new LoseScreen());
        return *static_cast<LoseScreen*>(scenes[2]);
    }

    static void type(LoseScreen& lose, const std::string& letters) {
        for (char c : letters) {
            // GLFW numbers its letter keys in a row, so 'J' becomes GLFW_KEY_A + 9. This holds for
            // capitals A to Z only.
            int key = GLFW_KEY_A + (c - 'A');
            lose.onKey(key, glfwGetKeyScancode(key), GLFW_PRESS, 0);
        }
    }
};

// An empty `file` means that no score file exists. `red` is the index of the highlighted row, or
// -1 when the score found no place.
struct LoseCase {
    const char* name;
    const char* file;
    int score;
    const char* typed;
    std::vector<std::string> rows;
    int red;
    Line label;
};

const char* const tenRecords = "ONE 900 TWO 800 SIX 700 TEN 600 ACE 500 "
                               "BOB 400 CAT 300 DOG 200 EEL 100 FOX 50";

TEST_F(SceneTextsTest, GameOverScreenShowsItsTableLabelAndTitle) {
    const std::vector<std::string> tenRows = {
        "ONE 000000900", "TWO 000000800", "SIX 000000700", "TEN 000000600", "ACE 000000500",
        "BOB 000000400", "CAT 000000300", "DOG 000000200", "EEL 000000100", "FOX 000000050"};
    // Ten records and the inserted one make eleven rows, and nine defaults fill the rest. Score
    // 350 goes between 400 and 300, at index 6.
    auto withRow = [&](int at, const std::string& row) {
        std::vector<std::string> rows = tenRows;
        rows.insert(rows.begin() + at, row);
        return defaultRowsAfter(rows);
    };
    // The label follows the name: up to two letters ask for more, three offer to submit, and a
    // score without a place offers the way home.
    const Line enterName{"ENTER NAME", 0.0f, -4.0f, -1.0f, 0.7f, {0.3f, 0.3f, 0.4f}};
    const Line submit{"SUBMIT SCORE", 0.0f, -4.0f, -1.0f, 0.7f, {0.1f, 0.1f, 1.0f}};
    const Line home{"Back to Home", 0.0f, -4.0f, -1.0f, 0.7f, {0.3f, 1.0f, 0.4f}};
    // Zeros widen a row to 13 characters, name and space included: "JET 000000170" has nine
    // digits, "A 00000000009" eleven. Longer rows, such as "QRS 1234567890", are shown whole.
    // Typed letters stand at the right of the name, so "J" shows as two spaces and J.
    const LoseCase cases[] = {
        {"blank name", "", 170, "", defaultRowsAfter({"    000000170"}), 0, enterName},
        {"one letter", tenRecords, 350, "J", withRow(6, "  J 000000350"), 6, enterName},
        {"two letters", tenRecords, 25, "JE", withRow(10, " JE 000000025"), 10, enterName},
        {"complete", "", 170, "JET", defaultRowsAfter({"JET 000000170"}), 0, submit},
        {"complete in the right column", tenRecords, 0, "ZYX", withRow(10, "ZYX 000000000"), 10,
         submit},
        {"long score", "", 1234567890, "QRS", defaultRowsAfter({"QRS 1234567890"}), 0, submit},
        {"not placed",
         "A 9 B 8 C 7 D 6 E 5 F 4 G 3 H 2 I 1 J 1 K 1 L 1 M 1 N 1 O 1 P 1 "
         "Q 1 R 1 S 1 LONGERNAMEXYZ 1",
         0,
         "JET",
         {"A 00000000009", "B 00000000008", "C 00000000007", "D 00000000006", "E 00000000005",
          "F 00000000004", "G 00000000003", "H 00000000002", "I 00000000001", "J 00000000001",
          "K 00000000001", "L 00000000001", "M 00000000001", "N 00000000001", "O 00000000001",
          "P 00000000001", "Q 00000000001", "R 00000000001", "S 00000000001", "LONGERNAMEXYZ 1"},
         -1,
         home},
    };
    for (const LoseCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the case before must not reach this one, above all when this case wants
        // none.
        std::filesystem::remove(scoreFile());
        if (*c.file)
            ScratchTree::writeFile(scoreFile(), c.file);
        LoseScreen& lose = loseScreenFor(c.score);
        type(lose, c.typed);
        std::vector<Line> lines = tableRows(c.rows, c.red);
        lines.push_back(c.label);
        lines.push_back(title);
        expectShows(lose, {}, lines);
    }
}

TEST_F(SceneTextsTest, HighScoreScreenShowsItsTableTitleAndButton) {
    const Picture back{"../assets/backToHome.png", {0.0f, -3.5f, -2.0f}, {8.0f, 1.0f}};
    // The last case reads four records, sorts them and puts "NEG -12" below sixteen defaults. Its
    // sign counts towards the row's width, which leaves six zeros: "000000-12".
    const struct {
        const char* name;
        const char* file;
        std::vector<std::string> rows;
    } cases[] = {
        {"no file", nullptr, defaultRowsAfter({})},
        {"one record", "JET 170", defaultRowsAfter({"JET 000000170"})},
        {"sorted, long and negative", "ABC 50 LONGERNAMEXYZ 7 XYZ 90 NEG -12",
         lastRow(defaultRowsAfter({"XYZ 000000090", "ABC 000000050", "LONGERNAMEXYZ 7"}),
                 "NEG 000000-12")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(scoreFile());
        if (c.file)
            ScratchTree::writeFile(scoreFile(), c.file);
        replaceScene(4, new HighScores());
        std::vector<Line> lines = tableRows(c.rows, -1);
        lines.push_back(title);
        expectShows(*scenes[4], {back}, lines);
    }
}

TEST_F(SceneTextsTest, TransitionShowsTheScoreInTheMiddle) {
    const Picture background{"../assets/betweenPlanetsBG.png", {0.0f, 0.0f, -2.0f}, {20.0f, 10.0f}};
    // Each round copies this line and fills in its text. The number is not padded here as it is in
    // the tables, so a score of 0 shows as "SCORE: 0".
    const Line red{"", 0.0f, 0.0f, -1.0f, 0.3f, {1.0f, 0.0f, 0.0f}};
    for (int shown : {170, 0, 40, 1234567}) {
        SCOPED_TRACE(shown);
        score = shown;
        BetweenPlanets transition;
        transition.update();
        Line line = red;
        line.text = "SCORE: " + std::to_string(shown);
        expectShows(transition, {background}, {line});
    }
}

} // namespace
