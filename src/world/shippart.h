#pragma once

#include "world/polarvector.h"

class Sprite;

// One prism of the ship, mounted at a fixed offset from the ship's centre.
struct ShipPart {
    Sprite* prism = nullptr;
    PolarVector mountOffset;
    float angleOffset = 0.0f;
};
