#pragma once

#include "world/polarvector.h"
#include "world/segment.h"
#include "world/shipoutline.h"
#include "world/shippart.h"
#include "world/stepinput.h"

#include <glm/glm.hpp>

#include <vector>

class Camera;
struct GLFWwindow;

// The player's craft: six prisms around a centre, moving with inertia under a constant pull.
class Ship {
  public:
    Ship(glm::vec3 position, glm::vec3 size);
    ~Ship();
    Ship(const Ship&) = delete;
    Ship& operator=(const Ship&) = delete;

    // One step: the parts placed where the ship is, then the pull, the move and the keys.
    void update(StepInput input);
    // One step steered by the held keys, with the thrust sound.
    void update();
    // The ship's keys as the key poll reports them now.
    static StepInput readKeys();
    // Plays the thrust sound while thrusting, pauses it otherwise.
    static void soundThrust(bool thrusting);
    // Draws the parts between the poses of the last two steps, `fraction` of the way from the
    // earlier; at 1 where the last step placed them. The parts are left as the step placed them.
    void drawBetweenSteps(Camera* camera, float fraction);
    // The next step's pose does not follow from this one (a new maze): nothing is drawn between.
    void breakMotion();
    std::vector<Segment> getSegments() const;
    bool hitTest(const Segment& segment) const;
    // The same answer as hitTest, found by rebuilding the outline and testing every one of its
    // segments; the reference the cached test is measured against.
    bool hitTestPlain(const Segment& segment) const;
    // False when no segment within `radius` of `centre` can hit the ship: its segments need no
    // test.
    bool mayTouch(glm::vec2 centre, float radius) const;
    void bounce();

    // How the ship reads a key; the keyboard or a touch control or pad in the game, replaceable so
    // tests can hold keys.
    using KeyPoll = int (*)(GLFWwindow*, int);
    static KeyPoll pollKey;

    ShipPart parts[6];
    float heading;
    glm::vec3 position;
    PolarVector velocity;
    float thrust = 0.02f;
    float turnRate = 0.04f;
    float previousHeading;
    glm::vec3 previousPosition;
    glm::vec3 lightPos{0.0f};
    int lives = 3;

  private:
    struct Pose {
        glm::vec3 position;
        float heading;
    };

    void placeParts(Pose pose);
    void drawParts(Camera* camera);
    const ShipOutline& currentOutline() const;
    void steer(StepInput input);
    static bool held(int key, int otherKey);

    // Where the parts were placed by the last two steps, the earlier first.
    Pose placedPoses[2] = {};
    bool motionBroken = true;

    mutable ShipOutline outline;
};
