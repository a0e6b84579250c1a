/*
 * Runs the play scene and the transition between mazes one update at a time and checks what each
 * update leaves behind. A test places the ship, calls update or render by hand, then reads the
 * shared globals: the ship, the current maze, the score, the active scene ids and the sound slots.
 * Slot 1 holds the play scene, slot 2 the game over and slot 3 the transition. Drawing is checked
 * by reading the frame's pixels back, so a frame must be cleared before each render.
 */
#include "play_fixture.h"

#include "app/globals.h"
#include "app/registry.h"
#include "app/source.h"
#include "audio/soundbank.h"
#include "audio/yse.h"
#include "scenes/betweenplanets.h"
#include "scenes/gameplaymenu.h"
#include "scenes/losescreen.h"
#include "text/text.h"
#include "world/hexcorner.h"
#include "world/maze.h"
#include "world/mazecell.h"
#include "world/random.h"
#include "world/resourceblock.h"
#include "world/rprism.h"
#include "world/ship.h"

#include <GLFW/glfw3.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace {

// Has the signature of Ship::pollKey and takes its place in a test; the fixture's TearDown puts
// the real poll back.
int upHeld(GLFWwindow*, int key) {
    return key == GLFW_KEY_UP ? GLFW_PRESS : GLFW_RELEASE;
}

class PlaySceneTest : public PlaySceneFixture {
  protected:
    Ship& ship() { return *playerShip; }

    // Puts the ship at rest at (x, y), nose towards -y, as it is before its first update.
    void placeShip(float x, float y) {
        // Lives and score are left as they are, so a test that places the ship for several cases
        // must reset them itself.
        ship().position = glm::vec3(x, y, 0.0f);
        ship().heading = 3.14159f;
        ship().velocity = PolarVector::fromXY(0.0f, 0.0f);
    }

    // Counts slots 0 to 3 only. The thrust sound is in slot 4 and must not be mistaken for an
    // explosion.
    static int explosionsPlaying() {
        int playing = 0;
        for (int slot = 0; slot < 4; slot++)
            playing += SoundBank[slot].isPlaying() ? 1 : 0;
        return playing;
    }

    // Leaves only the pickups the test asks for.
    static void keepPickups(size_t count) {
        // Removes from the back, so with a count of 1 the pickup that survives is blocks.front(),
        // the one callers go on to use. Each pointer is popped as soon as it is deleted, so the
        // maze never holds a dead one.
        while (currentMaze->blocks.size() > count) {
            delete currentMaze->blocks.back();
            currentMaze->blocks.pop_back();
        }
    }
};

} // namespace

TEST_F(PlaySceneTest, TouchingSeveralWallSegmentsCostsOneLifeAndOneSound) {
    // Centred on a cell's corner, where two sides of the corner block meet and run out past the
    // ship's outline, the ship crosses at least both of them, whatever the carving opened.
    const HexCorner* wall = currentMaze->cells[0]->corners[0];
    placeShip(wall->position.x, wall->position.y);
    play().update();
    EXPECT_EQ(ship().lives, 2);
    EXPECT_EQ(explosionsPlaying(), 1);
    EXPECT_EQ(score, 0);
    EXPECT_EQ(currentMaze->blocks.size(), 3u);
    EXPECT_EQ(activeScenes, std::vector<int>{1});
    // Bounced back to where the update began, then pushed three frames' worth of speed back.
    EXPECT_NEAR(ship().position.y, wall->position.y, 0.02f);

    // The parts still stand where the ship was tested: it touched more than one segment.
    int touched = 0;
    for (MazeCell* cell : currentMaze->cellsNear(2, 2, wall->position.x, wall->position.y))
        for (const Segment& segment : cell->getSegments())
            touched += ship().hitTestPlain(segment) ? 1 : 0;
    // Without this the single lost life would prove little: it shows that several segments were
    // hit in the update that cost one life.
    EXPECT_GT(touched, 1);
}

