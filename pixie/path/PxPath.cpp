/*
 * Steers one object along a list of points by setting its velocity, which the object's own motion
 * then applies. start stores the nodes and settings and calls restart, which picks the first index
 * and the step direction from the mode. After that each update measures the distance to the
 * current node, lets advancePath snap and step the index when the node is within one frame's
 * travel, and hands the node to calculateVelocity. The object's position passes between these
 * methods through the shared _point, so readObjectPoint has to run before calculateVelocity.
 * Ending a path gives the object back the immovable flag it had before.
 */
#include "pixie/path/PxPath.h"

#include "pixie/PxObject.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cmath>
#include <numbers>

namespace {
// Coordinates closer than this, in pixels, count as the same place.
constexpr double kEpsilon = 1e-7;

// Takes a new pooled point for each node. Null entries are dropped, so later nodes move down: {a,
// null, b} becomes two nodes with b at index 1.
PxPath::Nodes copyNodes(const PxPath::Nodes& nodes) {
    PxPath::Nodes copy;
    copy.reserve(nodes.size());
    for (const auto& node : nodes)
        if (node) copy.push_back(PxPoint::get(node->x(), node->y()));
    return copy;
}
} // namespace

// Held through a pointer that is never deleted, so no destructor runs on it at program exit. Since
// all paths write to it, its value holds only until another path reads its object's position.
PxPath::PointRef& PxPath::_point() {
    static PointRef* point = new PointRef(PxPoint::get());
    return *point;
}

PxPath::PxPath(const std::optional<Nodes>& nodes) {
    if (nodes) _nodes = copyNodes(*nodes);
}

PxPath::~PxPath() = default;

PxObject* PxPath::set_object(PxObject* value) {
    object = value;
    return value;
}

// --- node list -------------------------------------------------------------------

PxPath::PointRef PxPath::nodeAt(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(_nodes.size())) return nullptr;
    return _nodes[static_cast<size_t>(index)];
}

// Clamps the index to the list size, so with three nodes an index of 10 appends at 3. The clamp is
// needed because inserting beyond end() is undefined.
void PxPath::insert(PointRef node, int32_t index) {
    if (index < 0) return;
    const size_t at = std::min(static_cast<size_t>(index), _nodes.size());
    _nodes.insert(_nodes.begin() + static_cast<std::ptrdiff_t>(at), std::move(node));
}

PxPath::PathRef PxPath::add(double x, double y) {
    _nodes.push_back(PxPoint::get(x, y));
    return PathRef(this);
}

// The index is tested before a point is taken from the pool, so a rejected call takes none.
PxPath::PathRef PxPath::addAt(double x, double y, int32_t index) {
    if (index >= 0) insert(PxPoint::get(x, y), index);
    return PathRef(this);
}

// By reference, the path and the caller share one point: moving it later moves the node, and
// destroy will put it back in the pool. Null is ignored.
PxPath::PathRef PxPath::addPoint(PointArg node, bool byReference) {
    if (node) _nodes.push_back(byReference ? node : PxPoint::get(node->x(), node->y()));
    return PathRef(this);
}

PxPath::PathRef PxPath::addPointAt(PointArg node, int32_t index, bool byReference) {
    if (node && index >= 0) insert(byReference ? node : PxPoint::get(node->x(), node->y()), index);
    return PathRef(this);
}

// The handle is copied before the erase, which drops the list's own. The point is not put back in
// the pool; it passes to the caller. nodeIndex is left alone, so removing an earlier node while
// following makes the index name the node after the current one.
PxPath::PointRef PxPath::remove(PointArg node) {
    auto it = std::find(_nodes.begin(), _nodes.end(), node);
    if (it == _nodes.end()) return nullptr;
    PointRef removed = *it;
    _nodes.erase(it);
    return removed;
}

PxPath::PointRef PxPath::removeAt(int32_t index) {
    if (_nodes.empty()) return nullptr;
    if (index >= static_cast<int32_t>(_nodes.size()) - 1) _nodes.pop_back();
    PointRef removed = nodeAt(index);
    if (removed) _nodes.erase(_nodes.begin() + index);
    return removed;
}

PxPath::PointRef PxPath::head() const { return _nodes.empty() ? nullptr : _nodes.front(); }
PxPath::PointRef PxPath::tail() const { return _nodes.empty() ? nullptr : _nodes.back(); }

