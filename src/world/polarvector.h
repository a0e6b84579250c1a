#pragma once

// A 2D vector kept as length and direction; a negative magnitude points the other way.
struct PolarVector {
    double magnitude = 0.0;
    double angle = 0.0;

    static PolarVector fromXY(float x, float y);
    void setX(float x);
    void add(const PolarVector& other);

  private:
    void setComponents(float x, float y);
};
