/*
 * Computes sine, cosine and arc tangent from fixed polynomial coefficients in plain double
 * arithmetic. For sine and cosine, reduce strips whole quarter turns from the angle, and the
 * quadrant then picks one of two kernels and its sign. The kernels take the remainder as head plus
 * a tiny tail, so the rounding error of the reduction is fed back into the result. Arc tangent
 * instead shifts its argument towards zero around one of four reference angles. No state is kept
 * between calls, but the order of operations is part of the result: regrouping a sum changes its
 * last bits.
 */
#include "world/exactmath.h"

#include <cstdint>
#include <cstring>
#include <limits>

// The classic polynomial kernels and the three-part pi/2 of Cody and Waite's reduction.
namespace {

constexpr double twoOverPi = 6.36619772367581382433e-01;
constexpr double halfPi1 = 1.57079632673412561417e+00;  // first 33 bits of pi/2
constexpr double halfPi2 = 6.07710050630396597660e-11;  // next 33 bits
constexpr double halfPi2t = 2.02226624879595063154e-21; // pi/2 - halfPi1 - halfPi2
constexpr double halfPi3 = 2.02226624871116645580e-21;  // next 33 bits
constexpr double halfPi3t = 8.47842766036889956997e-32; // pi/2 - halfPi1 - halfPi2 - halfPi3

constexpr double s1 = -1.66666666666666324348e-01, s2 = 8.33333333332248946124e-03,
                 s3 = -1.98412698298579493134e-04, s4 = 2.75573137070700676789e-06,
                 s5 = -2.50507602534068634195e-08, s6 = 1.58969099521155010221e-10;
constexpr double c1 = 4.16666666666666019037e-02, c2 = -1.38888888888741095749e-03,
                 c3 = 2.48015872894767294178e-05, c4 = -2.75573143513906633035e-07,
                 c5 = 2.08757232129817482790e-09, c6 = -1.13596475577881948265e-11;

// Arc tangents of 0.5, 1, 1.5 and infinity, indexed by range in atan; atanLow holds what rounding
// to double cut off each.
constexpr double atanHigh[] = {4.63647609000806093515e-01, 7.85398163397448278999e-01,
                               9.82793723247329054082e-01, 1.57079632679489655800e+00};
constexpr double atanLow[] = {2.26987774529616870924e-17, 3.06161699786838301793e-17,
                              1.39033110312309984516e-17, 6.12323399573676603587e-17};
constexpr double atanTerms[] = {
    3.33333333333329318027e-01,  -1.99999999998764832476e-01, 1.42857142725034663711e-01,
    -1.11111104054623557880e-01, 9.09088713343650656196e-02,  -7.69187620504482999495e-02,
    6.66107313738753120669e-02,  -5.83357013379057348645e-02, 4.97687799461593236017e-02,
    -3.65315727442169155270e-02, 1.62858201153657823623e-02};

// Beyond this the quadrant no longer fits the reduction's precision; no angle of the game
// comes near it.
constexpr double largestReduced = 1e15;

double fromBits(uint64_t bits) {
    double x;
    std::memcpy(&x, &bits, sizeof x);
    return x;
}

uint64_t bitsOf(double x) {
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    return bits;
}

double magnitude(double x) {
    return x < 0.0 ? -x : x;
}

// Rounds to the nearest whole number, halves away from zero, without the C library.
double nearestWhole(double x) {
    // From 2^52 up a double has no fraction bits, so the cast is skipped there. Example: -2.5
    // gives 3.0, whole 3, result -3.
    const double shifted = magnitude(x) + 0.5;
    const double whole = shifted < 4503599627370496.0
                             ? static_cast<double>(static_cast<long long>(shifted))
                             : shifted;
    return x < 0.0 ? -whole : whole;
}

} // namespace

ExactMath::Reduced ExactMath::reduce(double x) {
    // For x = 2, 2 * 0.6366 = 1.27 rounds to n = 1, leaving a head of about 0.4292.
    const double n = nearestWhole(x * twoOverPi);
    // Each product with a 33-bit part is exact while n has at most 20 bits, and stays close
    // far beyond that.
    double r = x - n * halfPi1;
    double t = r;
    double w = n * halfPi2;
    r = t - w;
    w = n * halfPi2t - ((t - r) - w);
    t = r;
    w = n * halfPi3;
    r = t - w;
    // (t - r) - w is exactly what rounding lost in r = t - w. Algebra would simplify it to zero,
    // so the compiler must not be allowed to reassociate here.
    w = n * halfPi3t - ((t - r) - w);
    const double head = r - w;
    // The tail is the part of r - w that did not fit into head. Below largestReduced n stays under
    // 6.4e14, so the cast cannot overflow.
    return {static_cast<long long>(n), head, (r - head) - w};
}

