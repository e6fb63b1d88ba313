#pragma once
// Moves an object along a cubic curve with two control points over a
// duration.
#include "pixie/tweens/motion/Motion.h"

class CubicMotion : public Motion {
    PX_CLASS(CubicMotion, Motion)
public:
    explicit CubicMotion(const rt::Dynamic& options = {}, PxTweenManager* manager = nullptr);
    ~CubicMotion() override;

    double _fromX = 0;
    double _fromY = 0;
    double _toX = 0;
    double _toY = 0;
    double _aX = 0;
    double _aY = 0;
    double _bX = 0;
    double _bY = 0;

    CubicMotion* setMotion(double fromX, double fromY, double aX, double aY, double bX, double bY, double toX,
                           double toY, double duration);
    void update(double elapsed) override;
};
