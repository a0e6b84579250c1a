/*
 * Checks the ship's parts, flight, bounce, wall tests and drawing against worked numbers or a
 * second way of getting the same answer. The fixture replaces the ship's static key poll with one
 * that reads a shared set, so a test presses keys by filling that set. The expected values rest on
 * the order inside an update: the parts are placed at the pose the step starts from, the pull is
 * added to the velocity, the ship moves, and thrust changes the velocity for the next step. The
 * parts therefore trail the ship's own position by one step, which the bounce, hit and drawing
 * tests all have to allow for.
 */
#include "world_fixture.h"

#include "audio/soundbank.h"
#include "audio/yse.h"
#include "world/maze.h"
#include "world/mazecell.h"
#include "world/resourceblock.h"
#include "world/ship.h"

#include <GLFW/glfw3.h>

#include <glm/gtc/constants.hpp>

#include <cmath>
#include <ctime>
#include <random>
#include <set>
#include <vector>

namespace {

// Shared by the whole file because the poll is a plain function that cannot capture a fixture;
// SetUp empties it so that no key stays held from one test to the next.
std::set<int> heldKeys;

int pollHeldKeys(GLFWwindow*, int key) {
    return heldKeys.count(key) ? GLFW_PRESS : GLFW_RELEASE;
}

// Replaces the maze's clock while a maze is built, so that its layout does not change from run to
// run.
std::time_t fixedSecond() {
    return 1700000000;
}

// A ship as the play scene builds it, with a keyboard the test holds keys on.
class ShipTest : public WorldGLTest {
  protected:
    void SetUp() override {
        WorldGLTest::SetUp();
        heldKeys.clear();
        // The poll is static and outlives the ship, so the real one is kept here and put back in
        // TearDown; otherwise later tests would still read heldKeys.
        realPoll = Ship::pollKey;
        Ship::pollKey = pollHeldKeys;
        ship = std::make_unique<Ship>(glm::vec3(0.0f, -30.0f, 0.0f), glm::vec3(10.0f, 4.0f, 0.3f));
    }
    void TearDown() override {
        // The ship goes first, while what the base fixture set up for it still exists.
        ship.reset();
        Ship::pollKey = realPoll;
        WorldGLTest::TearDown();
    }

    // Turns the polar velocity into x and y. A negative magnitude is valid and points the opposite
    // way: -0.35 at a quarter turn gives y = -0.35, which is how a bounced ship moves.
    glm::vec2 velocityComponents() const {
        return glm::vec2(ship->velocity.magnitude * std::cos(ship->velocity.angle),
                         ship->velocity.magnitude * std::sin(ship->velocity.angle));
    }

