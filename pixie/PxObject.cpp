/*
 * Gives a game object its position, size and motion state, and answers overlap, collision, screen
 * placement and contact questions about it. Collision tests compare where an object is with where
 * it was in last, so last has to hold the position from before the move when a pair is separated
 * or flagged. Each axis is resolved on its own, x before y, through one shared routine; groups and
 * tilemaps are handed to their own code, which calls back here with single pairs. Points and rects
 * come from pools: destroy gives them back, and several methods then treat the missing point as
 * the mark of a destroyed object. The registrations at the end expose the same members to scripts.
 */
#include "pixie/PxObject.h"
#include "pixie/PxObjectStep.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxDebugText.h"
#include "pixie/math/PxVelocity.h"
#include "pixie/path/PxPath.h"
#include "pixie/tile/PxBaseTilemap.h"
#include "runtime/Callback.h"
#include "runtime/Error.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// Copied into each object by initVars, so a change affects only objects initialised afterwards.
bool PxObject::defaultPixelPerfectPosition = false;
// Slack added to the distance both objects moved when deciding whether an overlap is small enough
// to resolve. With moves of 3 and 0 the limit is 7: an overlap of 7 is resolved, one of 8 is
// ignored.
double PxObject::SEPARATE_BIAS = 4.0;

// The handle is created with new and never deleted, so no static destructor touches the pool at
// exit. computeOverlap overwrites this rect on each use, so its contents must not be relied on
// between calls.
PxObject::RectRef& PxObject::_firstSeparatePxRect() {
    // Taken on first use, so no pool is touched by a global constructor.
    static RectRef* rect = new RectRef(PxRect::get());
    return *rect;
}

// A second rect is needed because computeOverlap holds the boxes of both objects at the same time.
PxObject::RectRef& PxObject::_secondSeparatePxRect() {
    static RectRef* rect = new RectRef(PxRect::get());
    return *rect;
}

// Calls made from here run PxObject's own versions, even where a subclass overrides them, because
// the subclass part does not exist yet.
PxObject::PxObject(double newX, double newY, double newWidth, double newHeight) {
    // Only records that a box is due; takeRect draws it from the pool later, so an object that
    // never needs one costs the pool nothing.
    _rectOwed = true;
    _point.takeNew(0, 0);
    set_x(newX);
    set_y(newY);
    set_width(newWidth);
    set_height(newHeight);
    // Must follow the setters: it starts last at the current x and y.
    initVars();
    setObjectFrameParts();
}

// Runs neither the setters nor initVars, so position, size and motion points are not set up here.
PxObject::PxObject(rt::EmptyInit e) : PxBasic(e) { setObjectFrameParts(); }

PxObject::PxObject(const PxObject& from, StateCopy tag)
    : PxBasic(from, tag), width(from.width), height(from.height), allowCollisions(from.allowCollisions),
      collisionXDrag(from.collisionXDrag), collisionYDrag(from.collisionYDrag), immovable(from.immovable),
      _rectOwed(from._rectOwed || from._rect), mass(from.mass), elasticity(from.elasticity), health(from.health),
      angularVelocity(from.angularVelocity), angularAcceleration(from.angularAcceleration),
      angularDrag(from.angularDrag), maxAngular(from.maxAngular), touching(from.touching),
      wasTouching(from.wasTouching), moves(from.moves), pixelPerfectPosition(from.pixelPerfectPosition),
      pixelPerfectRender(from.pixelPerfectRender), x(from.x), y(from.y), angle(from.angle) {
    // A path moves one object: the copy has none (copy only an object
    // without one). Keep in step with the fields above: a field added to
    // the class must be copied here, and the size below updated.
    static_assert(sizeof(PxObject) == 376, "PxObject changed: update its state copy");
    // The points and the box are treated differently: the points are copied now, while a box the
    // source holds or still owes only becomes owed in the copy. The two objects therefore never
    // share a box, and a copy of a destroyed object owes none.
    _point.takeCopyOf(from._point);
    last.takeCopyOf(from.last);
    velocity.takeCopyOf(from.velocity);
    acceleration.takeCopyOf(from.acceleration);
    drag.takeCopyOf(from.drag);
    maxVelocity.takeCopyOf(from.maxVelocity);
    scrollFactor.takeCopyOf(from.scrollFactor);
}

// Names two stretches of the object by their first and last members. What they cover follows from
// the order in which the members are declared, so moving or adding a field near these ends changes
// the stretches.
void PxObject::setObjectFrameParts() {
    setFrameParts(&last, lastByteOf(angle), &pixelPerfectPosition, lastByteOf(scrollFactor));
}

PxObject::~PxObject() = default;

void PxObject::initVars() {
    pixieType = TYPE_OBJECT;
    // Starting last at the current position makes the first delta zero, so a new object does not
    // seem to have travelled from the origin.
    last.takeNew(x, y);
    scrollFactor.takeNew(1, 1);
    pixelPerfectPosition = defaultPixelPerfectPosition;
    initMotionVars();
}

