/*
 * Builds, changes and sums polar vectors by going to x and y and back through setComponents, which
 * sets length and angle together.
 */
#include "world/polarvector.h"

#include "app/globals.h"

#include "world/exactmath.h"

#include <cmath>

PolarVector PolarVector::fromXY(float x, float y) {
    // Setting x and then y sends x through the polar form once, so it may come back slightly
    // rounded; one direct call of setComponents could give other bits.
    PolarVector vector;
    vector.setX(x);
    vector.setComponents(static_cast<float>(vector.magnitude * ExactMath::cos(vector.angle)), y);
    return vector;
}

void PolarVector::setX(float x) {
    setComponents(x, static_cast<float>(magnitude * ExactMath::sin(angle)));
}

void PolarVector::add(const PolarVector& other) {
    double x = other.magnitude * ExactMath::cos(other.angle) + magnitude * ExactMath::cos(angle);
    double y = other.magnitude * ExactMath::sin(other.angle) + magnitude * ExactMath::sin(angle);
    setComponents(static_cast<float>(x), static_cast<float>(y));
}

// The angle runs from -PI / 2 to 3 * PI / 2: (-3, 4) gives atan(-1.333) + PI, about 2.214, with
// length 5.
void PolarVector::setComponents(float x, float y) {
    const float squared = x * x + y * y;
    double direction;
    if (squared == 0.0f)
        direction = 0.0;
    else if (x < 0.0f)
        direction = ExactMath::atan(static_cast<double>(y) / x) + PI;
    else if (x > 0.0f)
        direction = ExactMath::atan(static_cast<double>(y) / x);
    else
        direction = y > 0.0f ? PI * 0.5f : PI * 3 * 0.5f;
    // The direction keeps single precision: the maze and ship geometry are tuned to it.
    angle = static_cast<float>(direction);
    magnitude = std::sqrt(static_cast<double>(squared));
}
