/*
 * Moves a six-part craft step by step and answers hit tests against its outline. An update first
 * places the prisms at the pose the ship already has, then adds the pull, moves the position and
 * applies the keys, so the prisms trail the position by one move. Hit tests read the prisms, not
 * the position, through an outline rebuilt when a part has changed. After a hit, bounce starts
 * from the pose saved at the beginning of the step. Drawing may blend the last two placed poses
 * and then puts the prisms back.
 */
#include "world/ship.h"

#include "app/globals.h"
#include "audio/soundbank.h"
#include "input/virtualkeys.h"
#include "world/exactmath.h"
#include "world/rprism.h"
#include "world/tprism.h"

#include <GLFW/glfw3.h>

Ship::KeyPoll Ship::pollKey = VirtualKeys::pollKey;

namespace {

// Positions in Ship::parts; partCount must match the length of that array, 6.
enum PartIndex { body, nose, leftEngine, leftFin, rightEngine, rightFin, partCount };

// The outline lists the boxes first, then the triangular prisms.
constexpr int boxParts[] = {leftEngine, rightEngine, body};
// These lists also choose the cast in getSegments, so an index may stand only in the list that
// fits the type the constructor gave that part.
constexpr int triangleParts[] = {nose, leftFin, rightFin};

constexpr int thrustSound = 4;

// Scale factors of the part sizes, applied in double precision.
float share(double factor, float length) {
    return static_cast<float>(factor * length);
}

} // namespace

Ship::Ship(glm::vec3 position, glm::vec3 size) : position(position) {
    const float w = size.x, h = size.y, d = size.z;
    const float halfH = 0.5f * h;
    const glm::vec3 origin(0.0f);
    parts[body] = {new RPrism(origin, glm::vec3(share(0.33, w), share(0.66, h), d)),
                   PolarVector::fromXY(0.0f, -halfH)};
    // The nose starts where the body ends: at height 4 the body runs from -2 to 0.64, and 0.66 * 4
    // - 2 is 0.64.
    parts[nose] = {new TPrism(origin, glm::vec3(share(0.33, w), share(0.33, h), d)),
                   PolarVector::fromXY(0.0f, share(0.66, h) - halfH)};
    parts[leftEngine] = {new RPrism(origin, glm::vec3(share(0.2, w), share(0.3, h), d)),
                         PolarVector::fromXY(share(-0.28, w), -halfH)};
    parts[leftFin] = {new TPrism(origin, glm::vec3(share(0.2, w), share(0.3, h), d)),
                      PolarVector::fromXY(share(-0.28, w), share(0.3, h) - halfH)};
    parts[rightEngine] = {new RPrism(origin, glm::vec3(share(0.2, w), share(0.3, h), d)),
                          PolarVector::fromXY(share(0.28, w), -halfH)};
    parts[rightFin] = {new TPrism(origin, glm::vec3(share(0.2, w), share(0.3, h), d)),
                       PolarVector::fromXY(share(0.28, w), share(0.3, h) - halfH)};

    // Nose towards -y, which the half-turned game camera shows pointing up.
    heading = 3.14159f;
    velocity = PolarVector::fromXY(0.0f, 0.0f);
    previousHeading = heading;
    previousPosition = position;

    for (ShipPart& part : parts)
        part.prism->color = glm::vec3(165.0f / 255.0f, 174.0f / 255.0f, 200.0f / 255.0f);
}

Ship::~Ship() {
    for (ShipPart& part : parts)
        delete part.prism;
}

void Ship::update(StepInput input) {
    previousPosition = position;
    previousHeading = heading;
    const Pose pose{position, heading};
    // After a break both poses become the new one, so the first blend does not sweep in from the
    // old place.
    placedPoses[0] = motionBroken ? pose : placedPoses[1];
    placedPoses[1] = pose;
    motionBroken = false;
    placeParts(pose);
    for (ShipPart& part : parts)
        part.prism->lightPos = lightPos;

    velocity.add(PolarVector::fromXY(0.0f, 0.003f));
    position.x =
        static_cast<float>(position.x + velocity.magnitude * ExactMath::cos(velocity.angle));
    position.y =
        static_cast<float>(position.y + velocity.magnitude * ExactMath::sin(velocity.angle));

    // Steering comes after the move, so a key held now changes the position and the placed parts
    // only from the next step.
    steer(input);
}

void Ship::update() {
    const StepInput input = readKeys();
    update(input);
    soundThrust(input.thrust);
}

