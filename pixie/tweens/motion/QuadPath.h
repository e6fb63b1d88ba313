#pragma once
// Moves an object along a path of quadratic curves: points 0-1-2 make the
// first curve, 2-3-4 the next (each curve's middle point is its control
// point), so a path needs an odd number of at least 3 points. Each curve's
// share of the total arc length decides which curve a given `scale` falls
// in. Run backward, the object starts at the last point.
#include "pixie/tweens/motion/Motion.h"

class QuadPath : public Motion {
    PX_CLASS(QuadPath, Motion)
public:
    explicit QuadPath(const rt::Dynamic& options = {}, PxTweenManager* manager = nullptr);
    ~QuadPath() override;

    // Pooled points, owned by the path until it is destroyed.
    rt::Ref<PxArray<PxBasePoint>> _points;
    double _distance = 0;
    double _speed = 0;
    int32_t _index = 0;
    int32_t _numSegs = 0;
    bool _updateCurve = true;
    // _curveT[k] is the share of the path at which curve k begins, and
    // _curveT[k + 1] where it ends; _curveD holds each curve's length.
    std::vector<double> _curveT;
    std::vector<double> _curveD;
    PointRef _a;
    PointRef _b;
    PointRef _c;

    QuadPath* addPoint(double x = 0, double y = 0);
    // Throws when the path has no points; a negative index gives null.
    PointRef getPoint(int32_t index = 0);
    // Throws unless the path has an odd number of at least 3 points.
    void updatePath();
    QuadPath* setMotion(double durationOrSpeed, bool useDuration = true);
    double getCurveLength(const PointRef& start, const PointRef& control, const PointRef& finish) const;

    PxTween* start() override;
    void update(double elapsed) override;
    void destroy() override;

    rt::Ref<rt::Array> get__curveT() const;
    rt::Ref<rt::Array> get__curveD() const;
};
