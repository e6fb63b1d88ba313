#pragma once
// Moves an object once around a circle, starting at an angle in degrees
// (0 right of the centre, 90 above it, the screen's y axis pointing down),
// over a duration or at a speed along the circumference.
#include "pixie/tweens/motion/Motion.h"

class CircularMotion : public Motion {
    PX_CLASS(CircularMotion, Motion)
public:
    explicit CircularMotion(const rt::Dynamic& options = {}, PxTweenManager* manager = nullptr);
    ~CircularMotion() override;

    // Radians, turned so that positive degrees go up the screen.
    double angle = 0;
    double _centerX = 0;
    double _centerY = 0;
    double _radius = 0;
    double _angleStart = 0;
    double _angleFinish = 0;

    CircularMotion* setMotion(double centerX, double centerY, double radius, double angle, bool clockwise,
                              double durationOrSpeed, bool useDuration = true);
    void update(double elapsed) override;
    double get_circumference() const;
};
