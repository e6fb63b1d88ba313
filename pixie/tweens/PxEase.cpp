/*
 * Maps a progress t, meant to run from 0 to 1, to an eased fraction, using stateless functions
 * that depend only on t and constants. Nothing clamps t or the result. In the power families, quad
 * to quint, Out is 1 - In(1 - t), and InOut plays In at half size up to t = 0.5 and Out at half
 * size after it. Several other families are built by calling one base curve with t rescaled. The
 * registration at the end publishes the constants and curves by name.
 */
#include "pixie/tweens/PxEase.h"

#include <cmath>
#include <numbers>

namespace {
constexpr double kPi = std::numbers::pi;
// Overshoot of the back eases, and the same plus one as a single constant.
constexpr double kBack = 1.70158;
// Must stay kBack + 1: backIn(1) is kBack1 - kBack, so changing only one of them moves the end of
// the curve away from 1.
constexpr double kBack1 = 2.70158;
} // namespace

double PxEase::linear(double t) { return t; }

double PxEase::quadIn(double t) { return t * t; }
double PxEase::quadOut(double t) { return -t * (t - 2); }
double PxEase::quadInOut(double t) {
    // u is the distance from the end, negative before it: t = 0.75 gives 1 - 0.0625 * 2 = 0.875.
    // Both branches give 0.5 at t = 0.5, so the join has no jump.
    const double u = t - 1;
    return t <= .5 ? t * t * 2 : 1 - u * u * 2;
}

double PxEase::cubeIn(double t) { return t * t * t; }
double PxEase::cubeOut(double t) {
    const double u = t - 1;
    return u * u * u + 1;
}
double PxEase::cubeInOut(double t) {
    const double u = t - 1;
    return t <= .5 ? t * t * t * 4 : u * u * u * 4 + 1;
}

double PxEase::quartIn(double t) { return t * t * t * t; }
double PxEase::quartOut(double t) {
    const double u = t - 1;
    return 1 - u * u * u * u;
}
double PxEase::quartInOut(double t) {
    // Here u is already doubled, unlike in quadInOut and cubeInOut, so the second half is divided
    // by 2 instead of scaled up: t = 0.75 gives u = -0.5 and 0.9375 / 2 + 0.5 = 0.96875.
    const double u = t * 2 - 2;
    return t <= .5 ? t * t * t * t * 8 : (1 - u * u * u * u) / 2 + .5;
}

double PxEase::quintIn(double t) { return t * t * t * t * t; }
double PxEase::quintOut(double t) {
    const double u = t - 1;
    return u * u * u * u * u + 1;
}
double PxEase::quintInOut(double t) {
    const double u = t * 2;
    if (u < 1) return u * u * u * u * u / 2;
    const double w = u - 2;
    return (w * w * w * w * w + 2) / 2;
}

double PxEase::smoothStepInOut(double t) { return t * t * (t * -2 + 3); }
// Stretches the first half of the full curve to the whole range: t = 0.5 reads it at 0.25,
// 0.15625, and doubles that to 0.3125. The Out form does the same with the upper half, then
// subtracts 1.
double PxEase::smoothStepIn(double t) { return 2 * smoothStepInOut(t / 2); }
double PxEase::smoothStepOut(double t) { return 2 * smoothStepInOut(t / 2 + 0.5) - 1; }

// Unlike smoothStepInOut, its second derivative is also 0 at both ends, so motion starts and stops
// without a jump in acceleration.
double PxEase::smootherStepInOut(double t) { return t * t * t * (t * (t * 6 - 15) + 10); }
double PxEase::smootherStepIn(double t) { return 2 * smootherStepInOut(t / 2); }
double PxEase::smootherStepOut(double t) { return 2 * smootherStepInOut(t / 2 + 0.5) - 1; }

double PxEase::sineIn(double t) { return -std::cos(PI2 * t) + 1; }
double PxEase::sineOut(double t) { return std::sin(PI2 * t); }
double PxEase::sineInOut(double t) { return -std::cos(kPi * t) / 2 + .5; }

// Four parabolas of equal steepness, centred at 0, B3, B5 and B6. The last three bottom out at
// 0.75, 0.9375 and 0.984375, so each dip below 1 is a quarter of the one before. The limits are
// tested in turn and must ascend: B1, B2, B4.
double PxEase::bounceOut(double t) {
    if (t < B1) return 7.5625 * t * t;
    if (t < B2) return 7.5625 * (t - B3) * (t - B3) + .75;
    if (t < B4) return 7.5625 * (t - B5) * (t - B5) + .9375;
    return 7.5625 * (t - B6) * (t - B6) + .984375;
}
double PxEase::bounceIn(double t) { return 1 - bounceOut(1 - t); }
double PxEase::bounceInOut(double t) {
    // The first half runs bounceOut backwards and the second forwards, both at half height: t =
    // 0.25 uses bounceOut(0.5), and t = 0.5 gives bounceOut(0) / 2 + 0.5 = 0.5.
    return t < 0.5 ? (1 - bounceOut(1 - 2 * t)) / 2 : bounceOut(2 * t - 1) / 2 + 0.5;
}

// A quarter circle: t = 0.6 gives 1 - 0.8 = 0.2. Past t = 1 the root's argument is negative and
// the result is NaN, so t has to stay in range.
double PxEase::circIn(double t) { return -(std::sqrt(1 - t * t) - 1); }
double PxEase::circOut(double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }
double PxEase::circInOut(double t) {
    return t <= .5 ? (std::sqrt(1 - t * t * 4) - 1) / -2 : (std::sqrt(1 - (t * 2 - 2) * (t * 2 - 2)) + 1) / 2;
}

