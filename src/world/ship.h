#pragma once

#include "world/polarvector.h"
#include "world/segment.h"
#include "world/shipoutline.h"
#include "world/shippart.h"

#include <glm/glm.hpp>

#include <vector>

struct GLFWwindow;

// The player's craft: six prisms around a centre, moving with inertia under a constant pull.
class Ship {
  public:
    Ship(glm::vec3 position, glm::vec3 size);
    ~Ship();
    Ship(const Ship&) = delete;
    Ship& operator=(const Ship&) = delete;

    void update();
    std::vector<Segment> getSegments() const;
    bool hitTest(const Segment& segment) const;
    // The same answer as hitTest, found by rebuilding the outline and testing every one of its
    // segments; the reference the cached test is measured against.
    bool hitTestPlain(const Segment& segment) const;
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
    void placeParts();
    void steer();
    static bool held(int key, int otherKey);

    mutable ShipOutline outline;
};