// Copies the list but shares its points, unlike the constructor, so destroy later puts these same
// points back in the pool.
PxPath::Nodes PxPath::set_nodes(const std::optional<Nodes>& nodes) {
    if (nodes) _nodes = *nodes;
    return _nodes;
}

// --- control ---------------------------------------------------------------------

PxPath::PathRef PxPath::start(const std::optional<Nodes>& nodes, double newSpeed, int32_t mode, bool rotate,
                              bool nodesByReference) {
    // Even by reference only the points are shared; the vector itself is copied, so nodes added to
    // the path later do not show up in the caller's list.
    if (nodes) _nodes = nodesByReference ? *nodes : copyNodes(*nodes);
    // Must come before restart, which reads _mode to choose the starting end. With an empty list
    // restart is skipped and the active and finished flags stay as they were.
    setProperties(newSpeed, mode, rotate);
    if (!_nodes.empty()) restart();
    return PathRef(this);
}

PxPath::PathRef PxPath::setProperties(double newSpeed, int32_t mode, bool rotate) {
    // A negative speed loses its sign; direction of travel comes from the mode alone.
    speed = std::fabs(newSpeed);
    _mode = mode;
    autoRotate = rotate;
    return PathRef(this);
}

// Starts from the last node going down for the two backward modes, and from node 0 going up for
// the others, YOYO included. The object is not moved here: it travels to the starting node from
// wherever it is.
PxPath::PathRef PxPath::restart() {
    finished = false;
    _firstUpdate = true;
    active = !_nodes.empty();
    if (active) {
        if (_mode == BACKWARD || _mode == LOOP_BACKWARD) {
            nodeIndex = static_cast<int32_t>(_nodes.size()) - 1;
            _inc = -1;
        } else {
            nodeIndex = 0;
            _inc = 1;
        }
    }
    return PathRef(this);
}

PxPath::PathRef PxPath::setNode(int32_t index) {
    // The lower bound is applied last, so an empty list gives 0, not -1. On a three-node FORWARD
    // path, setNode(1) places the object on node 1 and leaves nodeIndex at 2.
    nodeIndex = std::max(0, std::min(index, static_cast<int32_t>(_nodes.size()) - 1));
    advancePath(true);
    return PathRef(this);
}

// Clearing the saved flag makes a second call do nothing, which matters because an ending path
// runs onEnd from advancePath and again through cancel. The flag is cleared even when the object
// is already gone.
void PxPath::restoreImmovable() {
    if (_wasObjectImmovable) {
        if (PxObject* target = object.get()) target->set_immovable(*_wasObjectImmovable);
        _wasObjectImmovable.reset();
    }
}

void PxPath::stopObject() {
    if (PxObject* target = object.get(); target && target->velocity) target->velocity.set(0, 0);
}

// Ends the path without calling onComplete, and unlike onEnd alone also brings the object to a
// halt.
PxPath::PathRef PxPath::cancel() {
    onEnd();
    stopObject();
    return PathRef(this);
}

void PxPath::onEnd() {
    finished = true;
    active = false;
    restoreImmovable();
}

// Only autoCenter goes back to its default; nodes, speed and progress stay.
PxPath::PathRef PxPath::reset() {
    autoCenter = true;
    return PathRef(this);
}

bool PxPath::set_immovable(bool value) {
    PxObject* target = object.get();
    // Before the first update the value is merely stored, and update applies it. During a run the
    // object's own flag is saved or restored at once. The test for a changed value keeps a
    // repeated true from saving the flag this path itself set.
    if (!_firstUpdate && !finished && value != immovable && target) {
        if (value) {
            _wasObjectImmovable = target->immovable;
            target->set_immovable(true);
        } else {
            restoreImmovable();
        }
    }
    return immovable = value;
}

void PxPath::destroy() {
    // Nodes shared by reference go back to the pool too, so their other holders must not go on
    // using them.
    for (const PointRef& node : _nodes)
        if (node) node->put();
    _nodes.clear();
    object = nullptr;
    onComplete = nullptr;
}

// --- following -------------------------------------------------------------------

void PxPath::readObjectPoint(PxObject& target) const {
    double px = target.x, py = target.y;
    if (autoCenter) {
        px += target.get_width() * 0.5;
        py += target.get_height() * 0.5;
    }
    _point()->set(px, py);
}