    Ship::KeyPoll realPoll = nullptr;
    std::unique_ptr<Ship> ship;
};

struct PartCase {
    const char* name;
    // True for a part with a box prism (RPrism), false for one with a triangular prism (TPrism).
    bool box;
    glm::vec3 scale;
    // Magnitude and angle give the part's place relative to the ship at heading 0; the heading is
    // added to the angle when the part is placed.
    double offsetMagnitude;
    float offsetAngle;
    glm::vec2 placedAt; // after the first update
};

// Rows follow the order of Ship::parts, with boxes at even indices and triangles at odd ones. The
// left engine's offset, 3.4409301 at 3.7618423, is (-2.8, -2); the starting heading of half a turn
// makes it (2.8, 2), so from (0, -30) it lands at (2.8, -28). That is why the left parts have
// positive x.
const PartCase partCases[6] = {
    {"body", true, {3.3f, 2.64f, 0.3f}, 2.0, 4.712389f, {0.0f, -28.0f}},
    {"nose", false, {3.3f, 1.32f, 0.3f}, 0.64, 1.5707964f, {0.0f, -30.64f}},
    {"left engine", true, {2.0f, 1.2f, 0.3f}, 3.4409301, 3.7618423f, {2.8f, -28.0f}},
    {"left fin", false, {2.0f, 1.2f, 0.3f}, 2.9120439, 3.4198923f, {2.8f, -29.2f}},
    {"right engine", true, {2.0f, 1.2f, 0.3f}, 3.4409301, -0.6202495f, {-2.8f, -28.0f}},
    {"right fin", false, {2.0f, 1.2f, 0.3f}, 2.9120439, -0.27829966f, {-2.8f, -29.2f}},
};

TEST_F(ShipTest, BuiltWithItsSixPartsAtTheirOffsets) {
    for (int i = 0; i < 6; i++) {
        const PartCase& c = partCases[i];
        SCOPED_TRACE(c.name);
        const ShipPart& part = ship->parts[i];
        ASSERT_NE(part.prism, nullptr);
        // A dynamic_cast to the wrong type gives null, so this line and the next together pin each
        // part to exactly one of the two shapes.
        EXPECT_EQ(dynamic_cast<RPrism*>(part.prism) != nullptr, c.box);
        EXPECT_EQ(dynamic_cast<TPrism*>(part.prism) != nullptr, !c.box);
        EXPECT_FLOAT_EQ(part.prism->scale.x, c.scale.x);
        EXPECT_FLOAT_EQ(part.prism->scale.y, c.scale.y);
        EXPECT_FLOAT_EQ(part.prism->scale.z, c.scale.z);
        EXPECT_NEAR(part.mountOffset.magnitude, c.offsetMagnitude, 1e-6);
        // The expected angle is a float widened to double. Exact equality holds only against that
        // rounded value; the same digits written as a double would differ slightly.
        EXPECT_EQ(part.mountOffset.angle, static_cast<double>(c.offsetAngle));
        EXPECT_EQ(part.angleOffset, 0.0f);
        EXPECT_EQ(part.prism->color, glm::vec3(0.64705884f, 0.68235296f, 0.78431374f));
    }
    EXPECT_EQ(ship->heading, 3.14159f);
    EXPECT_EQ(ship->previousHeading, 3.14159f);
    EXPECT_EQ(ship->position, glm::vec3(0.0f, -30.0f, 0.0f));
    EXPECT_EQ(ship->previousPosition, ship->position);
    EXPECT_EQ(ship->velocity.magnitude, 0.0);
    EXPECT_EQ(ship->thrust, 0.02f);
    EXPECT_EQ(ship->turnRate, 0.04f);
    EXPECT_EQ(ship->lightPos, glm::vec3(0.0f));
    EXPECT_EQ(ship->lives, 3);
}

TEST_F(ShipTest, FirstUpdatePlacesThePartsWhereTheShipWas) {
    ship->lightPos = glm::vec3(1.0f, 2.0f, 3.0f);
    ship->update();
    for (int i = 0; i < 6; i++) {
        const PartCase& c = partCases[i];
        SCOPED_TRACE(c.name);
        const Sprite* prism = ship->parts[i].prism;
        // The heading 3.14159 falls about 2.7e-6 short of half a turn, which shifts a part 3.44
        // units out by about 9e-6; the tolerance leaves room for that and for float rounding.
        EXPECT_NEAR(prism->position.x, c.placedAt.x, 2e-5f);
        EXPECT_NEAR(prism->position.y, c.placedAt.y, 2e-5f);
        EXPECT_EQ(prism->position.z, 0.0f);
        EXPECT_EQ(prism->rotation.z, 3.14159f);
        EXPECT_EQ(prism->lightPos, glm::vec3(1.0f, 2.0f, 3.0f));
    }
    EXPECT_NEAR(ship->position.x, 0.0f, 1e-9f);
    // The pull enters the velocity before the move, so the very first step already covers 0.003:
    // -30 becomes -29.997, while the parts above still stand at the old pose.
    EXPECT_FLOAT_EQ(ship->position.y, -29.997f);
    EXPECT_NEAR(ship->velocity.magnitude, 0.003, 1e-9);
    EXPECT_NEAR(ship->velocity.angle, glm::half_pi<double>(), 2e-7);
    EXPECT_EQ(ship->previousPosition, glm::vec3(0.0f, -30.0f, 0.0f));
}

// Each update adds 0.003 to the speed and nothing slows it, so step n covers 0.003 * n: 0.003 in
// the first frame and 0.6 in the 200th.
TEST_F(ShipTest, ThePullAcceleratesTowardsPlusYWithoutEnd) {
    float previousY = ship->position.y;
    for (int frame = 1; frame <= 200; frame++) {
        ship->update();
        const float step = ship->position.y - previousY;
        previousY = ship->position.y;
        ASSERT_NEAR(step, 0.003f * frame, 1e-4f) << "frame " << frame;
        // Straight up, but for the float rounding of the angle.
        ASSERT_NEAR(velocityComponents().x, 0.0f, 1e-5f);
    }
}

// Opposite keys cancel, and two keys for the same direction turn the ship once, not twice.
TEST_F(ShipTest, TurningKeys) {
    struct KeyCase {
        std::set<int> keys;
        float turn;
    };
    const KeyCase cases[] = {
        {{}, 0.0f},
        {{GLFW_KEY_LEFT}, 0.04f},
        {{GLFW_KEY_A}, 0.04f},
        {{GLFW_KEY_RIGHT}, -0.04f},
        {{GLFW_KEY_D}, -0.04f},
        {{GLFW_KEY_LEFT, GLFW_KEY_RIGHT}, 0.0f},
        {{GLFW_KEY_A, GLFW_KEY_D}, 0.0f},
        {{GLFW_KEY_LEFT, GLFW_KEY_A}, 0.04f},
    };
    for (const KeyCase& c : cases) {
        heldKeys = c.keys;
        // The ship is not reset between cases, so its heading drifts and each case measures only
        // its own change.
        const float before = ship->heading;
        ship->update();
        EXPECT_NEAR(ship->heading - before, c.turn, 1e-6f) << "keys held: " << c.keys.size();
        // The parts show the heading the frame started with.
        EXPECT_EQ(ship->parts[0].prism->rotation.z, before);
    }
}

TEST_F(ShipTest, ThrustPushesTowardsTheNoseFromTheNextFrame) {
    for (int key : {GLFW_KEY_UP, GLFW_KEY_W}) {
        // Speed and heading start afresh for each key; the position does not, hence the
        // measurement from yBefore.
        ship->velocity = PolarVector::fromXY(0.0f, 0.0f);
        ship->heading = 3.14159f;
        heldKeys = {key};
        const float yBefore = ship->position.y;
        ship->update();
        // This frame moved by the pull only; the thrust is in the velocity for the next one.
        EXPECT_NEAR(ship->position.y - yBefore, 0.003f, 1e-6f);
        // With the nose pointing down the y axis, the thrust of 0.02 works against the pull: 0.003
        // - 0.02 = -0.017.
        EXPECT_NEAR(velocityComponents().y, 0.003f - 0.02f, 1e-6f);
        EXPECT_NEAR(velocityComponents().x, 0.0f, 1e-6f);
    }
}

// Slot 4 must play while the key is held and stop at the first update after its release. The sound
// system has to be running before the bank is built.
TEST_F(ShipTest, ThrustKeyPlaysAndPausesTheThrustSound) {
    ASSERT_TRUE(YSE::System().init());
    buildSoundBank();
    heldKeys = {GLFW_KEY_UP};
    ship->update();
    EXPECT_TRUE(SoundBank[4].isPlaying());
    heldKeys.clear();
    ship->update();
    EXPECT_FALSE(SoundBank[4].isPlaying());
    // Goes over the whole bank, so a thrust sound started in a wrong slot would show up here.
    for (int slot = 0; slot < soundBankSize; slot++)
        EXPECT_EQ(SoundBank[slot].isPlaying(), false) << "slot " << slot;
    // The bank is destroyed before the system it was built on closes, and the test below requires
    // SoundBank to be null again.
    destroySoundBank();
    YSE::System().close();
}

TEST_F(ShipTest, WithoutASoundBankThrustStillWorks) {
    ASSERT_EQ(SoundBank, nullptr);
    heldKeys = {GLFW_KEY_UP};
    ship->update();
    heldKeys.clear();
    ship->update();
    // The thrust leaves y at -0.017, and the second update's pull brings it to -0.014, still
    // towards the nose.
    EXPECT_LT(velocityComponents().y, 0.0f);
}

TEST_F(ShipTest, OutlineListsTheBoxesThenTheTriangles) {
    ship->update();
    const std::vector<Segment> segments = ship->getSegments();
    // Three boxes with four edges and three triangles with three: 12 + 9 = 21.
    ASSERT_EQ(segments.size(), 21u);
    const int order[] = {2, 4, 0, 1, 3, 5};
    size_t next = 0;
    for (int part : order) {
        const Sprite* prism = ship->parts[part].prism;
        // The static_cast is valid only because even parts are boxes and odd ones triangles;
        // reordering the parts would break it.
        std::vector<Segment> edges = part % 2 == 0 ? static_cast<const RPrism*>(prism)->getEdges()
                                                   : static_cast<const TPrism*>(prism)->getEdges();
        for (const Segment& edge : edges) {
            ASSERT_LT(next, segments.size());
            EXPECT_EQ(segments[next].x1, edge.x1) << "part " << part;
            EXPECT_EQ(segments[next].y2, edge.y2) << "part " << part;
            next++;
        }
    }
    EXPECT_EQ(next, 21u);
}

// The ship goes back to its previous pose and is then pushed three steps against its velocity: 0 -
// 3 * 0.5 = -1.5. The speed is multiplied by -0.7 with the angle kept, so 0.5 becomes -0.35. Lives
// are not touched by the bounce itself.
TEST_F(ShipTest, BounceReturnsAndPushesBackWithSeventyPercentReversed) {
    ship->previousPosition = glm::vec3(0.0f, 0.0f, 0.0f);
    ship->previousHeading = 1.0f;
    ship->position = glm::vec3(0.0f, 0.5f, 0.0f);
    ship->heading = 1.2f;
    ship->velocity = PolarVector::fromXY(0.0f, 0.5f);
    ship->bounce();
    EXPECT_NEAR(ship->position.x, 0.0f, 1e-6f);
    EXPECT_NEAR(ship->position.y, -1.5f, 1e-6f);
    EXPECT_EQ(ship->heading, 1.0f);
    EXPECT_NEAR(ship->velocity.magnitude, -0.35, 1e-7);
    EXPECT_NEAR(velocityComponents().y, -0.35f, 1e-6f);
    EXPECT_EQ(ship->lives, 3);
}

TEST_F(ShipTest, BounceAfterAnUpdateStartsFromWhereTheUpdateStarted) {
    ship->velocity = PolarVector::fromXY(0.3f, 0.4f);
    heldKeys = {GLFW_KEY_LEFT};
    const glm::vec3 start = ship->position;
    const float heading = ship->heading;
    ship->update();
    // Read before the bounce, which reverses it. It already holds this step's pull, so it is (0.3,
    // 0.403) and the push from the start is (-0.9, -1.209).
    const glm::vec2 v = velocityComponents();
    const glm::vec3 placed = ship->parts[0].prism->position;
    ship->bounce();
    EXPECT_EQ(ship->heading, heading);
    EXPECT_NEAR(ship->position.x, start.x - 3.0f * v.x, 1e-5f);
    EXPECT_NEAR(ship->position.y, start.y - 3.0f * v.y, 1e-5f);
    EXPECT_EQ(ship->parts[0].prism->position, placed) << "the parts move with the next update";
}

// Segments to test the ship against, near its outline and far from it: every ship segment
// itself, reversed, moved along and across its line, stretched far along it, plus random ones.
std::vector<Segment> probesAround(const Ship& ship, std::mt19937& random) {
    // Each outline edge yields 22 probes, so 21 edges give 462; the random loop adds 600.
    std::vector<Segment> probes;
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const glm::vec2 centre(ship.position);
    for (const Segment& s : ship.getSegments()) {
        const glm::vec2 a(s.x1, s.y1), b(s.x2, s.y2);
        const glm::vec2 along = b - a;
        // Unit length, so the offsets below are distances in world units, while the reaches along
        // the edge are multiples of its length.
        const glm::vec2 across = glm::normalize(glm::vec2(-along.y, along.x));
        probes.push_back(s);
        probes.push_back({s.x2, s.y2, s.x1, s.y1});
        for (float offset : {0.05f, 0.2f, 0.29f, 0.31f, 0.5f, 1.0f}) {
            for (float side : {-1.0f, 1.0f}) {
                const glm::vec2 shift = across * offset * side;
                probes.push_back({a.x + shift.x, a.y + shift.y, b.x + shift.x, b.y + shift.y});
            }
        }
        for (float reach : {1.5f, 4.0f, 20.0f}) {
            // On the edge's own line but beyond its end: at reach 1.5 the probe starts one and a
            // half edge lengths past b and is two lengths long.
            const glm::vec2 from = b + along * reach, to = b + along * (reach + 2.0f);
            probes.push_back({from.x, from.y, to.x, to.y});
            probes.push_back({to.x, to.y, from.x, from.y});
        }
        // A segment of no length on a corner, then one standing at right angles to the edge from
        // that same corner.
        probes.push_back({a.x, a.y, a.x, a.y});
        probes.push_back({a.x, a.y, a.x + 3.0f * across.x, a.y + 3.0f * across.y});
    }
    for (int i = 0; i < 200; i++) {
        const glm::vec2 from = centre + 12.0f * glm::vec2(unit(random), unit(random));
        const glm::vec2 to = from + 20.0f * glm::vec2(unit(random), unit(random));
        probes.push_back({from.x, from.y, to.x, to.y});
        // Level and upright ones, where the test's start shifts come in.
        probes.push_back({from.x, from.y, from.x + 30.0f * unit(random), from.y});
        probes.push_back({from.x, from.y, from.x, from.y + 30.0f * unit(random)});
    }
    return probes;
}

// Holds hitTest to the answers of hitTestPlain, and counts both outcomes so that a run where
// nearly everything missed, or hit, cannot pass as proof.
class ShipHitTest : public ShipTest {
  protected:
    // Places the ship's parts at a position and heading, as an update does.
    void placeShip(glm::vec2 at, float heading) {
        ship->position = glm::vec3(at, 0.0f);
        ship->heading = heading;
        ship->velocity = PolarVector::fromXY(0.0f, 0.0f);
        // Setting the pose alone leaves the parts behind; the update brings them to exactly this
        // point and heading. The ship's own position then moves on by the pull's 0.003.
        ship->update();
    }