void PxObject::initMotionVars() {
    velocity.takeNew(0, 0);
    acceleration.takeNew(0, 0);
    drag.takeNew(0, 0);
    maxVelocity.takeNew(10000, 10000);
}

void PxObject::update(double elapsed) { stepWith<pxstep::VirtualSetters>(elapsed); }

void PxObject::updateMotion(double elapsed) { motionWith<pxstep::VirtualSetters>(elapsed); }

// Returns the pooled points and the box. Later calls rely on the points testing as null
// afterwards: computeOverlap checks last, separateAxis checks velocity, isOnScreen checks _point.
void PxObject::destroy() {
    PxBasic::destroy();
    for (PxPointField* point : {&velocity, &acceleration, &drag, &maxVelocity, &scrollFactor, &last}) point->put();
    _point.put();
    // A box never taken has nothing to give back.
    _rectOwed = false;
    if (_rect) _rect->put();
    // Cleared so that a second destroy cannot return the same box to the pool twice.
    _rect = nullptr;
}

// Turns the owed mark into a real box. The mark is cleared so the box is drawn only once.
void PxObject::takeRect() {
    _rectOwed = false;
    _rect = PxRect::get(0, 0, 0, 0);
}

// Assigning any value, null included, cancels the owed box, so the assigned value is not replaced
// by a pooled one later.
void PxObject::write__rect(const RectRef& value) {
    _rectOwed = false;
    _rect = value;
}

// Places the object afresh, with contacts and velocity cleared, and revives it last, once its
// state is consistent. Acceleration and drag keep their values.
void PxObject::reset(double newX, double newY) {
    touching = NONE;
    wasTouching = NONE;
    setPosition(newX, newY);
    // Follows setPosition so the jump does not count as motion. Otherwise a move from 0 to 500
    // would leave a delta of 500, and the next collision test would sweep the whole distance. It
    // reads x and y back rather than using the arguments, so it matches whatever the setters
    // stored.
    if (last) last.set(x, y);
    if (velocity) velocity.set(0, 0);
    revive();
}

// --- overlap tests -------------------------------------------------------------

namespace {
// The result can still be null when there is no default camera, which is why callers such as
// isOnScreen and overlapsPoint test it again.
PxCamera* orDefault(PxCamera* camera) { return camera ? camera : PxG::camera.get(); }
} // namespace

// Groups are tried first, then tilemaps, then single objects. A group calls overlapsCallback with
// its members, which comes back here, so nested groups are worked through by recursion. The two
// zeros are positions that overlapsCallback ignores.
bool PxObject::overlaps(PxBasic* objectOrGroup, bool inScreenSpace, PxCamera* camera) {
    if (PxTypedGroupBase* group = PxTypedGroupBase::resolveGroup(objectOrGroup))
        return PxTypedGroupBase::overlaps(rt::bindMethod(this, &PxObject::overlapsCallback), group, 0, 0,
                                          inScreenSpace, camera);
    if (auto* tilemap = asTilemap(objectOrGroup)) return tilemap->overlaps(this, inScreenSpace, camera);
    // An argument that is null or not a PxObject becomes a null pointer in the cast, and the
    // answer is then false.
    return overlapsObjectAt(dynamic_cast<PxObject*>(objectOrGroup), x, y, true, inScreenSpace, camera);
}

// Tests as if this object stood at atX, atY, without moving it. For a tilemap only the relative
// offset matters: an object at x 10 tested at 25 against a map at 0 is the same as leaving the
// object alone and testing the map at -15.
bool PxObject::overlapsAt(double atX, double atY, PxBasic* objectOrGroup, bool inScreenSpace, PxCamera* camera) {
    if (PxTypedGroupBase* group = PxTypedGroupBase::resolveGroup(objectOrGroup))
        return PxTypedGroupBase::overlaps(rt::bindMethod(this, &PxObject::overlapsAtCallback), group, atX, atY,
                                          inScreenSpace, camera);
    // The tilemap is moved by the opposite of this object's displacement.
    if (auto* tilemap = asTilemap(objectOrGroup))
        return tilemap->overlapsAt(tilemap->x - (atX - x), tilemap->y - (atY - y), this, inScreenSpace, camera);
    return overlapsObjectAt(dynamic_cast<PxObject*>(objectOrGroup), atX, atY, false, inScreenSpace, camera);
}

PxBaseTilemap* PxObject::asTilemap(PxBasic* basic) {
    // The tilemap runs the tile tests itself.
    return basic && basic->pixieType == TYPE_TILEMAP ? dynamic_cast<PxBaseTilemap*>(basic) : nullptr;
}