void PxPath::update(double elapsed) {
    // A strong handle, so the object outlives the frame even if a callback drops other handles to
    // it.
    rt::Ref<PxObject> target(object.get());
    if (!target) return;
    if (_firstUpdate) {
        // A restart while following keeps the flag saved by the first run,
        // which is the object's own, not the one this path gave it.
        if (immovable && !_wasObjectImmovable) {
            _wasObjectImmovable = target->immovable;
            target->set_immovable(true);
        }
        _firstUpdate = false;
    }
    readObjectPoint(*target);
    PointRef node = nodeAt(nodeIndex);
    // A list emptied or cut short under the path: nothing to steer to.
    if (!node) return;

    const PxPoint& p = *_point();
    double distance;
    if (axes == PxAxes::X) distance = std::fabs(p.x() - node->x());
    else if (axes == PxAxes::Y) distance = std::fabs(p.y() - node->y());
    else distance = std::hypot(p.x() - node->x(), p.y() - node->y());
    // A node nearer than this frame's travel would be overshot, so the object is put on it
    // instead. At speed 100 and 0.02 seconds the limit is 2 pixels.
    if (distance < speed * elapsed) node = advancePath(true);

    // onComplete may have let go of the object.
    target = object.get();
    if (!target || speed == 0) return;
    // Read again because the snap may have moved the object and a callback may have led another
    // path to overwrite the shared point. p refers to that point and so sees the new values.
    readObjectPoint(*target);
    if (node) {
        // Already on the node, for example when two nodes in a row coincide. calculateVelocity
        // must not see this case: with equal coordinates it would pick -speed along x.
        if (std::fabs(p.x() - node->x()) < kEpsilon && std::fabs(p.y() - node->y()) < kEpsilon) stopObject();
        else calculateVelocity(node, axes == PxAxes::X, axes == PxAxes::Y);
    }
    if (autoRotate) {
        // Any spin left on the object would turn it away from the angle set below.
        target->angularVelocity = 0;
        target->angularAcceleration = 0;
        target->set_angle(angle + angleOffset);
    }
    // Comes after steering so that the velocity just set is cleared again. If onComplete restarted
    // the path, finished is false by now and the run goes on.
    if (finished) cancel();
}

// Snaps to the node being left, then steps by _inc and lets the mode deal with an index outside
// the list. With axes limited to X or Y, the other coordinate of the object is untouched.
PxPath::PointRef PxPath::advancePath(bool snap) {
    if (snap) {
        PointRef oldNode = nodeAt(nodeIndex);
        PxObject* target = object.get();
        if (oldNode && target) {
            if (axes == PxAxes::X || axes == PxAxes::XY)
                target->set_x(oldNode->x() - (autoCenter ? target->get_width() * 0.5 : 0));
            if (axes == PxAxes::Y || axes == PxAxes::XY)
                target->set_y(oldNode->y() - (autoCenter ? target->get_height() * 0.5 : 0));
        }
    }

    const int32_t count = static_cast<int32_t>(_nodes.size());
    bool callComplete = false;
    // Both may have been written by a script: the step stays in range.
    nodeIndex = static_cast<int32_t>(std::clamp<int64_t>(int64_t(nodeIndex) + _inc, INT32_MIN, INT32_MAX));
    switch (_mode) {
    case BACKWARD:
        if (nodeIndex < 0) {
            nodeIndex = 0;
            callComplete = true;
            onEnd();
        }
        break;
    case LOOP_FORWARD:
        if (nodeIndex >= count) {
            callComplete = true;
            nodeIndex = 0;
        }
        break;
    case LOOP_BACKWARD:
        if (nodeIndex < 0) {
            nodeIndex = std::max(count - 1, 0);
            callComplete = true;
        }
        break;
    case YOYO:
        // The end node has just been reached, so the turn aims at its neighbour. With three nodes,
        // going up from 2 gives 3, which becomes 1; going down from 0 gives -1, which also becomes
        // 1. A single node stays at 0.
        if (_inc < 0 && nodeIndex < 0) {
            nodeIndex = count < 2 ? std::max(count - 1, 0) : 1;
            callComplete = true;
            _inc = -_inc;
        } else if (_inc > 0 && nodeIndex >= count) {
            nodeIndex = std::max(count - 2, 0);
            callComplete = true;
            _inc = -_inc;
        }
        break;
    default:
        if (nodeIndex >= count) {
            nodeIndex = count - 1;
            callComplete = true;
            onEnd();
        }
        break;
    }
    // Called once index, direction and flags are settled, so the callback may restart the path.
    // The node is looked up afterwards and follows whatever index the callback left.
    if (callComplete && onComplete) onComplete(this);
    return nodeAt(nodeIndex);
}

