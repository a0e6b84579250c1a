#pragma once

// Sine, cosine and arc tangent made of + - * / alone, so that every build of the game (the
// desktop's C library, the browser's) gets the same bits from the same angle. Accurate to about
// one unit in the last place.
class ExactMath {
  public:
    static double sin(double x);
    static double cos(double x);
    static double atan(double x);
    // The double results rounded to float.
    static float sin(float x);
    static float cos(float x);

  private:
    struct Reduced {
        long long quadrant;
        double head;
        double tail;
    };
    // x - quadrant * pi/2 as head + tail, with |head| <= about pi/4.
    static Reduced reduce(double x);
    static double sinKernel(double x, double tail);
    static double cosKernel(double x, double tail);
};