TEST_F(PlaySceneTest, WallHitBouncesTheShipBackAndEndsTheFrame) {
    const HexCorner* wall = currentMaze->cells[0]->corners[0];
    const glm::vec3 start(wall->position.x, wall->position.y, 0.0f);
    placeShip(start.x, start.y);
    // Drifting sideways into it: the pull acts along y only, so x shows the bounce plainly.
    ship().velocity = PolarVector::fromXY(0.2f, 0.0f);
    // A pickup over the ship's spot, which the rest of the frame would take.
    ResourceBlock* pickup = currentMaze->blocks.front();
    // Same reach as in the pickup tests, so if the frame went on after the wall hit, the score
    // would become 40 and one pickup would go.
    pickup->position = glm::vec3(start.x, start.y + 7.0f, 0.0f);
    // A value the lighting cannot produce here: lights are set 10 above the ship in z, so -1 still
    // being there means that the step was not reached.
    const glm::vec3 unlit(-1.0f);
    for (MazeCell* cell : currentMaze->cells)
        cell->lightPos = unlit;
    play().update();
    ASSERT_EQ(ship().lives, 2);
    // The velocity is polar, so its x part is magnitude times cosine. This reads the same whether
    // the bounce turned the angle or negated the magnitude.
    const double velocityX = ship().velocity.magnitude * std::cos(ship().velocity.angle);
    EXPECT_NEAR(velocityX, -0.7 * 0.2, 1e-4) << "the speed was not reversed and damped";
    // The push is three times the incoming speed, before damping: 3 * 0.2 = 0.6 back from the
    // start. Using the damped 0.14 would give 0.42 and fail.
    EXPECT_NEAR(ship().position.x, start.x - 3.0f * 0.2f, 1e-4)
        << "the ship was not put back and pushed away from the wall";
    EXPECT_EQ(score, 0);
    EXPECT_EQ(currentMaze->blocks.size(), 3u);
    for (MazeCell* cell : currentMaze->cells)
        ASSERT_EQ(cell->lightPos, unlit) << "the frame of the hit went on to the maze's lights";
}

TEST_F(PlaySceneTest, PickupBouncesAddsFortyAndGoesWithoutASoundOrALife) {
    // With the ship 7 below the pickup's origin, its tail is at -5 and the pickup's low end at -6,
    // so they overlap by 1.
    ResourceBlock* pickup = currentMaze->blocks.front();
    // The pickup hangs 6 units down from its origin; the ship's tail reaches 2 units up.
    placeShip(pickup->position.x, pickup->position.y - 7.0f);
    // Gathered before the update, while the pickup is still in the maze and its position can be
    // read.
    const std::vector<MazeCell*> around =
        currentMaze->cellsNear(1, 1, pickup->position.x, pickup->position.y);
    ASSERT_FALSE(around.empty());
    play().update();
    EXPECT_EQ(score, 40);
    EXPECT_EQ(currentMaze->blocks.size(), 2u);
    // Only the pointer's value is compared; the pickup has left the maze and must not be read
    // through any more.
    EXPECT_EQ(std::count(currentMaze->blocks.begin(), currentMaze->blocks.end(), pickup), 0);
    EXPECT_EQ(ship().lives, 3);
    EXPECT_EQ(explosionsPlaying(), 0);
    for (MazeCell* cell : around)
        EXPECT_EQ(cell->color, glm::vec3(64.0f / 255.0f, 80.0f / 255.0f, 70.0f / 255.0f));
}

TEST_F(PlaySceneTest, PickupBouncesTheShipBackAsAWallDoes) {
    ResourceBlock* pickup = currentMaze->blocks.front();
    const glm::vec3 start(pickup->position.x, pickup->position.y - 7.0f, 0.0f);
    placeShip(start.x, start.y);
    // Drifting sideways into it: the pull acts along y only, so x shows the bounce plainly.
    ship().velocity = PolarVector::fromXY(0.2f, 0.0f);
    play().update();
    ASSERT_EQ(score, 40);
    const double velocityX = ship().velocity.magnitude * std::cos(ship().velocity.angle);
    EXPECT_NEAR(velocityX, -0.7 * 0.2, 1e-4) << "the speed was not reversed and damped";
    EXPECT_NEAR(ship().position.x, start.x - 3.0f * 0.2f, 1e-4)
        << "the ship was not put back and pushed away from the pickup";
    EXPECT_EQ(ship().heading, 3.14159f);
}

