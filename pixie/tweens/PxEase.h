#pragma once
// Ease functions: each maps a tween's linear progress t (0 at the start of a
// run, 1 at its end) to eased progress. Neither input nor output is clamped:
// back and elastic eases leave 0..1 in the middle of a run on purpose, and a
// tween's final update sets its progress to exactly 1 (or 0) without easing.
// Scripts reach them by name as function values.
#include "runtime/Reflect.h"

#include <numbers>

class PxEase : public rt::Object {
    PX_CLASS(PxEase, rt::Object)
public:
    static constexpr double PI2 = std::numbers::pi / 2;
    static constexpr double EL = 2 * std::numbers::pi / 0.45;
    static constexpr double B1 = 1 / 2.75;
    static constexpr double B2 = 2 / 2.75;
    static constexpr double B3 = 1.5 / 2.75;
    static constexpr double B4 = 2.5 / 2.75;
    static constexpr double B5 = 2.25 / 2.75;
    static constexpr double B6 = 2.625 / 2.75;
    static constexpr double ELASTIC_AMPLITUDE = 1;
    static constexpr double ELASTIC_PERIOD = 0.4;

    static double linear(double t);
    static double quadIn(double t);
    static double quadOut(double t);
    static double quadInOut(double t);
    static double cubeIn(double t);
    static double cubeOut(double t);
    static double cubeInOut(double t);
    static double quartIn(double t);
    static double quartOut(double t);
    static double quartInOut(double t);
    static double quintIn(double t);
    static double quintOut(double t);
    static double quintInOut(double t);
    static double smoothStepIn(double t);
    static double smoothStepOut(double t);
    static double smoothStepInOut(double t);
    static double smootherStepIn(double t);
    static double smootherStepOut(double t);
    static double smootherStepInOut(double t);
    static double sineIn(double t);
    static double sineOut(double t);
    static double sineInOut(double t);
    static double bounceIn(double t);
    static double bounceOut(double t);
    static double bounceInOut(double t);
    static double circIn(double t);
    static double circOut(double t);
    static double circInOut(double t);
    static double expoIn(double t);
    static double expoOut(double t);
    static double expoInOut(double t);
    static double backIn(double t);
    static double backOut(double t);
    static double backInOut(double t);
    static double elasticIn(double t);
    static double elasticOut(double t);
    static double elasticInOut(double t);

private:
    PxEase() = default;
};
