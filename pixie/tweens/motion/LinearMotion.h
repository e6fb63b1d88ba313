#pragma once
// Moves an object along a straight line, over a duration or at a speed in
// pixels per second.
#include "pixie/tweens/motion/Motion.h"

class LinearMotion : public Motion {
    PX_CLASS(LinearMotion, Motion)
public:
    explicit LinearMotion(const rt::Dynamic& options = {}, PxTweenManager* manager = nullptr);
    ~LinearMotion() override;

    double _fromX = 0;
    double _fromY = 0;
    double _moveX = 0;
    double _moveY = 0;
    // -1 until the length is first asked for.
    double _distance = -1;

    LinearMotion* setMotion(double fromX, double fromY, double toX, double toY, double durationOrSpeed,
                            bool useDuration = true);
    void update(double elapsed) override;
    double get_distance();
};
