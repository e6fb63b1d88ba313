#pragma once
// Moves an object along a quadratic curve (start, control point, end), over
// a duration or at a speed along the curve's length.
#include "pixie/tweens/motion/Motion.h"

class QuadMotion : public Motion {
    PX_CLASS(QuadMotion, Motion)
public:
    explicit QuadMotion(const rt::Dynamic& options = {}, PxTweenManager* manager = nullptr);
    ~QuadMotion() override;

    // -1 until the length is first asked for.
    double _distance = -1;
    double _fromX = 0;
    double _fromY = 0;
    double _toX = 0;
    double _toY = 0;
    double _controlX = 0;
    double _controlY = 0;

    QuadMotion* setMotion(double fromX, double fromY, double controlX, double controlY, double toX, double toY,
                          double durationOrSpeed, bool useDuration = true);
    void update(double elapsed) override;
    // Measured from the current point, through the control point, to the end.
    double get_distance();
};
