/*
 * Checks how a Text lays out, colours and draws its string, and whether the images it draws with
 * have the shape and opacity that drawing relies on. The layout tests read the glyph list
 * directly, the drawing tests render into a 640 x 360 frame and count pixels, and the image tests
 * read texels back from GL. The fixture runs the shared setup before each test, since the tests
 * use the global glyph table, shaders and gui camera. Order matters throughout: position and size
 * fields take effect at the next setText, the colour at the next draw.
 */
#include "gltest.h"

#include "app/globals.h"
#include "render/guiimage.h"
#include "render/shader.h"
#include "render/texture.h"
#include "render/texturedquad.h"
#include "text/glyphset.h"
#include "text/text.h"

#include <GL/glew.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

// An absolute margin, because some expected centres are 0, where the relative margin of
// EXPECT_FLOAT_EQ shrinks to almost nothing and would reject ordinary rounding.
constexpr float tolerance = 1e-5f;

class TextTest : public GLTest {
  protected:
    // A failed ASSERT in the base SetUp leaves only that function, so the failure is asked for
    // here before the shared resources are set up on top of it.
    void SetUp() override {
        GLTest::SetUp();
        if (!HasFatalFailure())
            setUpSharedResources();
    }
};

// The cast keeps the index in 0..255: where char is signed, a byte such as 0xC3 would otherwise
// index in front of the table.
Texture* glyphOf(char c) {
    return glyphTextures[static_cast<unsigned char>(c)];
}

// The length is compared first because the sizes are unsigned: with a tail longer than s the
// subtraction would wrap to a huge offset and compare would throw.
bool endsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

struct LayoutCase {
    std::string text;
    float glyphWidth, glyphHeight;
    float x, y, z;
    std::vector<float> centres; // expected x of each glyph, one per byte of text
};

} // namespace

// The constructor takes only a string and a glyph size, so position, depth and colour must come
// out at their defaults. The count is asserted before the glyphs are indexed, so a short list ends
// the test instead of reading past its end.
TEST_F(TextTest, ConstructorLaysTheStringOutAtTheOrigin) {
    Text text("AB", 0.5f, 0.25f);
    EXPECT_EQ(text.text, "AB");
    EXPECT_FLOAT_EQ(text.x, 0.0f);
    EXPECT_FLOAT_EQ(text.y, 0.0f);
    EXPECT_FLOAT_EQ(text.z, -1.0f);
    EXPECT_EQ(text.color, glm::vec3(1.0f, 1.0f, 1.0f));
    ASSERT_EQ(text.glyphs.size(), 2u);
    EXPECT_NEAR(text.glyphs[0].position.x, 0.0f, tolerance);
    EXPECT_NEAR(text.glyphs[1].position.x, 0.5f, tolerance);
    EXPECT_FLOAT_EQ(text.glyphs[1].position.z, -1.0f);
}

// With n bytes of width w, glyph i is centred on x + w * (i + 1 - n / 2). For "JET 000000170", n
// is 13, w is 0.4 and x is -5, so the first centre is -5 + 0.4 * (1 - 6.5) = -7.2 and the last, i
// = 12, is -2.4. Their middle is -4.8, half a glyph to the right of x.
TEST_F(TextTest, SetTextCentresTheStringOnXPlusHalfAGlyph) {
    const LayoutCase cases[] = {
        {"", 0.4f, 0.4f, 0.0f, 0.0f, -1.0f, {}},
        {"A", 0.4f, 0.4f, 0.0f, 0.0f, -1.0f, {0.2f}},
        {"SCORE: 170",
         0.3f,
         0.3f,
         0.0f,
         0.0f,
         -1.0f,
         {-1.2f, -0.9f, -0.6f, -0.3f, 0.0f, 0.3f, 0.6f, 0.9f, 1.2f, 1.5f}},
        {"JET 000000170",
         0.4f,
         0.4f,
         -5.0f,
         1.95f,
         -5.0f,
         {-7.2f, -6.8f, -6.4f, -6.0f, -5.6f, -5.2f, -4.8f, -4.4f, -4.0f, -3.6f, -3.2f, -2.8f,
          -2.4f}},
        {"Ok", 1.0f, 0.5f, 2.0f, -3.0f, -4.0f, {2.0f, 3.0f}},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        // Built empty and filled later, because the constructor lays out at the origin: the
        // position must be set before setText for the glyphs to pick it up.
        Text text("", c.glyphWidth, c.glyphHeight);
        text.x = c.x;
        text.y = c.y;
        text.z = c.z;
        text.setText(c.text);
        EXPECT_EQ(text.text, c.text);
        ASSERT_EQ(text.glyphs.size(), c.centres.size());
        for (size_t i = 0; i < c.centres.size(); i++) {
            const Character& glyph = text.glyphs[i];
            EXPECT_NEAR(glyph.position.x, c.centres[i], tolerance) << "glyph " << i;
            EXPECT_FLOAT_EQ(glyph.position.y, c.y);
            EXPECT_FLOAT_EQ(glyph.position.z, c.z);
            EXPECT_EQ(glyph.scale, glm::vec2(c.glyphWidth, c.glyphHeight));
            EXPECT_FLOAT_EQ(glyph.rotation, 0.0f);
            EXPECT_EQ(glyph.shader, textShader);
            // Glyph i may be matched with byte i only because every character in these cases has
            // an image; a byte without one would shift the later glyphs forward in the list.
            EXPECT_EQ(glyph.texture, glyphOf(c.text[i]));
        }
    }
}