// Expects _point to hold the object's current position. Aligned or single-axis moves get exactly
// plus or minus speed, and a single-axis move leaves the other velocity component alone. Otherwise
// speed is split by direction: from (0,0) to (3,4) at speed 100 the velocity is (60,80) and the
// angle about 53 degrees.
void PxPath::calculateVelocity(PointArg node, bool xOnly, bool yOnly) {
    PxObject* target = object.get();
    if (!node || !target || !target->velocity) return;
    const PxPoint& p = *_point();
    PxPointField& v = target->velocity;
    if (xOnly || p.y() == node->y()) {
        v.set_x(p.x() < node->x() ? speed : -speed);
        angle = v.x() < 0 ? 180 : 0;
        if (!xOnly) v.set_y(0);
    } else if (yOnly || p.x() == node->x()) {
        v.set_y(p.y() < node->y() ? speed : -speed);
        angle = v.y() < 0 ? -90 : 90;
        if (!yOnly) v.set_x(0);
    } else {
        double vx = node->x() - p.x(), vy = node->y() - p.y();
        if (!(std::fabs(vx) < kEpsilon && std::fabs(vy) < kEpsilon)) {
            const double a = std::atan2(vy, vx);
            vx = std::cos(a) * speed;
            vy = std::sin(a) * speed;
        }
        v.set(vx, vy);
        angle = std::atan2(vy, vx) * 180 / std::numbers::pi;
    }
}

// --- registration ------------------------------------------------------------------

PX_REGISTER(PxPath, "pixie.path.PxPath") {
    using P = PxPath;
    const rt::Dynamic none;
    r.implements<IPxDestroyable>();
    r.field("_nodes", &P::_nodes);
    r.property("nodes", &P::get_nodes, &P::set_nodes);
    r.field("speed", &P::speed);
    r.property("immovable", &P::immovable, nullptr, &P::set_immovable);
    r.field("angle", &P::angle);
    r.field("autoCenter", &P::autoCenter);
    r.field("autoRotate", &P::autoRotate);
    r.field("angleOffset", &P::angleOffset);
    r.field("active", &P::active);
    r.field("onComplete", &P::onComplete);
    r.field("nodeIndex", &P::nodeIndex);
    r.field("finished", &P::finished);
    r.field("axes", &P::axes);
    r.field("_mode", &P::_mode);
    r.field("_inc", &P::_inc);
    r.field("_wasObjectImmovable", &P::_wasObjectImmovable);
    r.field("_firstUpdate", &P::_firstUpdate);
    r.property("object", &P::get_object, &P::set_object);
    r.staticProperty("FORWARD", +[] { return P::FORWARD; });
    r.staticProperty("BACKWARD", +[] { return P::BACKWARD; });
    r.staticProperty("LOOP_FORWARD", +[] { return P::LOOP_FORWARD; });
    r.staticProperty("LOOP_BACKWARD", +[] { return P::LOOP_BACKWARD; });
    r.staticProperty("YOYO", +[] { return P::YOYO; });
    r.staticProperty("_point", +[] { return P::_point(); });
    r.method("add", &P::add);
    r.method("addAt", &P::addAt);
    r.method("addPoint", &P::addPoint, {rt::Dynamic(false)});
    r.method("addPointAt", &P::addPointAt, {rt::Dynamic(false)});
    r.method("remove", &P::remove);
    r.method("removeAt", &P::removeAt);
    r.method("head", &P::head);
    r.method("tail", &P::tail);
    r.method("start", &P::start,
             {none, rt::Dynamic(100), rt::Dynamic(P::FORWARD), rt::Dynamic(false), rt::Dynamic(false)});
    r.method("setProperties", &P::setProperties, {rt::Dynamic(100), rt::Dynamic(P::FORWARD), rt::Dynamic(false)});
    r.method("restart", &P::restart);
    r.method("setNode", &P::setNode);
    r.method("cancel", &P::cancel);
    r.method("onEnd", &P::onEnd);
    r.method("reset", &P::reset);
    r.method("destroy", &P::destroy);
    r.method("update", &P::update);
    r.method("advancePath", &P::advancePath, {rt::Dynamic(true)});
    r.method("calculateVelocity", &P::calculateVelocity);
    r.constructor<std::optional<P::Nodes>>({none});
}
