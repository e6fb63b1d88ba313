#pragma once
// Moves one object along a list of points at a constant speed by setting
// its velocity every frame; the object's own motion step then moves it.
//
//   auto path = rt::make<PxPath>();
//   path->add(0, 0)->add(100, 0)->add(100, 50);
//   sprite->set_path(path);            // the object holds its path
//   path->start(std::nullopt, 120, PxPath::YOYO);
//
// Five traversal modes: FORWARD ends on the last node, BACKWARD on the
// first, the two LOOP modes wrap around, YOYO turns at either end. Looping
// and yo-yo paths never finish by themselves; onComplete runs whenever the
// index ends, wraps or turns.
#include "pixie/math/PxPoint.h"
#include "pixie/util/IPxDestroyable.h"
#include "pixie/util/PxAxes.h"
#include "runtime/Callback.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <vector>

class PxObject;

class PxPath : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxPath, rt::Object)
public:
    using PointRef = rt::Ref<PxPoint>;
    using PointArg = const rt::Ref<PxPoint>&;
    using Nodes = std::vector<PointRef>;
    using PathRef = rt::Ref<PxPath>;

    static constexpr int32_t FORWARD = 0x000000;
    static constexpr int32_t BACKWARD = 0x000001;
    static constexpr int32_t LOOP_FORWARD = 0x000010;
    static constexpr int32_t LOOP_BACKWARD = 0x000100;
    static constexpr int32_t YOYO = 0x001000;

    // Scratch for the object's current position (or centre); one for all
    // paths, taken on first use.
    static PointRef& _point();

    // The nodes are copied into points of the path's own, so destroying
    // the path never gives a caller's points back to the pool.
    explicit PxPath(const std::optional<Nodes>& nodes = std::nullopt);
    explicit PxPath(rt::EmptyInit e) : rt::Object(e) {}
    ~PxPath() override;

    // --- fields (scripts list them in this order) --------------------------
    Nodes _nodes;
    double speed = 0; // pixels per second, never negative
    bool immovable = false;
    double angle = 0; // direction of the last velocity, degrees
    bool autoCenter = true;
    bool autoRotate = false;
    double angleOffset = 0;
    bool active = false;
    rt::Callback<void(PxPath*)> onComplete;
    int32_t nodeIndex = 0;
    bool finished = false;
    int32_t axes = PxAxes::XY;
    int32_t _mode = FORWARD;
    int32_t _inc = 1;
    std::optional<bool> _wasObjectImmovable;
    bool _firstUpdate = false;
    // Weak: the object holds its path, so a strong handle back would keep
    // both alive.
    rt::Weak<PxObject> object;

    // --- node list ----------------------------------------------------------
    PathRef add(double x, double y);
    // A negative index does nothing; one past the end appends.
    PathRef addAt(double x, double y, int32_t index);
    PathRef addPoint(PointArg node, bool byReference = false);
    PathRef addPointAt(PointArg node, int32_t index, bool byReference = false);
    // The first node that is this very point; null when absent.
    PointRef remove(PointArg node);
    // At or past the last index the last node goes first; then the node now
    // at index, if any, is removed and returned.
    PointRef removeAt(int32_t index);
    PointRef head() const;
    PointRef tail() const;
    const Nodes& get_nodes() const { return _nodes; }
    // Unset keeps the current list.
    Nodes set_nodes(const std::optional<Nodes>& nodes);

    // --- control -----------------------------------------------------------
    PathRef start(const std::optional<Nodes>& nodes = std::nullopt, double speed = 100, int32_t mode = FORWARD,
                  bool autoRotate = false, bool nodesByReference = false);
    PathRef setProperties(double speed = 100, int32_t mode = FORWARD, bool autoRotate = false);
    PathRef restart();
    // Jumps the object to the node (clamped to the list) and moves on.
    PathRef setNode(int32_t nodeIndex);
    PathRef cancel();
    void onEnd();
    PathRef reset();
    bool set_immovable(bool value);
    void destroy() override;

    // One frame: steer the object towards the current node.
    virtual void update(double elapsed);
    // Moves on to the next node (snapping the object onto the current one
    // first when asked) and returns it; null outside the list.
    PointRef advancePath(bool snap = true);
    void calculateVelocity(PointArg node, bool xOnly, bool yOnly);

    PxObject* get_object() const { return object.get(); }
    PxObject* set_object(PxObject* value);

private:
    PointRef nodeAt(int32_t index) const;
    void insert(PointRef node, int32_t index);
    // _point = the object's position, or its centre with autoCenter.
    void readObjectPoint(PxObject& target) const;
    void restoreImmovable();
    void stopObject();
};