void Ship::placeParts(Pose pose) {
    for (ShipPart& part : parts) {
        // Turning the ship adds its heading to the mount angle: the nose, 0.64 out at 90 degrees,
        // lands at 270 degrees, towards -y, when the heading is half a turn.
        const float a = static_cast<float>(part.mountOffset.angle) + pose.heading;
        const double reach = part.mountOffset.magnitude;
        part.prism->position = glm::vec3(
            static_cast<float>(ExactMath::cos(static_cast<double>(a)) * reach + pose.position.x),
            static_cast<float>(ExactMath::sin(static_cast<double>(a)) * reach + pose.position.y),
            0.0f);
        part.prism->rotation.z = part.angleOffset + pose.heading;
    }
}

void Ship::drawBetweenSteps(Camera* camera, float fraction) {
    if (fraction >= 1.0f || motionBroken) {
        drawParts(camera);
        return;
    }
    glm::vec3 placed[6];
    float turned[6];
    for (int i = 0; i < partCount; i++) {
        placed[i] = parts[i].prism->position;
        turned[i] = parts[i].prism->rotation.z;
    }
    const Pose& from = placedPoses[0];
    const Pose& to = placedPoses[1];
    // Steering does not wrap the heading at a full turn, so a plain blend has no jump to cross: a
    // quarter of the way from 1.00 to 1.04 is 1.01.
    placeParts({from.position + (to.position - from.position) * fraction,
                from.heading + (to.heading - from.heading) * fraction});
    drawParts(camera);
    // The hit tests of the next step see the parts where this step put them.
    for (int i = 0; i < partCount; i++) {
        // Putting back the very same values also keeps the stored outline matching, so drawing
        // causes no rebuild.
        parts[i].prism->position = placed[i];
        parts[i].prism->rotation.z = turned[i];
    }
}

void Ship::drawParts(Camera* camera) {
    for (ShipPart& part : parts)
        part.prism->draw(camera);
}

void Ship::breakMotion() {
    motionBroken = true;
}

bool Ship::held(int key, int otherKey) {
    return pollKey(window, key) == GLFW_PRESS || pollKey(window, otherKey) == GLFW_PRESS;
}

StepInput Ship::readKeys() {
    return {held(GLFW_KEY_LEFT, GLFW_KEY_A), held(GLFW_KEY_RIGHT, GLFW_KEY_D),
            held(GLFW_KEY_UP, GLFW_KEY_W)};
}

void Ship::soundThrust(bool thrusting) {
    if (!SoundBank)
        return;
    if (thrusting)
        SoundBank[thrustSound].play();
    else
        SoundBank[thrustSound].pause();
}

void Ship::steer(StepInput input) {
    if (input.left)
        heading = heading + turnRate;
    if (input.right)
        heading = heading - turnRate;

    if (input.thrust) {
        // The parts point along +y at heading 0, hence the quarter turn. At the starting heading
        // the push is 0.02 towards -y, against a pull of 0.003 towards +y.
        const double b = heading + 1.570795;
        velocity.add(PolarVector::fromXY(static_cast<float>(thrust * ExactMath::cos(b)),
                                         static_cast<float>(thrust * ExactMath::sin(b))));
    }
}

std::vector<Segment> Ship::getSegments() const {
    std::vector<Segment> segments;
    segments.reserve(21);
    for (int index : boxParts) {
        const std::vector<Segment> edges =
            static_cast<const RPrism*>(parts[index].prism)->getEdges();
        segments.insert(segments.end(), edges.begin(), edges.end());
    }
    for (int index : triangleParts) {
        const std::vector<Segment> edges =
            static_cast<const TPrism*>(parts[index].prism)->getEdges();
        segments.insert(segments.end(), edges.begin(), edges.end());
    }
    return segments;
}

const ShipOutline& Ship::currentOutline() const {
    if (!outline.matches(parts, partCount))
        outline.rebuild(parts, partCount, getSegments());
    return outline;
}

bool Ship::hitTest(const Segment& segment) const {
    return currentOutline().crossedBy(segment);
}

bool Ship::mayTouch(glm::vec2 centre, float radius) const {
    return currentOutline().mayMeet(centre, radius);
}

bool Ship::hitTestPlain(const Segment& segment) const {
    bool hit = false;
    float point[2];
    for (const Segment& shipSegment : getSegments()) {
        if (segment.intersects(shipSegment, point))
            hit = true;
    }
    return hit;
}

void Ship::bounce() {
    position = previousPosition;
    heading = previousHeading;
    const double m = velocity.magnitude;
    const double alpha = velocity.angle;
    // Steps back by three times the velocity, then leaves the length negative with the angle
    // unchanged: a speed of 0.1 moves the ship back 0.3 and becomes -0.07. The next velocity.add
    // works out a length that is not negative again.
    position.x = static_cast<float>(position.x + ExactMath::cos(alpha) * (m * -3.0));
    position.y = static_cast<float>(position.y + ExactMath::sin(alpha) * (m * -3.0));
    velocity.magnitude = m * static_cast<double>(-0.7f);
}
