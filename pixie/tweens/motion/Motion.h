#pragma once
// The base of the tweens that move an object along a line, a curve, a
// circle or a path. A motion computes its current point (x, y) from the
// eased `scale` and places the attached object there with setPosition.
// While it runs the object is immovable (collisions do not push it); its
// former flag comes back when the motion ends (completes or is cancelled),
// not between the rounds of a looping motion.
//
// The single motions place the object at the start of their update, before
// they compute the new point, so the object trails the motion by one update;
// the update that finishes the motion places it exactly on the end point.
// The paths place it on the current point in every update.
#include "pixie/tweens/PxTween.h"
#include "pixie/util/PxArrayUtil.h"

#include <initializer_list>
#include <vector>

class PxObject;
class PxBasePoint;

class Motion : public PxTween {
    PX_CLASS(Motion, PxTween)
public:
    explicit Motion(const rt::Dynamic& options = {}, PxTweenManager* manager = nullptr);
    ~Motion() override;

    double x = 0;
    double y = 0;
    rt::Ref<PxObject> _object;
    bool _wasObjectImmovable = false;

    Motion* setObject(PxObject* object);

    void destroy() override;
    void update(double elapsed) override;
    void onEnd() override;
    bool isTweenOf(const rt::Dynamic& object, const std::optional<std::string>& field) override;

    void postUpdate();

protected:
    using PathPoints = rt::Ref<PxArray<PxBasePoint>>;
    using PointRef = rt::Ref<PxBasePoint>;

    // What the two path classes share: a point by index (wrapping; the
    // error when there are none), duration and speed from the total length,
    // and giving every point back to the pool when the path is destroyed.
    static PointRef pathPoint(const PathPoints& points, int32_t index);
    void setPathTiming(double length, double durationOrSpeed, bool useDuration, double& speed);
    static void putPathPoints(const PathPoints& points, std::initializer_list<PointRef*> held);
    static rt::Ref<rt::Array> numberList(const std::vector<double>& values);
};

// The arc length of the quadratic curve from (x0, y0) through the control
// point (x1, y1) to (x2, y2), in closed form. Where that form divides by
// zero the length is still the curve's: a control point midway between the
// ends makes a straight segment; a control point on the start, or a curve
// that runs back along its own line, is measured by short chords.
double pxQuadCurveLength(double x0, double y0, double x1, double y1, double x2, double y2);