TEST_F(PlaySceneTest, LastPickupCollectedBelowTheLineLeavesOnlyInTheNextFrame) {
    keepPickups(1);
    ResourceBlock* pickup = currentMaze->blocks.front();
    // Moved out below the maze, where the ship already satisfies the exit's height.
    pickup->position = glm::vec3(200.0f, -40.0f, 0.0f);
    // At -47 the ship is far below the exit line at -30 already, so the one thing holding the exit
    // back is the remaining pickup.
    placeShip(200.0f, -47.0f);
    play().update();
    ASSERT_EQ(score, 40);
    EXPECT_TRUE(currentMaze->blocks.empty());
    EXPECT_EQ(activeScenes, std::vector<int>{1}) << "the exit waits for the next frame";
    // Placed again at rest, so the second frame does not depend on where the bounce left the ship.
    placeShip(200.0f, -47.0f);
    play().update();
    // 40 for the pickup in the first frame and 130 for leaving the maze in the second.
    EXPECT_EQ(score, 170);
    EXPECT_EQ(activeScenes, std::vector<int>{3});
}

TEST_F(PlaySceneTest, ExitNeedsTheShipStrictlyBelowMinusThirty) {
    keepPickups(0);
    placeShip(-100.0f, -30.003f); // the pull brings it back to -30 exactly
    play().update();
    // The pull adds 0.003 a frame, so -30.003 becomes -30. The exit asks for less than -30, so
    // landing on the line is not enough.
    EXPECT_FLOAT_EQ(ship().position.y, -30.0f);
    EXPECT_EQ(activeScenes, std::vector<int>{1});
    EXPECT_EQ(score, 0);

    // One frame of pull gives -30.497, still under the line, so this update leaves the maze.
    placeShip(-100.0f, -30.5f);
    play().update();
    EXPECT_EQ(score, 130);
    EXPECT_EQ(activeScenes, std::vector<int>{3});
    // The fixture leaves slot 3 null, so the update itself must have built the transition.
    EXPECT_NE(dynamic_cast<BetweenPlanets*>(scenes[3]), nullptr);
    EXPECT_EQ(ship().position.y, -30.0f);
    EXPECT_EQ(ship().heading, 3.14159f);
    EXPECT_NEAR(ship().velocity.magnitude, 0.1, 1e-7);
    // An angle of half pi is straight up in y, so the ship is left on the line, drifting up at 0.1
    // a frame.
    EXPECT_NEAR(ship().velocity.angle, 1.5707964, 1e-6);
}

TEST_F(PlaySceneTest, LastLifeSwitchesToTheGameOverInTheNextUpdate) {
    placeShip(-100.0f, -60.0f);
    // Set by hand without a wall hit, which shows that the switch depends on the count at the next
    // update, not on the collision.
    ship().lives = 0;
    play().update();
    EXPECT_EQ(activeScenes, std::vector<int>{2});
    EXPECT_NE(dynamic_cast<LoseScreen*>(scenes[2]), nullptr);
    EXPECT_NE(ship().position.y, -60.0f) << "the ship steered once more first";
}

TEST_F(PlaySceneTest, HeartsShowTheLivesLeft) {
    auto redAt = [&](float guiX) {
        // The GUI camera spans -10 to 10 across and -5 to 5 up. A heart at x 7 is thus sampled at
        // 17 / 20 = 0.85 of the width, and y 4.5 at 0.95 of the height.
        glm::u8vec4 p = pixel(static_cast<int>((guiX + 10.0f) / 20.0f * width),
                              static_cast<int>((4.5f + 5.0f) / 10.0f * height));
        return p.r > 150 && p.g < 100 && p.b < 100;
    };
    placeShip(-100.0f, -60.0f); // nothing of the maze in view
    for (int lives : {3, 2, 1, 0, 5}) {
        ship().lives = lives;
        clearFrame();
        play().render();
        for (int heart = 0; heart < 3; heart++)
            EXPECT_EQ(redAt(7.0f + heart), heart < lives) << lives << " lives, heart " << heart;
    }
}