double ExactMath::sinKernel(double x, double tail) {
    const double z = x * x;
    const double v = z * x;
    const double r = s2 + z * (s3 + z * (s4 + z * (s5 + z * s6)));
    // Adds the small terms together before x, so their rounding barely touches the result. The
    // tail enters as tail * (1 - x*x/2), the slope of sine at x.
    return x - ((z * (0.5 * tail - v * r) - tail) - v * s1);
}

double ExactMath::cosKernel(double x, double tail) {
    const double z = x * x;
    const double r = z * (c1 + z * (c2 + z * (c3 + z * (c4 + z * (c5 + z * c6)))));
    // Below 0.3, x*x/2 is at most 0.045, so subtracting it from 1 cancels almost nothing.
    if (magnitude(x) < 0.3)
        return 1.0 - (0.5 * z - (z * r - x * tail));
    // About a quarter of x taken out first, so that 1 - x*x/2 loses nothing to cancellation.
    const double quarter =
        magnitude(x) > 0.78125
            ? 0.28125
            : fromBits((bitsOf(magnitude(x)) - (uint64_t{2} << 52)) & ~0xffffffffull);
    // Taking 2 from the exponent field divides by four, and clearing the low 32 bits keeps 1 -
    // quarter exact. For x = 0.5, quarter is 0.125, hz is 0 and a is 0.875; the polynomial adds
    // the remaining 0.0026.
    const double hz = 0.5 * z - quarter;
    const double a = 1.0 - quarter;
    return a - (hz - (z * r - x * tail));
}

double ExactMath::sin(double x) {
    // Written as a negated "less than" so that NaN enters too. NaN and infinity give NaN through x
    // - x, while finite values this large give 0, and cos gives the matching 1.
    if (!(magnitude(x) < largestReduced))
        return x != x || magnitude(x) == std::numeric_limits<double>::infinity() ? x - x : 0.0;
    const Reduced r = reduce(x);
    // The mask also works for negative quadrants: x = -2 has quadrant -1, which becomes 3, and
    // -cos(-0.4292) = -0.909.
    switch (r.quadrant & 3) {
    case 0:
        return sinKernel(r.head, r.tail);
    case 1:
        return cosKernel(r.head, r.tail);
    case 2:
        return -sinKernel(r.head, r.tail);
    default:
        return -cosKernel(r.head, r.tail);
    }
}

double ExactMath::cos(double x) {
    if (!(magnitude(x) < largestReduced))
        return x != x || magnitude(x) == std::numeric_limits<double>::infinity() ? x - x : 1.0;
    const Reduced r = reduce(x);
    // The same cases as in sin, one quarter turn ahead: x = 2 lands in case 1 and gives
    // -sin(0.4292) = -0.416.
    switch (r.quadrant & 3) {
    case 0:
        return cosKernel(r.head, r.tail);
    case 1:
        return -sinKernel(r.head, r.tail);
    case 2:
        return -cosKernel(r.head, r.tail);
    default:
        return sinKernel(r.head, r.tail);
    }
}

double ExactMath::atan(double x) {
    if (x != x)
        return x;
    const bool negative = x < 0.0;
    double a = magnitude(x);
    if (a >= 7.3786976294838206464e19) // 2^66: the answer is pi/2 to double precision
        return negative ? -(atanHigh[3] + atanLow[3]) : atanHigh[3] + atanLow[3];
    int range = -1;
    if (a < 0.4375) {
        if (a < 7.450580596923828125e-9) // 2^-27: atan x is x
            return x;
        // Takes x with its sign, because the return for range -1 does not apply negative.
        a = x;
    } else if (a < 0.6875) {
        range = 0;
        a = (2.0 * a - 1.0) / (2.0 + a);
    } else if (a < 1.1875) {
        range = 1;
        a = (a - 1.0) / (a + 1.0);
    } else if (a < 2.4375) {
        range = 2;
        // Uses atan a = atan c + atan((a - c) / (1 + a*c)) with c = 1.5. For a = 2 this is 0.5 / 4
        // = 0.125, and 0.9828 + 0.1244 = 1.1071.
        a = (a - 1.5) / (1.0 + 1.5 * a);
    } else {
        range = 3;
        a = -1.0 / a;
    }
    const double z = a * a;
    const double w = z * z;
    const double* t = atanTerms;
    const double odd = z * (t[0] + w * (t[2] + w * (t[4] + w * (t[6] + w * (t[8] + w * t[10])))));
    const double even = w * (t[1] + w * (t[3] + w * (t[5] + w * (t[7] + w * t[9]))));
    if (range < 0)
        return a - a * (odd + even);
    const double result = atanHigh[range] - ((a * (odd + even) - atanLow[range]) - a);
    return negative ? -result : result;
}

float ExactMath::sin(float x) {
    // The cast selects the double overload; without it the function would call itself forever.
    return static_cast<float>(sin(static_cast<double>(x)));
}

float ExactMath::cos(float x) {
    return static_cast<float>(cos(static_cast<double>(x)));
}