bool PxObject::overlapsObjectAt(PxObject* object, double atX, double atY, bool atOwnPosition, bool inScreenSpace,
                                PxCamera* camera) {
    if (!object) return false;
    // A destroyed object has given its scratch point back: like isOnScreen,
    // it is nowhere on screen.
    if (inScreenSpace && !_point) return false;
    // World-space test with strict comparisons, so boxes that merely share an edge do not overlap:
    // a box from 0 to 10 and one starting at 10 give 10 > 10, which is false.
    if (!inScreenSpace) {
        return object->x + object->get_width() > atX && object->x < atX + get_width() &&
               object->y + object->get_height() > atY && object->y < atY + get_height();
    }
    // Settled once here so that both objects are placed through the same camera.
    camera = orDefault(camera);
    PointRef o = object->getScreenPosition(nullptr, camera);
    // At its own position the object places itself (subclasses may
    // override that); elsewhere the same rule applies to the given corner.
    double px, py;
    if (atOwnPosition) screenPosition(camera, px, py);
    else screenPositionOf(atX, atY, camera, px, py);
    const bool result = o->x() + object->get_width() > px && o->x() < px + get_width() &&
                        o->y() + object->get_height() > py && o->y() < py + get_height();
    // getScreenPosition was given no point and drew this one from the pool, so it has to go back
    // once the comparison is done.
    o->put();
    return result;
}

// The left and top edges count as inside, the right and bottom edges do not. With x 0 and width
// 10, a point at 0 hits and one at 10 misses, so a point on the border of two adjoining boxes
// belongs to just one of them.
bool PxObject::overlapsPoint(PointArg point, bool inScreenSpace, PxCamera* camera) {
    if (!point) return false;
    bool result;
    if (!inScreenSpace) {
        result = point->x() >= x && point->x() < x + get_width() && point->y() >= y && point->y() < y + get_height();
    } else {
        camera = orDefault(camera);
        // Copied before _point is overwritten below, so the test still works if the caller passes
        // this object's own _point.
        double px = point->x(), py = point->y();
        // The point arrives in world coordinates and is shifted by the camera's full scroll: with
        // a scroll of 100, a point at 130 is compared at 30. The scroll factor enters only through
        // the object's own screen position.
        if (camera) {
            px -= camera->scroll->x();
            py -= camera->scroll->y();
        }
        PointRef p = getScreenPosition(_point, camera);
        result = px >= p->x() && px < p->x() + get_width() && py >= p->y() && py < p->y() + get_height();
    }
    // Offers the argument back to the pool if it was passed as a weak point, so nothing may read
    // it after this.
    point->putWeak();
    return result;
}

bool PxObject::overlapsCallback(PxBasic* objectOrGroup, double, double, bool inScreenSpace, PxCamera* camera) {
    return overlaps(objectOrGroup, inScreenSpace, camera);
}

// Only reorders the arguments for the group walk. The same atX and atY go to each member, because
// they say where this object stands, not the member.
bool PxObject::overlapsAtCallback(PxBasic* objectOrGroup, double atX, double atY, bool inScreenSpace,
                                  PxCamera* camera) {
    return overlapsAt(atX, atY, objectOrGroup, inScreenSpace, camera);
}

// --- separation ------------------------------------------------------------------

namespace {
using PairTest = bool (*)(PxObject*, PxObject*);

// The per-tile hook receives the pair test as a function value.
rt::Dynamic pairTestValue(PairTest test) {
    return rt::Dynamic(rt::Callback<bool(PxObject*, PxObject*)>(test).function());
}

// Hands a pair with a tilemap on either side to the tilemap, which runs the
// test per tile; false when neither is a tilemap (handled stays false).
bool byTilemap(PxObject* object1, PxObject* object2, PairTest test, bool& handled) {
    handled = true;
    // The type tag is tested first, so ordinary pairs never pay for the dynamic_cast.
    if (object1->pixieType == PxBasic::TYPE_TILEMAP)
        if (auto* tilemap = dynamic_cast<PxBaseTilemap*>(object1))
            return tilemap->overlapsWithCallback(object2, pairTestValue(test));
    // Reached when the tilemap is the second of the pair; the extra true tells it that the order
    // is swapped.
    if (object2->pixieType == PxBasic::TYPE_TILEMAP)
        if (auto* tilemap = dynamic_cast<PxBaseTilemap*>(object2))
            return tilemap->overlapsWithCallback(object1, pairTestValue(test), true);
    handled = false;
    return false;
}

double axisPosition(const PxObject* o, bool horizontal) { return horizontal ? o->x : o->y; }
double axisLast(const PxObject* o, bool horizontal) { return horizontal ? o->last.x() : o->last.y(); }
// Depends on the live position, so it changes as soon as setAxisPosition runs. Callers that need
// the original movement must read it beforehand.
double axisDelta(const PxObject* o, bool horizontal) { return axisPosition(o, horizontal) - axisLast(o, horizontal); }
double axisSize(PxObject* o, bool horizontal) { return horizontal ? o->get_width() : o->get_height(); }
// Goes through the setters rather than the fields, so a collision moves the object the same way
// other code does.
void setAxisPosition(PxObject* o, bool horizontal, double value) {
    if (horizontal) o->set_x(value);
    else o->set_y(value);
}
double axisVelocity(const PxObject* o, bool horizontal) { return horizontal ? o->velocity.x() : o->velocity.y(); }
void setAxisVelocity(PxObject* o, bool horizontal, double value) {
    if (horizontal) o->velocity.set_x(value);
    else o->velocity.set_y(value);
}

// The box spanning where the object was and is on the moving axis; the
// other axis keeps the position it had when x was resolved.
void sweptBox(PxObject* o, bool horizontal, double delta, PxRect& r) {
    // With x 10, width 10 and delta 5 the box runs from the old left edge 5 to 20. With delta -5
    // it runs from 10 to the old right edge 25.
    if (horizontal) {
        r.x = o->x - std::max(delta, 0.0);
        // The y movement has not been resolved during the x pass. Using the old y keeps a body
        // that has just sunk into the floor from counting as having hit it from the side.
        r.y = o->last.y();
        r.width = o->get_width() + std::fabs(delta);
        r.height = o->get_height();
    } else {
        r.x = o->x;
        r.y = o->y - std::max(delta, 0.0);
        r.width = o->get_width();
        r.height = o->get_height() + std::fabs(delta);
    }
}
} // namespace