// The glyphs hold copies of position and size from the last layout, so changing the fields of the
// Text must not move or resize them on its own.
TEST_F(TextTest, GlyphsKeepTheirPlaceUntilSetTextRunsAgain) {
    Text text("HI", 0.5f, 0.5f);
    text.x = 3.0f;
    text.y = 2.0f;
    text.z = -3.0f;
    text.glyphWidth = 1.0f;
    ASSERT_EQ(text.glyphs.size(), 2u);
    EXPECT_NEAR(text.glyphs[0].position.x, 0.0f, tolerance);
    EXPECT_NEAR(text.glyphs[1].position.x, 0.5f, tolerance);
    EXPECT_FLOAT_EQ(text.glyphs[1].position.y, 0.0f);
    EXPECT_EQ(text.glyphs[1].scale, glm::vec2(0.5f, 0.5f));

    // Passing the same string must still lay out anew. With x 3 and width 1 the two centres become
    // 3 + 1 * (1 - 1) = 3 and 3 + 1 * (2 - 1) = 4, while the height, which was not changed, stays
    // 0.5.
    text.setText(text.text);
    ASSERT_EQ(text.glyphs.size(), 2u);
    EXPECT_NEAR(text.glyphs[0].position.x, 3.0f, tolerance);
    EXPECT_NEAR(text.glyphs[1].position.x, 4.0f, tolerance);
    EXPECT_FLOAT_EQ(text.glyphs[1].position.y, 2.0f);
    EXPECT_FLOAT_EQ(text.glyphs[1].position.z, -3.0f);
    EXPECT_EQ(text.glyphs[1].scale, glm::vec2(1.0f, 0.5f));
}

// The lower-case files carry an extra "u_", so the two names differ by more than case and stay
// apart even on a file system that ignores case.
TEST_F(TextTest, UpperAndLowerCaseUseTheirOwnImages) {
    for (char upper = 'A'; upper <= 'Z'; upper++) {
        const char lower = static_cast<char>(std::tolower(upper));
        Text text(std::string{upper, lower}, 0.4f, 0.4f);
        ASSERT_EQ(text.glyphs.size(), 2u);
        EXPECT_NE(text.glyphs[0].texture, text.glyphs[1].texture) << upper;
        EXPECT_TRUE(endsWith(text.glyphs[0].texture->filePath,
                             "characters/img_" + std::string(1, upper) + ".png"));
        EXPECT_TRUE(endsWith(text.glyphs[1].texture->filePath,
                             "characters/img_u_" + std::string(1, lower) + ".png"));
    }
}

// Each character of the set shows its own image file; every other code has none.
TEST_F(TextTest, EveryCharacterOfTheSetHasItsOwnFile) {
    // The 8 symbols here, 10 digits and twice 26 letters make up the 70 entries asserted below.
    std::vector<std::pair<char, std::string>> set = {
        {'$', "dollar"},       {'-', "minus"}, {':', "colon"}, {'(', "leftBracket"},
        {')', "rightBracket"}, {' ', "space"}, {'+', "plus"},  {'.', "period"}};
    for (char c = '0'; c <= '9'; c++)
        set.push_back({c, std::string(1, c)});
    for (char c = 'A'; c <= 'Z'; c++)
        set.push_back({c, std::string(1, c)});
    for (char c = 'a'; c <= 'z'; c++)
        set.push_back({c, "u_" + std::string(1, c)});
    ASSERT_EQ(set.size(), 70u);
    for (const auto& [c, name] : set) {
        ASSERT_NE(glyphOf(c), nullptr) << c;
        EXPECT_EQ(glyphOf(c)->filePath, "../assets/characters/img_" + name + ".png") << c;
    }
    // The loop above found an image for each of 70 different characters. If the whole table holds
    // exactly 70 images, no other code can have one.
    int filled = 0;
    for (Texture* texture : glyphTextures)
        filled += texture ? 1 : 0;
    EXPECT_EQ(filled, 70);
}