// The start is close to 0 but not exact: t = 0 gives 2^-10, about 0.001. Likewise expoOut(1) is
// about 0.999.
double PxEase::expoIn(double t) { return std::pow(2, 10 * (t - 1)); }
double PxEase::expoOut(double t) { return -std::pow(2, -10 * t) + 1; }
double PxEase::expoInOut(double t) {
    return t < .5 ? std::pow(2, 10 * (t * 2 - 1)) / 2 : (-std::pow(2, -10 * (t * 2 - 1)) + 2) / 2;
}

// Goes below 0 until t is about 0.63: t = 0.5 gives 0.25 * (1.35079 - 1.70158), about -0.088. Code
// using the back curves must accept values outside 0 to 1.
double PxEase::backIn(double t) { return t * t * (kBack1 * t - kBack); }
double PxEase::backOut(double t) {
    const double u = t - 1;
    return 1 - u * u * (-kBack1 * u - kBack);
}
double PxEase::backInOut(double t) {
    const double u = t * 2;
    if (u < 1) return u * u * (kBack1 * u - kBack) / 2;
    const double w = u - 2;
    return (1 - w * w * (-kBack1 * w - kBack)) / 2 + .5;
}

double PxEase::elasticIn(double t) {
    const double a = ELASTIC_AMPLITUDE, p = ELASTIC_PERIOD;
    const double u = t - 1;
    // The asin term shifts the wave so that the sine is -1/a at t = 1, which makes the result 1
    // whatever the amplitude. An amplitude between 0 and 1 would put asin out of its domain and
    // give NaN.
    return -(a * std::pow(2, 10 * u) * std::sin((u - (p / (2 * kPi) * std::asin(1 / a))) * (2 * kPi) / p));
}
double PxEase::elasticOut(double t) {
    const double a = ELASTIC_AMPLITUDE, p = ELASTIC_PERIOD;
    return a * std::pow(2, -10 * t) * std::sin((t - (p / (2 * kPi) * std::asin(1 / a))) * (2 * kPi) / p) + 1;
}
double PxEase::elasticInOut(double t) {
    const double p = ELASTIC_PERIOD;
    const double u = t - 0.5;
    // The amplitude is not used here; a quarter-period shift makes the sine -1 at t = 0.5, where
    // both branches then meet at 0.5.
    const double s = std::sin((u - p / 4) * (2 * kPi) / p);
    if (t < 0.5) return -0.5 * std::pow(2, 10 * u) * s;
    return 0.5 * std::pow(2, -10 * u) * s + 1;
}

PX_REGISTER(PxEase, "pixie.tweens.PxEase") {
    // Everything below is registered as static; the quoted names are what lookups by name depend
    // on, so they must survive a rename of the C++ functions.
    r.staticOnly();
    r.staticField("PI2", &PxEase::PI2);
    r.staticField("EL", &PxEase::EL);
    r.staticField("B1", &PxEase::B1);
    r.staticField("B2", &PxEase::B2);
    r.staticField("B3", &PxEase::B3);
    r.staticField("B4", &PxEase::B4);
    r.staticField("B5", &PxEase::B5);
    r.staticField("B6", &PxEase::B6);
    r.staticField("ELASTIC_AMPLITUDE", &PxEase::ELASTIC_AMPLITUDE);
    r.staticField("ELASTIC_PERIOD", &PxEase::ELASTIC_PERIOD);
    using E = PxEase;
    r.staticMethod("linear", &E::linear);
    r.staticMethod("quadIn", &E::quadIn);
    r.staticMethod("quadOut", &E::quadOut);
    r.staticMethod("quadInOut", &E::quadInOut);
    r.staticMethod("cubeIn", &E::cubeIn);
    r.staticMethod("cubeOut", &E::cubeOut);
    r.staticMethod("cubeInOut", &E::cubeInOut);
    r.staticMethod("quartIn", &E::quartIn);
    r.staticMethod("quartOut", &E::quartOut);
    r.staticMethod("quartInOut", &E::quartInOut);
    r.staticMethod("quintIn", &E::quintIn);
    r.staticMethod("quintOut", &E::quintOut);
    r.staticMethod("quintInOut", &E::quintInOut);
    r.staticMethod("smoothStepIn", &E::smoothStepIn);
    r.staticMethod("smoothStepOut", &E::smoothStepOut);
    r.staticMethod("smoothStepInOut", &E::smoothStepInOut);
    r.staticMethod("smootherStepIn", &E::smootherStepIn);
    r.staticMethod("smootherStepOut", &E::smootherStepOut);
    r.staticMethod("smootherStepInOut", &E::smootherStepInOut);
    r.staticMethod("sineIn", &E::sineIn);
    r.staticMethod("sineOut", &E::sineOut);
    r.staticMethod("sineInOut", &E::sineInOut);
    r.staticMethod("bounceIn", &E::bounceIn);
    r.staticMethod("bounceOut", &E::bounceOut);
    r.staticMethod("bounceInOut", &E::bounceInOut);
    r.staticMethod("circIn", &E::circIn);
    r.staticMethod("circOut", &E::circOut);
    r.staticMethod("circInOut", &E::circInOut);
    r.staticMethod("expoIn", &E::expoIn);
    r.staticMethod("expoOut", &E::expoOut);
    r.staticMethod("expoInOut", &E::expoInOut);
    r.staticMethod("backIn", &E::backIn);
    r.staticMethod("backOut", &E::backOut);
    r.staticMethod("backInOut", &E::backInOut);
    r.staticMethod("elasticIn", &E::elasticIn);
    r.staticMethod("elasticOut", &E::elasticOut);
    r.staticMethod("elasticInOut", &E::elasticInOut);
}