// Returns the signed depth by which the two objects overlap on one axis, or 0 for no contact, and
// records the contact in both touching fields. Subtracting the result from object1's position, or
// adding it to object2's, parts them; neither object is moved here.
double PxObject::computeOverlap(PxObject* object1, PxObject* object2, bool checkMaxOverlap, bool horizontal) {
    // A destroyed object has given its points back and takes no part.
    if (!object1 || !object2 || !object1->last || !object2->last) return 0;
    const double d1 = axisDelta(object1, horizontal), d2 = axisDelta(object2, horizontal);
    // Without relative movement on this axis neither object can have run into the other along it.
    // This also keeps the side choice below from having to deal with equal deltas.
    if (d1 == d2) return 0;
    const RectRef& r1 = _firstSeparatePxRect();
    const RectRef& r2 = _secondSeparatePxRect();
    sweptBox(object1, horizontal, d1, *r1);
    sweptBox(object2, horizontal, d2, *r2);
    if (!r1->overlaps(r2)) return 0;

    // An overlap deeper than both movements plus the bias cannot come from this step's motion on
    // this axis, so it is left alone instead of throwing the objects far apart.
    const double maxOverlap = checkMaxOverlap ? std::fabs(d1) + std::fabs(d2) + SEPARATE_BIAS : 0;
    const int32_t forward = horizontal ? RIGHT : DOWN, backward = horizontal ? LEFT : UP;
    double overlap;
    int32_t side1, side2;
    if (d1 > d2) {
        // Object1 came from the left or from above, so the result is positive. If it moved from x
        // 5 to 10 with width 10 and object2 rests at 18, the overlap is 10 + 10 - 18 = 2, within
        // the limit of 5 + 0 + 4 = 9.
        overlap = axisPosition(object1, horizontal) + axisSize(object1, horizontal) - axisPosition(object2, horizontal);
        if (checkMaxOverlap && overlap > maxOverlap) return 0;
        side1 = forward;
        side2 = backward;
    } else {
        // The opposite approach gives a negative result. If object1 moved from 20 to 16 and
        // object2 rests at 10 with width 10, this is 16 - 10 - 10 = -4, and subtracting it puts
        // object1 back at 20.
        overlap = axisPosition(object1, horizontal) - axisSize(object2, horizontal) - axisPosition(object2, horizontal);
        if (checkMaxOverlap && -overlap > maxOverlap) return 0;
        side1 = backward;
        side2 = forward;
    }
    // Both sides have to accept the contact. A platform that allows only UP stops something
    // landing on it, but lets the same object pass when it rises from below.
    if (!PxDirectionFlags::has(object1->allowCollisions, side1) ||
        !PxDirectionFlags::has(object2->allowCollisions, side2))
        return 0;
    // Flags are added, not replaced, so contacts with several objects build up. They are set only
    // after all the rejections above.
    object1->touching |= side1;
    object2->touching |= side2;
    return overlap;
}

double PxObject::computeOverlapX(PxObject* object1, PxObject* object2, bool checkMaxOverlap) {
    return computeOverlap(object1, object2, checkMaxOverlap, true);
}

double PxObject::computeOverlapY(PxObject* object1, PxObject* object2, bool checkMaxOverlap) {
    return computeOverlap(object1, object2, checkMaxOverlap, false);
}