// What a frame of play can change.
struct PlayState {
    glm::vec3 position;
    float heading;
    PolarVector velocity;
    int lives;
    int points;
    size_t pickups;

    static PlayState now() {
        // The values fill the fields by position, so their order must match the order of
        // declaration above.
        return {playerShip->position,
                playerShip->heading,
                playerShip->velocity,
                playerShip->lives,
                ::score,
                currentMaze->blocks.size()};
    }
    // Floats are compared exactly on purpose: a paused update may not move the ship even by a
    // rounding error.
    bool operator==(const PlayState& o) const {
        return position == o.position && heading == o.heading &&
               velocity.magnitude == o.velocity.magnitude && velocity.angle == o.velocity.angle &&
               lives == o.lives && points == o.points && pickups == o.pickups;
    }
};

void pressP(GameplayMenu& scene) {
    scene.onKey(GLFW_KEY_P, 0, GLFW_PRESS, 0);
}

TEST_F(PlaySceneTest, PausedUpdatesChangeNothingAndPlayGoesOnFromTheSameState) {
    // Each place makes the first update after the pause count: open space, a pickup, a wall (last,
    // as its explosion goes on sounding).
    const HexCorner* corner = currentMaze->cells[0]->corners[0];
    // The pickup is taken in the second case, so the cases copy the coordinates now and the loop
    // never goes back to this pointer.
    const ResourceBlock* pickup = currentMaze->blocks.front();
    const struct {
        const char* where;
        glm::vec2 at;
        int livesAfter, scoreAfter;
    } cases[] = {
        {"in open space", {-100.0f, -60.0f}, 3, 0},
        {"under a pickup", {pickup->position.x, pickup->position.y - 7.0f}, 3, 40},
        {"on a wall corner", {corner->position.x, corner->position.y}, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        placeShip(c.at.x, c.at.y);
        // A moving ship makes the check sharper: had any of the 300 paused updates run, the
        // position would have changed.
        ship().velocity = PolarVector::fromXY(0.0f, 0.25f);
        pressP(play());
        ASSERT_TRUE(play().paused);
        const PlayState before = PlayState::now();
        for (int i = 0; i < 300; i++)
            play().update();
        EXPECT_TRUE(PlayState::now() == before);
        EXPECT_EQ(explosionsPlaying(), 0);
        EXPECT_EQ(activeScenes, std::vector<int>{1});

        pressP(play());
        ASSERT_FALSE(play().paused);
        play().update();
        EXPECT_EQ(ship().lives, c.livesAfter);
        EXPECT_EQ(score, c.scoreAfter);
        // Picks out the open-space case. The other two bounce, so the plain sum 0.25 + 0.003 =
        // 0.253 does not hold for them.
        if (c.livesAfter == 3 && c.scoreAfter == 0) {
            // One frame of pull on the speed it had when paused.
            EXPECT_NEAR(ship().position.y, c.at.y + 0.253f, 1e-4f);
            EXPECT_NEAR(ship().velocity.magnitude, 0.253, 1e-6);
        }
        ship().lives = 3;
        score = 0;
    }
}

TEST_F(PlaySceneTest, OnlyAPressOfPTogglesThePause) {
    const struct {
        int key, action;
        bool pauses;
    } cases[] = {
        {GLFW_KEY_P, GLFW_PRESS, true},      {GLFW_KEY_P, GLFW_RELEASE, false},
        {GLFW_KEY_P, GLFW_REPEAT, false},    {GLFW_KEY_O, GLFW_PRESS, false},
        {GLFW_KEY_SPACE, GLFW_PRESS, false}, {GLFW_KEY_ESCAPE, GLFW_PRESS, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.key << " action " << c.action);
        play().onKey(c.key, 0, c.action, 0);
        EXPECT_EQ(play().paused, c.pauses);
        // The second send takes P's pause off again and must leave the other events without
        // effect, so each case starts unpaused.
        play().onKey(c.key, 0, c.action, 0);
        EXPECT_FALSE(play().paused) << "the same event again";
    }
}

TEST_F(PlaySceneTest, ThrustHeldWhilePausedIsSilentAndPlaysAgainOnResume) {
    Ship::pollKey = upHeld;
    placeShip(-100.0f, -60.0f);
    play().update();
    ASSERT_TRUE(SoundBank[4].isPlaying());
    pressP(play());
    // No update has run since the key, so the pause itself must silence the thrust.
    EXPECT_FALSE(SoundBank[4].isPlaying());
    const PlayState before = PlayState::now();
    for (int i = 0; i < 300; i++)
        play().update();
    EXPECT_FALSE(SoundBank[4].isPlaying());
    EXPECT_TRUE(PlayState::now() == before) << "the held thrust moved the paused ship";
    pressP(play());
    // Up has been held all along, so one update after resuming must restart the sound and move the
    // ship without a fresh press.
    play().update();
    EXPECT_TRUE(SoundBank[4].isPlaying());
    EXPECT_FALSE(PlayState::now() == before);
}

TEST_F(PlaySceneTest, LosingTheFocusPausesUntilP) {
    windowFocusCallback(window, GLFW_TRUE);
    EXPECT_FALSE(play().paused);
    windowFocusCallback(window, GLFW_FALSE);
    EXPECT_TRUE(play().paused);
    windowFocusCallback(window, GLFW_TRUE);
    EXPECT_TRUE(play().paused) << "the focus coming back resumed the game";
}

TEST_F(PlaySceneTest, LeavingTheWindowPausesThePlayOrTheTransitionBeforeIt) {
    // Scene id and whether the play scene waiting in slot 1 is paused.
    const std::pair<int, bool> screens[] = {
        {0, false}, {1, true}, {2, false}, {3, true}, {4, false}};
    for (auto [active, pauses] : screens) {
        // Focus lost (0) and minimised (1).
        const std::pair<void (*)(GLFWwindow*, int), int> leavings[] = {
            {windowFocusCallback, GLFW_FALSE}, {windowIconifyCallback, GLFW_TRUE}};
        for (auto [callback, away] : leavings) {
            // Only slot 1 is filled in this test, so the active id alone tells the callbacks which
            // screen is up.
            setActiveScene(active);
            play().resume();
            // The two callbacks count the opposite way: away is 0 for focus and 1 for minimising.
            // Negating it gives the matching return to the window for both.
            callback(window, !away);
            EXPECT_FALSE(play().paused) << "coming back to the window paused, scene " << active;
            callback(window, away);
            EXPECT_EQ(play().paused, pauses) << "scene " << active << ", minimised " << away;
        }
    }
}

TEST_F(PlaySceneTest, ANewGameStartsUnpaused) {
    pressP(play());
    // play() looks slot 1 up at each call, so from here on it means the new scene; the pause of
    // the old one must not carry over.
    replaceScene(1, new GameplayMenu());
    placeShip(-100.0f, -60.0f);
    play().update();
    EXPECT_FALSE(play().paused);
    EXPECT_NE(ship().position.y, -60.0f);
}

TEST_F(PlaySceneTest, PausedFramesShowThePlayAndTheNoticeInTheMiddle) {
    // Pixels of a box of guiCamera units that pass a test.
    auto count = [&](const std::vector<unsigned char>& frame, glm::vec2 centre, glm::vec2 size,
                     bool (*test)(const unsigned char*)) {
        int found = 0;
        // Turns the box into a half-open range of pixels. A box 7 wide at x 0 starts at -3.5,
        // which is 6.5 / 20 = 0.325 of the width, and ends at 0.675.
        const int x0 = static_cast<int>((centre.x - size.x / 2 + 10.0f) / 20.0f * width);
        const int x1 = static_cast<int>((centre.x + size.x / 2 + 10.0f) / 20.0f * width);
        const int y0 = static_cast<int>((centre.y - size.y / 2 + 5.0f) / 10.0f * height);
        const int y1 = static_cast<int>((centre.y + size.y / 2 + 5.0f) / 10.0f * height);
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                found += test(&frame[(static_cast<size_t>(y) * width + x) * 4]) ? 1 : 0;
        return found;
    };
    auto white = [](const unsigned char* p) { return p[0] > 200 && p[1] > 200 && p[2] > 200; };
    auto red = [](const unsigned char* p) { return p[0] > 150 && p[1] < 100 && p[2] < 100; };

    placeShip(-100.0f, -60.0f); // nothing of the maze in view
    play().update();
    clearFrame();
    play().render();
    const std::vector<unsigned char> playing = readFrame();
    pressP(play());
    clearFrame();
    // Standard output is captured around the render alone, so anything the paused drawing prints
    // fails the test.
    testing::internal::CaptureStdout();
    play().render();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::vector<unsigned char> paused = readFrame();

    // The box runs from y -1.6 to 0.6 and covers both lines of the notice. With no white there
    // during play, white found later must come from the texts.
    EXPECT_EQ(count(playing, {0.0f, -0.5f}, {7.0f, 2.2f}, white), 0);
    // "PAUSED": six glyphs one unit wide, centred on the middle of the screen.
    for (int k = 0; k < 6; k++)
        EXPECT_GT(count(paused, {-2.5f + k, 0.0f}, {0.9f, 0.9f}, white), 20) << "glyph " << k;
    // One glyph's width past either end must be empty, which shows that the word is centred and
    // has no more than six glyphs.
    EXPECT_EQ(count(paused, {-3.5f, 0.0f}, {0.9f, 0.9f}, white), 0);
    EXPECT_EQ(count(paused, {3.5f, 0.0f}, {0.9f, 0.9f}, white), 0);
    // "P TO PLAY" under it: nine glyphs 0.4 wide, the second and the fifth blank.
    for (int k = 0; k < 9; k++) {
        // Centres step by 0.4 from -1.6 to 1.6. Blanks fall at k = 1 (x -1.2) and k = 4 (x 0), the
        // spaces after P and after TO.
        const int ink = count(paused, {-1.6f + 0.4f * k, -1.0f}, {0.36f, 0.36f}, white);
        if (k == 1 || k == 4)
            EXPECT_EQ(ink, 0) << "glyph " << k;
        else
            EXPECT_GT(ink, 3) << "glyph " << k;
    }
    for (int heart = 0; heart < 3; heart++)
        EXPECT_GT(count(paused, {7.0f + heart, 4.5f}, {0.3f, 0.3f}, red), 10) << "heart " << heart;

    // The paused frame is the frame of play with the two texts drawn over it.
    pressP(play());
    // No update runs after resuming, so ship and camera stand as in the paused frame and the
    // byte-for-byte comparison below can hold.
    clearFrame();
    play().render();
    const struct {
        const char* text;
        float size, y;
    } lines[] = {{"PAUSED", 1.0f, 0.0f}, {"P TO PLAY", 0.4f, -1.0f}};
    for (const auto& line : lines) {
        Text text("", line.size, line.size);
        text.x = -line.size / 2;
        text.y = line.y;
        text.setText(line.text);
        text.draw(guiCamera);
    }
    EXPECT_TRUE(readFrame() == paused);
}

using TransitionTest = PlaySceneTest;

TEST_F(TransitionTest, ShowsTheScoreFor300UpdatesThenBuildsTheNextMaze) {
    score = 170;
    scenes[3] = new BetweenPlanets();
    setActiveScene(3);
    BetweenPlanets& transition = *static_cast<BetweenPlanets*>(scenes[3]);
    // Kept to compare addresses; it is not read through once the next maze has been built.
    Maze* cleared = currentMaze;
    for (int i = 0; i < 299; i++)
        transition.update();
    EXPECT_EQ(transition.scoreText.text, "SCORE: 170");
    EXPECT_EQ(activeScenes, std::vector<int>{3});
    EXPECT_EQ(currentMaze, cleared);
    transition.update();
    EXPECT_EQ(activeScenes, std::vector<int>{1});
    ASSERT_NE(currentMaze, nullptr);
    // Exactly one of columns and rows grows by one from the first maze's 5 by 3.
    EXPECT_EQ(currentMaze->columns + currentMaze->rows, 5 + 3 + 1);
    // The first maze's cell size of 30 times 0.86; the corner scale shrinks less, by 0.94.
    EXPECT_FLOAT_EQ(currentMaze->cells[0]->size, 25.8f);
    EXPECT_FLOAT_EQ(currentMaze->cells[0]->cornerScale, static_cast<float>(0.4f * 0.94));
    EXPECT_EQ(score, 170);
}

TEST_F(TransitionTest, EveryTransitionOfARunGrowsTheMazeTheSameWay) {
    std::vector<int> grewRows;
    for (int transition = 0; transition < 2; transition++) {
        int rows = currentMaze->rows;
        // Each transition counts its own 300 updates, so every round needs a new one.
        replaceScene(3, new BetweenPlanets());
        for (int i = 0; i < 300; i++)
            scenes[3]->update();
        grewRows.push_back(currentMaze->rows - rows);
    }
    EXPECT_EQ(grewRows[0], grewRows[1]);
    // The choice is the first draw from a generator seeded with the launch time: a row if it
    // divides by 3, otherwise a column. The seed stays the same within a run, hence the equal
    // growth above.
    EXPECT_EQ(grewRows[0], Random(static_cast<uint32_t>(launchTimeMs)).next() % 3 == 0 ? 1 : 0);
}

TEST_F(TransitionTest, RendersTheScoreInRedOverTheBackground) {
    score = 1234;
    BetweenPlanets transition;
    clearFrame();
    transition.render();
    EXPECT_TRUE(transition.scoreText.glyphs.empty()) << "nothing to show before the first update";
    transition.update();
    clearFrame();
    testing::internal::CaptureStdout();
    transition.render();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    int red = 0;
    std::vector<unsigned char> frame = readFrame();
    // Scans 120 pixels of the middle row, at four bytes a pixel, where the score's strokes must
    // cross.
    for (int x = width / 2 - 60; x < width / 2 + 60; x++) {
        const unsigned char* p = &frame[(static_cast<size_t>(height / 2) * width + x) * 4];
        red += p[0] > 150 && p[1] < 80 && p[2] < 80 ? 1 : 0;
    }
    EXPECT_GT(red, 10);
}

// Between two steps of a flight the picture is between them; after the steps between two mazes
// the first picture is the new maze's step, not a glide over from the cleared maze.
TEST_F(TransitionTest, PlayIsDrawnBetweenStepsOfOneFlightOnly) {
    const auto pictureAt = [this](float fraction) {
        // Only the fraction differs between two pictures, as no update runs in between.
        play().stepFraction = fraction;
        clearFrame();
        play().render();
        return readFrame();
    };
    const MazeCell* cell = currentMaze->cells[0];
    placeShip(cell->position.x, cell->position.y);
    ship().velocity = PolarVector::fromXY(0.0f, 0.25f);
    // Two updates, so that the last step and the one before it both belong to this flight and
    // there is a distance to draw between.
    play().update();
    play().update();
    EXPECT_FALSE(pictureAt(0.5f) == pictureAt(1.0f)) << "the flight is drawn between its steps";

    keepPickups(0);
    // With no pickups left, -31 plus the pull is still below -30, so the next update leaves for
    // the transition.
    placeShip(-100.0f, -31.0f);
    play().update();
    ASSERT_EQ(activeScenes, std::vector<int>{3});
    for (int i = 0; i < 300; i++)
        scenes[3]->update();
    ASSERT_EQ(activeScenes, std::vector<int>{1});
    // The new maze has had just one step, so there is no earlier one to glide from and both
    // fractions must give the same picture.
    play().update();
    EXPECT_TRUE(pictureAt(0.5f) == pictureAt(1.0f)) << "nothing is drawn across the new maze";
}