    void expectSameAnswers(const std::vector<Segment>& segments) {
        for (const Segment& s : segments) {
            const bool plain = ship->hitTestPlain(s);
            // A failed ASSERT leaves only this helper, so the callers check HasFatalFailure to
            // stop their own loops.
            ASSERT_EQ(ship->hitTest(s), plain)
                << "segment " << s.x1 << ", " << s.y1 << " -> " << s.x2 << ", " << s.y2
                << " ship at " << ship->parts[0].prism->position.x << ", "
                << ship->parts[0].prism->position.y << " heading " << ship->heading;
            (plain ? hits : misses)++;
        }
    }

    int hits = 0;
    int misses = 0;
};

TEST_F(ShipHitTest, AnswersAsThePlainTestAmongTheWalls) {
    const Maze::SecondsClock realClock = Maze::secondsNow;
    Maze::secondsNow = fixedSecond;
    Maze maze(5, 3, 30.0f, 0.4f);
    // The real clock returns as soon as the maze is built, so no later test sees the fixed one.
    Maze::secondsNow = realClock;
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // The distribution includes its upper bound, hence the size less one.
    std::uniform_int_distribution<size_t> anyCell(0, maze.cells.size() - 1);
    for (int placement = 0; placement < 400; placement++) {
        const MazeCell* cell = maze.cells[anyCell(random)];
        const glm::vec2 at =
            glm::vec2(cell->position) + 28.0f * glm::vec2(unit(random), unit(random));
        placeShip(at, glm::pi<float>() * 2.0f * unit(random));
        std::vector<Segment> walls;
        for (const MazeCell* near : maze.cellsNear(2, 2, at.x, at.y)) {
            const std::vector<Segment> segments = near->getSegments();
            walls.insert(walls.end(), segments.begin(), segments.end());
        }
        for (const ResourceBlock* block : maze.blocks) {
            const std::vector<Segment> edges = block->getEdges();
            walls.insert(walls.end(), edges.begin(), edges.end());
        }
        expectSameAnswers(walls);
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(hits, 100);
    EXPECT_GT(misses, 100);
}

TEST_F(ShipHitTest, AnswersAsThePlainTestNearItsOwnOutline) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    const float headings[] = {0.0f, 3.14159f, glm::half_pi<float>(), glm::pi<float>() / 3,
                              glm::pi<float>() / 4};
    for (int placement = 0; placement < 150; placement++) {
        // The first five placements take the exact headings, where edges lie level, upright or at
        // common angles; the rest are random over more than a full turn either way.
        const float heading = placement < 5 ? headings[placement] : 7.0f * unit(random);
        placeShip(glm::vec2(500.0f * unit(random), 500.0f * unit(random)), heading);
        expectSameAnswers(probesAround(*ship, random));
        if (HasFatalFailure())
            return;
    }
    EXPECT_GT(hits, 1000);
    EXPECT_GT(misses, 1000);
}

// hitTest must go by where the parts are now, not by anything kept from the last update: shifting
// them back by 20 without an update has to restore the hit.
TEST_F(ShipHitTest, FollowsThePartsWhenTheyMove) {
    placeShip(glm::vec2(0.0f, 0.0f), 3.14159f);
    const Segment wall{-10.0f, 1.0f, 10.0f, 1.0f};
    ASSERT_TRUE(ship->hitTest(wall));
    placeShip(glm::vec2(0.0f, 20.0f), 3.14159f);
    EXPECT_FALSE(ship->hitTest(wall));
    // Parts moved by hand count as well.
    for (ShipPart& part : ship->parts)
        part.prism->position.y -= 20.0f;
    EXPECT_TRUE(ship->hitTest(wall));
    // A part with no height has no fixed expected answer here; the two tests only have to agree on
    // it.
    ship->parts[1].prism->scale.y = 0.0f;
    EXPECT_EQ(ship->hitTest(wall), ship->hitTestPlain(wall));
}

} // namespace