// Tells whether object1 is carried along by object2. The carrier has to be active and allowed to
// move; under DRAG_BY_HEAVIER equal masses do not drag unless the carrier is immovable.
bool PxObject::allowCollisionDrag(CollisionDragMode type, PxObject* object1, PxObject* object2) {
    if (!object1 || !object2 || !object2->active || !object2->moves) return false;
    switch (type) {
    case CollisionDragMode::NO_DRAG: return false;
    case CollisionDragMode::ALWAYS_DRAG: return true;
    case CollisionDragMode::DRAG_BY_IMMOVABLE: return object2->immovable;
    case CollisionDragMode::DRAG_BY_HEAVIER: return object2->immovable || object2->mass > object1->mass;
    }
    return false;
}

// Resolves one axis: finds the overlap, pushes the objects apart, sets new velocities and then
// applies drag on the other axis. Returns true only if it separated the pair, or if the tilemap
// reported a hit.
bool PxObject::separateAxis(PxObject* object1, PxObject* object2, bool horizontal) {
    if (!object1 || !object2) return false;
    // Comes before computeOverlap, so two immovable objects get no touching flags from a
    // separation.
    if (object1->immovable && object2->immovable) return false;
    bool handled;
    // The tilemap is given separateX or separateY itself, so each tile comes back through this
    // function as an ordinary pair.
    const bool byTiles = byTilemap(object1, object2, horizontal ? &separateX : &separateY, handled);
    if (handled) return byTiles;

    const double overlap = computeOverlap(object1, object2, true, horizontal);
    if (overlap == 0 || !object1->velocity || !object2->velocity) return false;

    // Deltas and velocities of both objects are read before anything is written. The second
    // object's result must use the first one's old velocity, and the drag choice below needs the
    // movement as it was before the push.
    const double d1 = axisDelta(object1, horizontal), d2 = axisDelta(object2, horizontal);
    const double v1 = axisVelocity(object1, horizontal), v2 = axisVelocity(object2, horizontal);
    const double m1 = object1->mass, m2 = object2->mass;
    const double e1 = object1->elasticity, e2 = object2->elasticity;

    if (!object1->immovable && !object2->immovable) {
        // Each object takes half of the correction: an overlap of 2 moves object1 back by 1 and
        // object2 forward by 1.
        setAxisPosition(object1, horizontal, axisPosition(object1, horizontal) - overlap / 2);
        setAxisPosition(object2, horizontal, axisPosition(object2, horizontal) + overlap / 2);
        const double momentum = m1 * v1 + m2 * v2;
        // Momentum is shared by mass, and elasticity adds the bounce. With equal masses and
        // velocities 100 and 0, elasticity 0 leaves both at 50, while elasticity 1 swaps them to 0
        // and 100. The masses must not add up to zero.
        setAxisVelocity(object1, horizontal, (momentum + e1 * m2 * (v2 - v1)) / (m1 + m2));
        setAxisVelocity(object2, horizontal, (momentum + e2 * m1 * (v1 - v2)) / (m1 + m2));
    } else if (!object1->immovable) {
        setAxisPosition(object1, horizontal, axisPosition(object1, horizontal) - overlap);
        // The movable object takes the whole correction and the immovable one's velocity, less its
        // own bounce. At 100 against a resting wall, elasticity 0.5 gives -50 and elasticity 0
        // gives 0.
        setAxisVelocity(object1, horizontal, v2 - v1 * e1);
    } else {
        setAxisPosition(object2, horizontal, axisPosition(object2, horizontal) + overlap);
        setAxisVelocity(object2, horizontal, v1 - v2 * e2);
    }

    // The one that came onto the other rides along on the other axis.
    const bool other = !horizontal;
    // The drag setting belongs to the other axis: landing on a platform is a y collision, but the
    // ride is sideways and uses collisionXDrag.
    const CollisionDragMode drag1 = horizontal ? object1->collisionYDrag : object1->collisionXDrag;
    const CollisionDragMode drag2 = horizontal ? object2->collisionYDrag : object2->collisionXDrag;
    // The object that moved further in the positive direction is the rider. If it lands on a
    // platform that moved 3 to the right this step, its x grows by 3 as well. At most one of the
    // two objects is dragged.
    if (allowCollisionDrag(drag1, object1, object2) && d1 > d2)
        setAxisPosition(object1, other, axisPosition(object1, other) + axisDelta(object2, other));
    else if (allowCollisionDrag(drag2, object2, object1) && d2 > d1)
        setAxisPosition(object2, other, axisPosition(object2, other) + axisDelta(object1, other));
    return true;
}

bool PxObject::separateX(PxObject* object1, PxObject* object2) { return separateAxis(object1, object2, true); }
bool PxObject::separateY(PxObject* object1, PxObject* object2) { return separateAxis(object1, object2, false); }

// X goes first because the y pass builds its boxes from the corrected x. Both results are stored
// before they are combined, so a hit on x does not skip y.
bool PxObject::separate(PxObject* object1, PxObject* object2) {
    const bool separatedX = separateX(object1, object2);
    const bool separatedY = separateY(object1, object2);
    return separatedX || separatedY;
}

