#pragma once
// Moves an object along a path of straight segments through the points
// added with addPoint, over a duration or at a speed along the whole path.
// Each point's share of the path length decides which segment a given
// `scale` falls in. Run backward, the object starts at the last point.
#include "pixie/tweens/motion/Motion.h"

class LinearPath : public Motion {
    PX_CLASS(LinearPath, Motion)
public:
    explicit LinearPath(const rt::Dynamic& options = {}, PxTweenManager* manager = nullptr);
    ~LinearPath() override;

    // Total length of the path.
    double distance = 0;
    // Pooled points, owned by the path until it is destroyed.
    rt::Ref<PxArray<PxBasePoint>> points;
    // Path length up to each point, and that length as a share of the total.
    std::vector<double> _pointD{0};
    std::vector<double> _pointT{0};
    double _speed = 0;
    int32_t _index = 0;
    PointRef _last;
    PointRef _prevPoint;
    PointRef _nextPoint;

    LinearPath* addPoint(double x = 0, double y = 0);
    // Throws when the path has no points; a negative index gives null.
    PointRef getPoint(int32_t index = 0);
    // Throws with fewer than 2 points.
    void updatePath();
    LinearPath* setMotion(double durationOrSpeed, bool useDuration = true);

    PxTween* start() override;
    void update(double elapsed) override;
    void destroy() override;

    double get_distance() const { return distance; }
    rt::Ref<rt::Array> get__pointD() const;
    rt::Ref<rt::Array> get__pointT() const;
};