namespace {

// Between two steps the parts are drawn where a ship at the blended pose would have them, lit as
// the last step lit them; at 1 where the last step placed them; and they are left so.
TEST_F(ShipTest, DrawsBetweenItsLastTwoSteps) {
    Camera camera = gameLikeCamera(0.0f, -28.0f, 12.0f);
    ship->velocity = PolarVector::fromXY(0.5f, 0.3f);
    ship->update({true, false, false});
    // After an update, previousPosition is the pose at which that update placed the parts, so this
    // pose and the one after the second update are the two ends of the blend.
    const glm::vec3 firstPose = ship->previousPosition;
    const float firstHeading = ship->previousHeading;
    ship->update({true, false, false});
    const glm::vec3 placed = ship->parts[1].prism->position;

    auto frameAt = [&](Ship& drawn, float fraction) {
        clearFrame();
        drawn.drawBetweenSteps(&camera, fraction);
        return readFrame();
    };
    const std::vector<unsigned char> half = frameAt(*ship, 0.5f);
    EXPECT_EQ(ship->parts[1].prism->position, placed) << "drawing moved the parts for good";
    const std::vector<unsigned char> whole = frameAt(*ship, 1.0f);
    // Guards the comparisons below: if drawing ignored the fraction, both frames would be equal.
    EXPECT_NE(half, whole);

    // The first step goes from (0, -30) to (0.5, -29.697), so the halfway ship starts at (0.25,
    // -29.8485).
    Ship blended(firstPose + (ship->previousPosition - firstPose) * 0.5f,
                 glm::vec3(10.0f, 4.0f, 0.3f));
    blended.heading = firstHeading + (ship->previousHeading - firstHeading) * 0.5f;
    // Has to be set before the update, which hands the light position on to the parts.
    blended.lightPos = ship->parts[0].prism->lightPos;
    // Without keys, this places the parts at the blended pose; drawing at 1 then shows them there,
    // although the ship itself has moved on.
    blended.update({false, false, false});
    EXPECT_EQ(frameAt(blended, 1.0f), half);

    clearFrame();
    for (ShipPart& part : ship->parts)
        part.prism->draw(&camera);
    EXPECT_EQ(readFrame(), whole);
}

// A new maze's first step is not drawn from the last maze's pose; a plain step is.
TEST_F(ShipTest, DrawsNothingBetweenAJump) {
    Camera camera = gameLikeCamera(3.0f, -28.0f, 12.0f);
    for (bool jump : {false, true}) {
        SCOPED_TRACE(jump ? "a jump" : "a step");
        // A new ship for each case, so that the break in motion of one cannot affect the other.
        ship = std::make_unique<Ship>(glm::vec3(0.0f, -30.0f, 0.0f), glm::vec3(10.0f, 4.0f, 0.3f));
        ship->update({});
        // Moves the ship 6 units between two updates, as a new maze does. In the plain case the
        // half frame shows it near x = 3, between the poses.
        ship->position.x += 6.0f;
        if (jump)
            ship->breakMotion();
        ship->update({});
        clearFrame();
        ship->drawBetweenSteps(&camera, 0.5f);
        const std::vector<unsigned char> half = readFrame();
        clearFrame();
        ship->drawBetweenSteps(&camera, 1.0f);
        // After breakMotion there is nothing to blend from, so both fractions must give the same
        // picture; without it they must differ.
        EXPECT_EQ(readFrame() == half, jump);
    }
}

} // namespace