// Records contacts without moving anything. The depth limit is switched off, so deep overlaps are
// flagged here that separateAxis would ignore.
bool PxObject::updateTouchingFlagsAxis(PxObject* object1, PxObject* object2, bool horizontal) {
    if (!object1 || !object2) return false;
    bool handled;
    const bool byTiles =
        byTilemap(object1, object2, horizontal ? &updateTouchingFlagsX : &updateTouchingFlagsY, handled);
    if (handled) return byTiles;
    return computeOverlap(object1, object2, false, horizontal) != 0;
}

bool PxObject::updateTouchingFlagsX(PxObject* object1, PxObject* object2) {
    return updateTouchingFlagsAxis(object1, object2, true);
}

bool PxObject::updateTouchingFlagsY(PxObject* object1, PxObject* object2) {
    return updateTouchingFlagsAxis(object1, object2, false);
}

bool PxObject::updateTouchingFlags(PxObject* object1, PxObject* object2) {
    const bool touchedX = updateTouchingFlagsX(object1, object2);
    const bool touchedY = updateTouchingFlagsY(object1, object2);
    return touchedX || touchedY;
}

// --- position and bounds ---------------------------------------------------------

PxObject::PointRef PxObject::getScreenPosition(PointArg point, PxCamera* camera) {
    // A given point is filled and returned. Without one the result comes from the pool, and the
    // caller should put it back, as overlapsObjectAt does.
    PointRef result = point ? point : PxPoint::get();
    double sx, sy;
    screenPosition(orDefault(camera), sx, sy);
    result->set(sx, sy);
    return result;
}

// Kept apart from getScreenPosition so that overlap tests can place the object without needing a
// point.
void PxObject::screenPosition(PxCamera* camera, double& sx, double& sy) { screenPositionOf(x, y, camera, sx, sy); }


bool PxObject::isOnScreen(PxCamera* camera) {
    camera = orDefault(camera);
    // _point has to be checked first: given a null point, getScreenPosition would fill a fresh one
    // and the reads below would go through null.
    if (!camera || !_point) return false;
    getScreenPosition(_point, camera);
    const double px = _point->x(), py = _point->y();
    // viewOffsetWidth and viewOffsetHeight are used as the right and bottom edges of the view, not
    // as sizes. Any part inside is enough; touching an edge is not.
    return px + get_width() > camera->viewOffsetX && px < camera->viewOffsetWidth &&
           py + get_height() > camera->viewOffsetY && py < camera->viewOffsetHeight;
}

void PxObject::setPosition(double newX, double newY) {
    set_x(newX);
    set_y(newY);
}

void PxObject::setSize(double newWidth, double newHeight) {
    set_width(newWidth);
    set_height(newHeight);
}

PxObject::RectRef PxObject::getRotatedBounds(RectArg newRect) {
    RectRef rect = newRect ? newRect : PxRect::get();
    rect->set(x, y, get_width(), get_height());
    // The same rect is both input and output, so the result lands in the caller's rect when one
    // was given.
    return rect->getRotatedBounds(angle, nullptr, rect);
}

PxObject::PointRef PxObject::getPosition(PointArg point) {
    PointRef result = point ? point : PxPoint::get();
    return result->set(x, y);
}

PxObject::PointRef PxObject::getMidpoint(PointArg point) {
    PointRef result = point ? point : PxPoint::get();
    return result->set(x + get_width() * 0.5, y + get_height() * 0.5);
}

PxObject::RectRef PxObject::getHitbox(RectArg rect) {
    RectRef result = rect ? rect : PxRect::get();
    return result->set(x, y, get_width(), get_height());
}

// Returns the object's own _rect, not a fresh one: the next call overwrites it, so callers that
// keep the values must copy them and should not return the rect to the pool. _point is overwritten
// too.
PxObject::RectRef PxObject::getBoundingBox(PxCamera* camera) {
    if (!camera) throw rt::Error("getBoundingBox needs a camera");
    // Goes through read__rect because _rect, used directly below, may still be only owed. After
    // destroy there is neither a box nor a debt, so the call throws.
    if (!read__rect()) throw rt::Error("getBoundingBox of a destroyed object");
    getScreenPosition(_point, camera);
    _rect->set(_point->x(), _point->y(), get_width(), get_height());
    _rect = camera->transformRect(_rect);
    // Rounding comes after the camera transform, since scaling could make whole numbers fractional
    // again.
    if (isPixelPerfectRender(camera)) _rect->floor();
    return _rect;
}

bool PxObject::isPixelPerfectRender(PxCamera* camera) {
    // The object's own setting wins when present, even if it is false. Only an unset value falls
    // through to the camera, and without a camera the answer is false.
    if (pixelPerfectRender) return *pixelPerfectRender;
    camera = orDefault(camera);
    return camera && camera->pixelPerfectRender;
}