// A skipped byte still counts in the length of the string. "A~B" is laid out as three glyphs of
// width 1 with centres -0.5, 0.5 and 1.5, and only the middle one is left out, so the list index
// no longer equals the byte index.
TEST_F(TextTest, BytesWithoutAGlyphAreSkippedButKeepTheirPlace) {
    struct Case {
        std::string text;
        std::vector<float> centres; // of the glyphs that remain, glyphWidth 1
    };
    const Case cases[] = {
        {"A~B", {-0.5f, 1.5f}},          // '~' has no image
        {"A\xC3\xA9", {-0.5f}},          // UTF-8 bytes are negative as signed char
        {std::string("\0A", 2), {1.0f}}, // code 0
        {"\x7f\x01", {}},                // nothing drawable at all
        {"(1+2.5)-$3:",
         {-4.5f, -3.5f, -2.5f, // every symbol of the set has its image
          -1.5f, -0.5f, 0.5f, 1.5f, 2.5f, 3.5f, 4.5f, 5.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Text text(c.text, 1.0f, 1.0f);
        ASSERT_EQ(text.glyphs.size(), c.centres.size());
        for (size_t i = 0; i < c.centres.size(); i++)
            EXPECT_NEAR(text.glyphs[i].position.x, c.centres[i], tolerance);
        // Drawing must also cope with gaps and with a text that has no glyphs left, without
        // raising a GL error.
        text.draw(guiCamera);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

// Setting the colour leaves the glyphs alone; draw copies it into each of them. The second round
// shows that a later draw replaces the colour of the first.
TEST_F(TextTest, DrawGivesEveryGlyphTheColourOfTheCall) {
    Text text("ABC", 0.4f, 0.4f);
    text.color = glm::vec3(1.0f, 0.2f, 0.2f);
    text.draw(guiCamera);
    for (const Character& glyph : text.glyphs)
        EXPECT_EQ(glyph.color, glm::vec3(1.0f, 0.2f, 0.2f));
    text.color = glm::vec3(0.3f, 1.0f, 0.3f);
    for (const Character& glyph : text.glyphs)
        EXPECT_EQ(glyph.color, glm::vec3(1.0f, 0.2f, 0.2f)) << "colour changes only on draw";
    text.draw(guiCamera);
    for (const Character& glyph : text.glyphs)
        EXPECT_EQ(glyph.color, glm::vec3(0.3f, 1.0f, 0.3f));
}

// "TA" with glyphs 2 x 2 units, centred on the window: the glyph boxes cover x -2..2 and
// y -1..1, which at 32 x 36 pixels per unit is pixels 256..384 by 144..216.
TEST_F(TextTest, DrawnTextIsTintedUprightAndInsideItsGlyphBoxes) {
    const int left = 256, right = 384, bottom = 144, top = 216, middle = 320;
    const glm::vec3 colours[] = {{1.0f, 0.0f, 0.0f}, {0.3f, 1.0f, 0.3f}, {0.1f, 0.1f, 1.0f}};
    for (const glm::vec3& colour : colours) {
        SCOPED_TRACE(testing::Message() << colour.r << " " << colour.g << " " << colour.b);
        clearFrame();
        Text text("", 2.0f, 2.0f);
        // Centres lie half a glyph to the right of x, so -1 with glyphs 2 wide puts T at -1 and A
        // at 1, which makes the pair symmetrical about the window's middle.
        text.x = -1.0f;
        text.setText("TA");
        text.color = colour;
        text.draw(guiCamera);
        const std::vector<unsigned char> frame = readFrame();

        int outside = 0, inside = 0, upperT = 0, lowerT = 0;
        glm::u8vec4 brightest(0);
        for (int y = 0; y < height; y++) {
            for (int x = 0; x < width; x++) {
                // Four bytes per pixel, rows counted from the bottom, so a larger y is higher on
                // the screen.
                const unsigned char* p = &frame[(static_cast<size_t>(y) * width + x) * 4];
                // Black counts as background, which is why each tint needs at least one component
                // above zero.
                if (p[0] == 0 && p[1] == 0 && p[2] == 0)
                    continue;
                if (x < left || x >= right || y < bottom || y >= top) {
                    outside++;
                    continue;
                }
                inside++;
                // Left of the middle lies only the box of the T. Its pixels are split at y = 180,
                // and since the bar is the widest part, an upside-down glyph would put the larger
                // count in the lower half.
                if (x < middle)
                    (y >= (top + bottom) / 2 ? upperT : lowerT)++;
                // The components are promoted to int before they are added, so the sum cannot
                // overflow a byte.
                if (p[0] + p[1] + p[2] > brightest.r + brightest.g + brightest.b)
                    brightest = glm::u8vec4(p[0], p[1], p[2], 255);
            }
        }
        EXPECT_EQ(outside, 0);
        EXPECT_GT(inside, 1000);
        EXPECT_GT(upperT, 2 * lowerT) << "the bar of the T belongs at the top";
        // A fully covered texel shows exactly the tint.
        EXPECT_NEAR(brightest.r, colour.r * 255.0f, 2.0f);
        // Components of 0.3 and 0.1 scale to 76.5 and 25.5, which no byte can hold, so the margin
        // leaves room for rounding.
        EXPECT_NEAR(brightest.g, colour.g * 255.0f, 2.0f);
        EXPECT_NEAR(brightest.b, colour.b * 255.0f, 2.0f);
    }
}

// An opaque image is drawn without blending; the glyphs drawn over it must blend again, so that
// the image shows between the strokes of the letter instead of the glyph's clear texels.
TEST_F(TextTest, GlyphsOverAnOpaqueImageShowItBetweenTheirStrokes) {
    const unsigned char blue[] = {0, 0, 200};
    ASSERT_TRUE(stbi_write_png("blue.png", 1, 1, 3, blue, 3));
    Texture backgroundTexture("blue.png");
    GUIimage background(glm::vec3(0.0f, 0.0f, -2.0f), quadShader, &backgroundTexture);
    // The gui view is 20 x 10 units, so this one blue texel fills the whole frame.
    background.scale = glm::vec2(20.0f, 10.0f);
    clearFrame();
    background.draw(guiCamera);
    Text text("", 2.0f, 2.0f);
    text.x = -1.0f;
    text.setText("TA");
    text.color = glm::vec3(1.0f, 0.0f, 0.0f);
    text.draw(guiCamera);
    const std::vector<unsigned char> frame = readFrame();

    // The glyph box of the T: x 256..320, y 144..216 of the 640 x 360 frame.
    int red = 0, blueShows = 0;
    for (int y = 144; y < 216; y++) {
        for (int x = 256; x < 320; x++) {
            const unsigned char* p = &frame[(static_cast<size_t>(y) * width + x) * 4];
            // Only pure pixels count: full red where the letter covers, the untouched blue where
            // the glyph is clear. Since clear texels are white too, drawing without blending would
            // turn the entire box of 64 * 72 = 4608 pixels red and leave no blue at all.
            red += p[0] == 255 && p[2] == 0;
            blueShows += p[0] == 0 && p[2] == 200;
        }
    }
    EXPECT_GT(red, 200) << "the letter is drawn";
    EXPECT_GT(blueShows, 1000) << "the image shows around the letter";
}

// The text shader tints by multiplying, so a glyph must be white with its shape in alpha; and
// glyphs are laid edge to edge, so their outer columns must stay clear.
TEST_F(TextTest, GlyphImagesAreWhiteShapesInsideSquareCells) {
    int loaded = 0;
    for (int code = 0; code < glyphTableSize; code++) {
        const Texture* texture = glyphTextures[code];
        if (!texture)
            continue;
        loaded++;
        SCOPED_TRACE(texture->filePath);
        ASSERT_GT(texture->width, 0);
        ASSERT_EQ(texture->width, texture->height);
        const std::vector<unsigned char> pixels = readTexture(*texture);
        int covered = 0, notWhite = 0, onEdge = 0;
        for (int y = 0; y < texture->height; y++) {
            for (int x = 0; x < texture->width; x++) {
                const unsigned char* p = &pixels[(static_cast<size_t>(y) * texture->width + x) * 4];
                // Clear texels must be white as well, so this count ignores alpha.
                notWhite += p[0] != 255 || p[1] != 255 || p[2] != 255;
                covered += p[3] > 0;
                // Only the first and last columns are examined, as these are the ones that touch
                // the neighbouring glyphs in a row of text.
                onEdge += p[3] > 0 && (x == 0 || x == texture->width - 1);
            }
        }
        EXPECT_EQ(notWhite, 0);
        EXPECT_EQ(onEdge, 0);
        // The space is the one glyph that must be empty; any other needs some ink, or a blank
        // image would pass the checks above.
        if (code == ' ')
            EXPECT_EQ(covered, 0);
        else
            EXPECT_GT(covered, 20);
    }
    // Null entries are skipped, so this count makes sure the loop really examined the full set.
    EXPECT_EQ(loaded, 70);
}

// Digits and flat-bottomed capitals stand on one baseline, so a row of text does not wobble.
TEST_F(TextTest, GlyphsShareOneBaseline) {
    const std::string flat = "0123456789EFHIKLMNPRTXZ";
    std::vector<int> baselines;
    for (char c : flat) {
        const Texture* texture = glyphOf(c);
        const std::vector<unsigned char> pixels = readTexture(*texture);
        // Rows are stored bottom first: the first row with ink is the glyph's foot.
        int foot = -1;
        // Both loop conditions test foot, so the search ends at the first texel that is more than
        // half opaque; fainter edge texels do not count as ink.
        for (int y = 0; y < texture->height && foot < 0; y++)
            for (int x = 0; x < texture->width && foot < 0; x++)
                if (pixels[(static_cast<size_t>(y) * texture->width + x) * 4 + 3] > 127)
                    foot = y;
        baselines.push_back(foot);
    }
    // Each foot is compared with that of '0', the first in the list, and may differ by one row.
    for (size_t i = 0; i < flat.size(); i++)
        EXPECT_NEAR(baselines[i], baselines[0], 1) << flat[i];
}

TEST_F(TextTest, PicturesLoadInTheShapeTheyAreDrawnIn) {
    struct Picture {
        std::string path;
        float width, height; // guiCamera units, at 96 x 108 pixels per unit
        bool opaque;
    };
    const Picture pictures[] = {
        {"../assets/start.png", 4.0f, 1.0f, false},
        {"../assets/highscores.png", 6.0f, 0.8f, false},
        {"../assets/backToHome.png", 8.0f, 1.0f, false},
        {"../assets/heart.png", 0.7f, 0.7f, false},
        {"../assets/betweenPlanetsBG.png", 20.0f, 10.0f, true},
    };
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.path);
        Texture texture(picture.path);
        ASSERT_GT(texture.width, 0);
        ASSERT_GT(texture.height, 0);
        const float aspect = static_cast<float>(texture.width) / texture.height;
        // The shape on screen counts, and a unit is not square in pixels: start.png covers 4 * 96
        // = 384 by 1 * 108 pixels, an aspect of about 3.56. The margin is 2 percent of the image's
        // own aspect.
        EXPECT_NEAR(aspect, picture.width * 96.0f / (picture.height * 108.0f), 0.02f * aspect);
        const std::vector<unsigned char> pixels = readTexture(texture);
        // Buttons and the heart have clear corners to sit on the scene; the background fills all.
        EXPECT_EQ(pixels[3], picture.opaque ? 255 : 0);
        // Whole row first, then the column, to reach the middle texel; its alpha is the fourth
        // byte.
        const size_t centre =
            static_cast<size_t>(texture.height / 2) * texture.width + texture.width / 2;
        EXPECT_EQ(pixels[centre * 4 + 3], 255);
    }
}

// The score is drawn in red in the middle of the transition background: keep it dark there.
TEST_F(TextTest, BackgroundIsDarkBehindTheScore) {
    Texture texture("../assets/betweenPlanetsBG.png");
    ASSERT_GT(texture.width, 0);
    const std::vector<unsigned char> pixels = readTexture(texture);
    // The score spans at most x -2..2 and y -0.2..0.2 of the 20 x 10 box.
    const int x0 = texture.width * 8 / 20, x1 = texture.width * 12 / 20;
    // The box is 10 high, so y -0.2..0.2 runs from 4.8 to 5.2 tenths of it, or 48 to 52 percent.
    // Multiplying before dividing matters, since 48 / 100 in integers is 0.
    const int y0 = texture.height * 48 / 100, y1 = texture.height * 52 / 100;
    double sum = 0.0;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++)
            for (int c = 0; c < 3; c++)
                sum += pixels[(static_cast<size_t>(y) * texture.width + x) * 4 + c];
    // The average runs over red, green and blue alike, on the scale 0..255.
    const double mean = sum / (3.0 * (x1 - x0) * (y1 - y0));
    EXPECT_LT(mean, 30.0);
}