// True while any part of the box is inside the world bounds; touching an edge does not count.
// Without bounds the answer is false.
bool PxObject::inWorldBounds() {
    const PxRect* wb = PxG::worldBounds.get();
    if (!wb) return false;
    return x + get_width() > wb->x && x < wb->x + wb->width && y + get_height() > wb->y &&
           y < wb->y + wb->height;
}

// Centres within the game's size and ignores camera scroll: in a width of 640 an object 100 wide
// gets x 270. Returns the object itself so calls can be chained.
rt::Ref<PxObject> PxObject::screenCenter(int32_t axes) {
    if (PxAxes::get_x(axes)) set_x((PxG::width - get_width()) * 0.5);
    if (PxAxes::get_y(axes)) set_y((PxG::height - get_height()) * 0.5);
    return rt::Ref<PxObject>(this);
}

// --- health and contacts ------------------------------------------------------

void PxObject::hurt(double damage) {
    // Negative damage heals, with no upper limit here. Each further hit at or below zero calls
    // kill again.
    health -= damage;
    if (health <= 0) kill();
}

bool PxObject::isTouching(int32_t direction) const { return PxDirectionFlags::has(touching, direction); }

// Compares the current contacts with the earlier ones in wasTouching, so it is true only while a
// contact is new.
bool PxObject::justTouched(int32_t direction) const {
    return PxDirectionFlags::has(touching, direction) && !PxDirectionFlags::has(wasTouching, direction);
}

// --- accessors -------------------------------------------------------------------

double PxObject::set_width(double value) { return width = value; }
double PxObject::set_height(double value) { return height = value; }
double PxObject::get_width() { return width; }
double PxObject::get_height() { return height; }

bool PxObject::set_solid(bool value) {
    // Replaces the whole set of sides, so a one-sided setting such as UP is lost either way.
    allowCollisions = value ? ANY : NONE;
    return value;
}

bool PxObject::set_moves(bool value) { return moves = value; }
bool PxObject::set_immovable(bool value) { return immovable = value; }

std::optional<bool> PxObject::set_pixelPerfectRender(std::optional<bool> value) { return pixelPerfectRender = value; }

bool PxObject::set_collisonXDrag(bool value) {
    // The yes or no form can only choose between these two modes; the others have to be set
    // through collisionXDrag.
    collisionXDrag = value ? CollisionDragMode::DRAG_BY_IMMOVABLE : CollisionDragMode::NO_DRAG;
    return value;
}

rt::Ref<PxPath> PxObject::set_path(const rt::Ref<PxPath>& value) {
    if (path != value) {
        // The old path lets go of this object before the new one is linked, so a replaced path no
        // longer points at it.
        if (path) path->object = nullptr;
        if (value) value->object = this;
        path = value;
    }
    return value;
}

std::string PxObject::toString() const {
    return pxDebugText({{"x", x},
                        {"y", y},
                        {"w", width},
                        {"h", height},
                        {"visible", visible},
                        {"velocity", rt::Dynamic(velocity.ref())}});
}

// --- registration -----------------------------------------------------------------

namespace {
// The collision-drag modes as constants scripts can read.
class CollisionDragModes : public rt::Object {
    PX_CLASS(CollisionDragModes, rt::Object)
};
} // namespace

// Scripts see the modes as plain integers without a setter. The unary plus turns each lambda into
// a function pointer.
PX_REGISTER(CollisionDragModes, "pixie.CollisionDragMode") {
    r.staticProperty("NO_DRAG", +[] { return static_cast<int32_t>(CollisionDragMode::NO_DRAG); });
    r.staticProperty("ALWAYS_DRAG", +[] { return static_cast<int32_t>(CollisionDragMode::ALWAYS_DRAG); });
    r.staticProperty("DRAG_BY_IMMOVABLE", +[] { return static_cast<int32_t>(CollisionDragMode::DRAG_BY_IMMOVABLE); });
    r.staticProperty("DRAG_BY_HEAVIER", +[] { return static_cast<int32_t>(CollisionDragMode::DRAG_BY_HEAVIER); });
}

PX_REGISTER(PxObject, "pixie.PxObject") {
    using O = PxObject;
    // The null stands where a getter would go, as the width entry shows. Writes go through the
    // setter, which matters most for path, whose setter keeps the back link right.
    r.property("x", &O::x, nullptr, &O::set_x);
    r.property("y", &O::y, nullptr, &O::set_y);
    r.property("width", &O::width, &O::get_width, &O::set_width);
    r.property("height", &O::height, &O::get_height, &O::set_height);
    r.property("pixelPerfectRender", &O::pixelPerfectRender, nullptr, &O::set_pixelPerfectRender);
    r.field("pixelPerfectPosition", &O::pixelPerfectPosition);
    r.property("angle", &O::angle, nullptr, &O::set_angle);
    r.property("moves", &O::moves, nullptr, &O::set_moves);
    r.property("immovable", &O::immovable, nullptr, &O::set_immovable);
    r.field("scrollFactor", &O::scrollFactor);
    r.field("velocity", &O::velocity);
    r.field("acceleration", &O::acceleration);
    r.field("drag", &O::drag);
    r.field("maxVelocity", &O::maxVelocity);
    r.field("last", &O::last);
    r.field("mass", &O::mass);
    r.field("elasticity", &O::elasticity);
    r.field("angularVelocity", &O::angularVelocity);
    r.field("angularAcceleration", &O::angularAcceleration);
    r.field("angularDrag", &O::angularDrag);
    r.field("maxAngular", &O::maxAngular);
    r.field("health", &O::health);
    r.field("touching", &O::touching);
    r.field("wasTouching", &O::wasTouching);
    r.property("allowCollisions", &O::allowCollisions, nullptr, &O::set_allowCollisions);
    r.field("collisionXDrag", &O::collisionXDrag);
    r.field("collisionYDrag", &O::collisionYDrag);
    r.property("path", &O::path, nullptr, &O::set_path);
    r.field("_point", &O::_point);
    // Uses the accessors rather than the field, so an owed box and an assigned one are handled for
    // scripts as they are in C++.
    r.storedProperty("_rect", &O::read__rect, &O::write__rect);

    r.staticField("defaultPixelPerfectPosition", &O::defaultPixelPerfectPosition);
    r.staticField("SEPARATE_BIAS", &O::SEPARATE_BIAS);
    r.staticProperty("LEFT", +[] { return O::LEFT; });
    r.staticProperty("RIGHT", +[] { return O::RIGHT; });
    r.staticProperty("UP", +[] { return O::UP; });
    r.staticProperty("DOWN", +[] { return O::DOWN; });
    r.staticProperty("NONE", +[] { return O::NONE; });
    r.staticProperty("CEILING", +[] { return O::CEILING; });
    r.staticProperty("FLOOR", +[] { return O::FLOOR; });
    r.staticProperty("WALL", +[] { return O::WALL; });
    r.staticProperty("ANY", +[] { return O::ANY; });
    r.staticProperty("_firstSeparatePxRect", +[] { return O::_firstSeparatePxRect(); });
    r.staticProperty("_secondSeparatePxRect", +[] { return O::_secondSeparatePxRect(); });

    r.property("solid", &O::get_solid, &O::set_solid);
    r.property("collisonXDrag", &O::get_collisonXDrag, &O::set_collisonXDrag);

    // An empty value used as the default for optional trailing arguments such as cameras, points
    // and rects.
    rt::Dynamic none;
    r.method("initVars", &O::initVars);
    r.method("initMotionVars", &O::initMotionVars);
    r.method("updateMotion", &O::updateMotion);
    r.method("reset", &O::reset);
    r.method("overlaps", &O::overlaps, {rt::Dynamic(false), none});
    r.method("overlapsAt", &O::overlapsAt, {rt::Dynamic(false), none});
    r.method("overlapsPoint", &O::overlapsPoint, {rt::Dynamic(false), none});
    r.method("overlapsCallback", &O::overlapsCallback);
    r.method("overlapsAtCallback", &O::overlapsAtCallback);
    r.staticMethod("separate", &O::separate);
    r.staticMethod("separateX", &O::separateX);
    r.staticMethod("separateY", &O::separateY);
    r.staticMethod("computeOverlapX", &O::computeOverlapX, {rt::Dynamic(true)});
    r.staticMethod("computeOverlapY", &O::computeOverlapY, {rt::Dynamic(true)});
    r.staticMethod("allowCollisionDrag", &O::allowCollisionDrag);
    r.staticMethod("updateTouchingFlags", &O::updateTouchingFlags);
    r.staticMethod("updateTouchingFlagsX", &O::updateTouchingFlagsX);
    r.staticMethod("updateTouchingFlagsY", &O::updateTouchingFlagsY);
    r.method("getScreenPosition", &O::getScreenPosition, {none, none});
    r.method("isOnScreen", &O::isOnScreen, {none});
    r.method("setPosition", &O::setPosition, {rt::Dynamic(0), rt::Dynamic(0)});
    r.method("setSize", &O::setSize);
    r.method("getRotatedBounds", &O::getRotatedBounds, {none});
    r.method("getPosition", &O::getPosition, {none});
    r.method("getMidpoint", &O::getMidpoint, {none});
    r.method("getHitbox", &O::getHitbox, {none});
    // Has no default, unlike the neighbouring methods, because a missing camera makes the call
    // throw.
    r.method("getBoundingBox", &O::getBoundingBox);
    r.method("isPixelPerfectRender", &O::isPixelPerfectRender, {none});
    r.method("inWorldBounds", &O::inWorldBounds);
    r.method("screenCenter", &O::screenCenter, {rt::Dynamic(PxAxes::XY)});
    r.method("hurt", &O::hurt);
    r.method("isTouching", &O::isTouching);
    r.method("justTouched", &O::justTouched);
    r.constructor<double, double, double, double>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0)});
}
