/*
 * Makes a group of sprites behave as one sprite. The members live in an inner group, which does
 * the storing, walking, updating and drawing; this class adds the sprite side. Members hold
 * absolute positions: preAdd shifts a sprite by the group's position on the way in, remove shifts
 * it back, and the setters pass on differences for position and angle, a ratio for alpha and the
 * plain value for most other properties. Setters tell the members before they store the new value,
 * because the difference needs the old one. _skipTransformChildren mutes this passing on while a
 * method has dealt with the members itself.
 */
#include "pixie/group/PxSpriteGroup.h"

#include "pixie/PxCamera.h"
#include "pixie/graphics/frames/PxFramesCollection.h"
#include "pixie/math/PxCallbackPoint.h"
#include "platform/bitmap/BitmapData.h"
#include "pixie/util/PxDestroyUtil.h"
#include "runtime/Num.h"
#include "runtime/Callback.h"
#include "runtime/Trace.h"

#include <algorithm>
#include <cmath>
#include <limits>

using rt::Dynamic;
using G = PxTypedSpriteGroupBase;

namespace {
// The default inner group, which holds sprites; another factory can be handed to the constructor
// that takes one.
G::InnerGroupRef makeSpriteInner(int32_t maxSize) { return rt::make<PxTypedGroup<PxSprite>>(maxSize); }

// The type tag is compared first, so an ordinary sprite costs no dynamic_cast. The cast then
// confirms the class, since the tag alone does not prove it. s must not be null.
G* asSpriteGroup(PxSprite* s) noexcept {
    return s->pixieType == PxBasic::TYPE_SPRITEGROUP ? dynamic_cast<G*>(s) : nullptr;
}
} // namespace

PxTypedSpriteGroupBase::PxTypedSpriteGroupBase(double x, double y, int32_t maxSize)
    : PxTypedSpriteGroupBase(x, y, maxSize, &makeSpriteInner) {}

PxTypedSpriteGroupBase::PxTypedSpriteGroupBase(double x, double y, int32_t maxSize, InnerFactory makeInner)
    : PxSprite(x, y, NoSpriteVars{}) {
    // The base constructors reached only the object's initVars.
    initVars();
    // Made after initVars(), so the starting scale and scroll factor set there have no members to
    // reach.
    group = makeInner(maxSize);
    // The same array as the inner group's, not a copy: additions and removals made through group
    // show up here too.
    _sprites = group->members;
}

// Runs only the sprite's empty construction: no callback points and no inner group are made here,
// one reason why the methods test group before using it.
PxTypedSpriteGroupBase::PxTypedSpriteGroupBase(rt::EmptyInit e) : PxSprite(e) {}

// Callback points can outlive the group when others hold references to them. Clearing the shared
// link turns their listeners into no-ops instead of leaving them with a dangling owner.
PxTypedSpriteGroupBase::~PxTypedSpriteGroupBase() {
    if (link_) link_->group = nullptr;
}

// Gives null for a hole and for a member that is not a sprite, so callers skip both in the same
// way.
PxSprite* PxTypedSpriteGroupBase::memberAt(int32_t index) const noexcept {
    // Checked: `group` can be replaced by name with a group of anything.
    return group && group->members ? dynamic_cast<PxSprite*>(group->members->at(index)) : nullptr;
}

// --- set-up ------------------------------------------------------------------

rt::Ref<PxCallbackPoint> PxTypedSpriteGroupBase::makePoint(void (G::*listener)(PxBasePoint*)) {
    if (!link_) link_ = std::make_shared<PointLink>(PointLink{this});
    std::shared_ptr<PointLink> link = link_;
    // The listener captures the link and not the group, so a point neither keeps the group alive
    // nor calls into it after its destruction.
    return rt::make<PxCallbackPoint>(PxCallbackPoint::Listener([link, listener](PxBasePoint* point) {
        if (G* owner = link->group) (owner->*listener)(point);
    }));
}

// Only these four points carry listeners. The cast passes over a null field and over a plain
// point, such as one the sprite's constructor left there.
void PxTypedSpriteGroupBase::releasePoints() {
    for (PxPointField* point : {&offset, &origin, &scale, &scrollFactor}) {
        if (auto* callbackPoint = dynamic_cast<PxCallbackPoint*>(point->get())) callbackPoint->destroy();
    }
}

void PxTypedSpriteGroupBase::initVars() {
    pixieType = TYPE_SPRITEGROUP;
    // What the object's constructor (or an earlier call) made goes back
    // first; a group keeps no previous position.
    releasePoints();
    for (PxPointField* point : {&last, &offset, &origin, &scale, &scrollFactor, &velocity, &acceleration, &drag,
                                &maxVelocity})
        point->put();
    offset = makePoint(&G::offsetCallback);
    origin = makePoint(&G::originCallback);
    scale = makePoint(&G::scaleCallback);
    scrollFactor = makePoint(&G::scrollFactorCallback);
    scale->set(1, 1);
    scrollFactor->set(1, 1);
    initMotionVars();
}

// --- membership ----------------------------------------------------------------

void PxTypedSpriteGroupBase::preAdd(PxSprite* sprite) {
    // For a group at x 100 with alpha 0.5, a sprite at x 10 with alpha 0.8 ends up at 110 with
    // 0.4.
    if (!sprite) return;
    sprite->set_x(sprite->x + x);
    sprite->set_y(sprite->y + y);
    sprite->set_alpha(sprite->alpha * alpha);
    // The values are copied, so the sprite keeps its own point and later changes to it do not
    // touch the group's.
    if (sprite->scrollFactor && scrollFactor) sprite->scrollFactor->set(scrollFactor->x(), scrollFactor->y());
    sprite->set_cameras(_cameras);
    // Must follow the move, because clipRectTransform works from the sprite's final position.
    if (clipRect) clipRectTransform(sprite, clipRect);
}

namespace {
// Whether `sprite` is `target` or a sprite group holding it at any depth.
bool reaches(PxSprite* sprite, const G* target) {
    // Compared before the type is looked at, so adding a group to itself is caught at the first
    // step.
    if (sprite == target) return true;
    G* nested = asSpriteGroup(sprite);
    if (!nested || !nested->group || !nested->group->members) return false;
    // Holes and members that are not sprites fail the cast and are skipped. The walk goes down
    // through nested sprite groups and stops at the first hit.
    for (const rt::Ref<PxBasic>& m : nested->group->members->items)
        if (auto* s = dynamic_cast<PxSprite*>(m.get()); s && reaches(s, target)) return true;
    return false;
}
} // namespace

bool PxTypedSpriteGroupBase::refusesCycle(PxSprite* sprite) {
    // A group inside itself would pass every change to itself without end.
    if (!reaches(sprite, this)) return false;
    PX_TRACE("A sprite group cannot hold itself or a group that holds it");
    return true;
}

// The cycle test comes before preAdd, so a refused sprite is left unchanged. keep holds a
// reference while the setters and the inner group work, in case the caller passed a sprite nobody
// else owns yet.
PxSprite* PxTypedSpriteGroupBase::add(PxSprite* sprite) {
    if (!sprite || !group || refusesCycle(sprite)) return nullptr;
    rt::Ref<PxSprite> keep(sprite);
    preAdd(sprite);
    return group->add(sprite) ? sprite : nullptr;
}

PxSprite* PxTypedSpriteGroupBase::insert(int32_t position, PxSprite* sprite) {
    if (!sprite || !group || refusesCycle(sprite)) return nullptr;
    rt::Ref<PxSprite> keep(sprite);
    preAdd(sprite);
    return group->insert(position, sprite) ? sprite : nullptr;
}

rt::Ref<PxSprite> PxTypedSpriteGroupBase::remove(PxSprite* sprite, bool splice) {
    // Only a member is placed back: moving a stranger by the group's
    // position would corrupt where it is.
    if (!sprite || !group || !group->members || group->members->indexOf(sprite) < 0) return nullptr;
    // Holds the sprite beyond its removal, when the inner group's reference may have been the
    // last, and is also the result.
    rt::Ref<PxSprite> keep(sprite);
    // Undoes the shift of preAdd: with the group at x 100, a member at 110 goes back to 10. Alpha,
    // scroll factor and clip rectangle stay as the group left them.
    sprite->set_x(sprite->x - x);
    sprite->set_y(sprite->y - y);
    sprite->set_cameras(nullptr);
    group->remove(sprite, splice);
    return keep;
}

// Goes straight to the inner group without preAdd or the steps of remove: neither sprite is
// shifted by the group's position here, and the new one does not take over its alpha or cameras.
rt::Ref<PxSprite> PxTypedSpriteGroupBase::replace(PxSprite* oldSprite, PxSprite* newSprite) {
    if (!group) return nullptr;
    return rt::Ref<PxSprite>(dynamic_cast<PxSprite*>(group->replace(oldSprite, newSprite).get()));
}

// As with replace, preAdd is not run on the result, so whoever recycles a sprite has to place it
// in absolute coordinates.
rt::Ref<PxSprite> PxTypedSpriteGroupBase::recycle(const rt::ClassInfo* objectClass,
                                                  const PxTypedGroupBase::Factory& factory, bool force, bool revive) {
    if (!group) return nullptr;
    return rt::Ref<PxSprite>(dynamic_cast<PxSprite*>(group->recycle(objectClass, factory, force, revive).get()));
}

// Empties the inner group only. Former members keep the absolute positions they had, unlike
// sprites taken out with remove.
void PxTypedSpriteGroupBase::clear() {
    if (group) group->clear();
}

// --- the inner group's walks and queries ------------------------------------

void PxTypedSpriteGroupBase::sort(const PxTypedGroupBase::Comparison& function, int32_t order) {
    if (group) group->sort(function, order);
}

// Without an inner group the caller still gets an iterator object and not null.
rt::Ref<PxTypedGroupIterator> PxTypedSpriteGroupBase::iterator(const rt::Callback<bool(PxBasic*)>& filter) {
    return group ? group->iterator(filter) : rt::make<PxTypedGroupIterator>(nullptr, filter);
}

void PxTypedSpriteGroupBase::forEach(const rt::Callback<void(PxBasic*)>& function, bool recurse) {
    if (group) group->forEach(function, recurse);
}
void PxTypedSpriteGroupBase::forEachAlive(const rt::Callback<void(PxBasic*)>& function, bool recurse) {
    if (group) group->forEachAlive(function, recurse);
}
void PxTypedSpriteGroupBase::forEachDead(const rt::Callback<void(PxBasic*)>& function, bool recurse) {
    if (group) group->forEachDead(function, recurse);
}
void PxTypedSpriteGroupBase::forEachExists(const rt::Callback<void(PxBasic*)>& function, bool recurse) {
    if (group) group->forEachExists(function, recurse);
}
void PxTypedSpriteGroupBase::forEachOfType(const rt::ClassInfo* objectClass,
                                           const rt::Callback<void(PxBasic*)>& function, bool recurse) {
    if (group) group->forEachOfType(objectClass, function, recurse);
}

PxBasic* PxTypedSpriteGroupBase::getFirstAvailable(const rt::ClassInfo* objectClass, bool force) {
    return group ? group->getFirstAvailable(objectClass, force) : nullptr;
}
// -1 stands for no inner group, here and in the two counts below, so a missing group is not
// mistaken for a count of 0.
int32_t PxTypedSpriteGroupBase::getFirstNull() { return group ? group->getFirstNull() : -1; }
PxBasic* PxTypedSpriteGroupBase::getFirstExisting() { return group ? group->getFirstExisting() : nullptr; }
PxBasic* PxTypedSpriteGroupBase::getFirstAlive() { return group ? group->getFirstAlive() : nullptr; }
PxBasic* PxTypedSpriteGroupBase::getFirstDead() { return group ? group->getFirstDead() : nullptr; }
int32_t PxTypedSpriteGroupBase::countLiving() { return group ? group->countLiving() : -1; }
int32_t PxTypedSpriteGroupBase::countDead() { return group ? group->countDead() : -1; }
PxBasic* PxTypedSpriteGroupBase::getRandom(int32_t startIndex, int32_t endIndex) {
    return group ? group->getRandom(startIndex, endIndex) : nullptr;
}

// --- passing changes on ------------------------------------------------------

void PxTypedSpriteGroupBase::multiTransformChildren(void (G::*first)(PxSprite*, double),
                                                    void (G::*second)(PxSprite*, double), double firstValue,
                                                    double secondValue) {
    // The flag is tested once for the whole walk. Each member then gets both changes in turn,
    // first before second, so one pass does the work of two.
    if (_skipTransformChildren) return;
    eachMember(true, [&](PxSprite* s) {
        (this->*first)(s, firstValue);
        (this->*second)(s, secondValue);
    });
}

// Adding the difference keeps the layout within the group. A nested group's own setter hands the
// same difference down to its members.
void PxTypedSpriteGroupBase::xTransform(PxSprite* s, double dx) { s->set_x(s->x + dx); }
void PxTypedSpriteGroupBase::yTransform(PxSprite* s, double dy) { s->set_y(s->y + dy); }
// Each member turns by the same amount about itself; its position is not swung around the group.
void PxTypedSpriteGroupBase::angleTransform(PxSprite* s, double dAngle) { s->set_angle(s->angle + dAngle); }

void PxTypedSpriteGroupBase::alphaTransform(PxSprite* s, double factor) {
    // A member faded out entirely cannot be scaled back; it is lifted to
    // 1 / factor (clamped by its setter) instead.
    if (s->alpha != 0 || factor == 0) s->set_alpha(s->alpha * factor);
    else s->set_alpha(1 / factor);
}

// From here through pixelPerfectTransform a member takes the group's value as it is, whatever it
// had before. Differences between members in that property are lost.
void PxTypedSpriteGroupBase::directAlphaTransform(PxSprite* s, double a) { s->set_alpha(a); }
void PxTypedSpriteGroupBase::facingTransform(PxSprite* s, int32_t facing) { s->set_facing(facing); }
void PxTypedSpriteGroupBase::flipXTransform(PxSprite* s, bool flip) { s->set_flipX(flip); }
void PxTypedSpriteGroupBase::flipYTransform(PxSprite* s, bool flip) { s->set_flipY(flip); }
void PxTypedSpriteGroupBase::gColorTransform(PxSprite* s, uint32_t c) { s->set_color(c); }
void PxTypedSpriteGroupBase::blendTransform(PxSprite* s, std::optional<platform::BlendMode> b) { s->set_blend(b); }
void PxTypedSpriteGroupBase::visibleTransform(PxSprite* s, bool v) { s->set_visible(v); }
void PxTypedSpriteGroupBase::activeTransform(PxSprite* s, bool v) { s->set_active(v); }
void PxTypedSpriteGroupBase::aliveTransform(PxSprite* s, bool v) { s->set_alive(v); }
void PxTypedSpriteGroupBase::existsTransform(PxSprite* s, bool v) { s->set_exists(v); }
void PxTypedSpriteGroupBase::cameraTransform(PxSprite* s, rt::Ref<PxCamera> c) { s->set_camera(c); }
void PxTypedSpriteGroupBase::camerasTransform(PxSprite* s, rt::Ref<PxCameraList> c) { s->set_cameras(c); }
void PxTypedSpriteGroupBase::immovableTransform(PxSprite* s, bool v) { s->set_immovable(v); }
void PxTypedSpriteGroupBase::movesTransform(PxSprite* s, bool v) { s->set_moves(v); }
void PxTypedSpriteGroupBase::solidTransform(PxSprite* s, bool v) { s->set_solid(v); }
void PxTypedSpriteGroupBase::pixelPerfectTransform(PxSprite* s, std::optional<bool> v) {
    s->set_pixelPerfectRender(v);
}

namespace {
// Copies the coordinates into the member's own point and never shares the group's. If the member
// is itself a sprite group, writing to its point sets off that group's listener in turn. A null on
// either side means nothing is copied.
void copyPoint(const PxObject::PointRef& to, const PxBasePoint* from) {
    if (to && from) to->set(from->x(), from->y());
}
} // namespace

// These four replace and do not combine: with a group scale of 2, a member that had 0.5 ends up at
// 2.
void PxTypedSpriteGroupBase::offsetTransform(PxSprite* s, PxBasePoint* p) { copyPoint(s->offset, p); }
void PxTypedSpriteGroupBase::originTransform(PxSprite* s, PxBasePoint* p) { copyPoint(s->origin, p); }
void PxTypedSpriteGroupBase::scaleTransform(PxSprite* s, PxBasePoint* p) { copyPoint(s->scale, p); }
void PxTypedSpriteGroupBase::scrollFactorTransform(PxSprite* s, PxBasePoint* p) { copyPoint(s->scrollFactor, p); }

void PxTypedSpriteGroupBase::clipRectTransform(PxSprite* s, RectRef rect) {
    // The group's rectangle is relative to the group, a member's to the member. With the group at
    // x 100, a member at 130 and a rectangle at 40, the member's starts at 40 - 130 + 100 = 10.
    // Each member gets a rectangle of its own, which therefore goes stale if the member later
    // moves within the group.
    if (!rect) s->set_clipRect(nullptr);
    else s->set_clipRect(PxRect::get(rect->x - s->x + x, rect->y - s->y + y, rect->width, rect->height));
}

// The listeners of the four callback points. They let a write such as scale->set(2, 2) reach the
// members although no setter of the group is called.
void PxTypedSpriteGroupBase::offsetCallback(PxBasePoint* p) { transformChildren(&G::offsetTransform, p); }
void PxTypedSpriteGroupBase::originCallback(PxBasePoint* p) { transformChildren(&G::originTransform, p); }
void PxTypedSpriteGroupBase::scaleCallback(PxBasePoint* p) { transformChildren(&G::scaleTransform, p); }
void PxTypedSpriteGroupBase::scrollFactorCallback(PxBasePoint* p) { transformChildren(&G::scrollFactorTransform, p); }

// --- extent --------------------------------------------------------------------

bool PxTypedSpriteGroupBase::hasMembers() {
    // Looks past the length, because a list made up only of holes has a length but no extent.
    for (int32_t i = 0; group && i < group->length; ++i)
        if (memberAt(i)) return true;
    return false;
}

double PxTypedSpriteGroupBase::edge(bool vertical, bool far) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Starts at the infinity that any real edge beats. Members at x 10 with width 20 and at x 50
    // with width 5 give a near edge of 10 and a far edge of 55.
    double result = far ? -inf : inf;
    eachMember(false, [&](PxSprite* s) {
        double e;
        // A nested group's x is its reference position and not its left edge, so its members are
        // asked instead. An empty nested group answers with its own position and so still counts
        // as a point.
        if (G* nested = asSpriteGroup(s)) {
            e = vertical ? (far ? nested->findMaxY() : nested->findMinY())
                         : (far ? nested->findMaxX() : nested->findMinX());
        } else {
            e = vertical ? s->y : s->x;
            if (far) e += vertical ? s->get_height() : s->get_width();
        }
        result = far ? std::max(result, e) : std::min(result, e);
    });
    return result;
}

// The helpers do not check for members: with none, the minimum is infinity and the maximum minus
// infinity. Callers test hasMembers() first.
double PxTypedSpriteGroupBase::findMinXHelper() { return edge(false, false); }
double PxTypedSpriteGroupBase::findMaxXHelper() { return edge(false, true); }
double PxTypedSpriteGroupBase::findMinYHelper() { return edge(true, false); }
double PxTypedSpriteGroupBase::findMaxYHelper() { return edge(true, true); }

// Holes only (members removed without splicing) count as empty too, not as
// an extent from infinity to minus infinity.
double PxTypedSpriteGroupBase::findMinX() { return hasMembers() ? findMinXHelper() : x; }
double PxTypedSpriteGroupBase::findMaxX() { return hasMembers() ? findMaxXHelper() : x; }
double PxTypedSpriteGroupBase::findMinY() { return hasMembers() ? findMinYHelper() : y; }
double PxTypedSpriteGroupBase::findMaxY() { return hasMembers() ? findMaxYHelper() : y; }

// Measured from the members on each call and not stored, so it follows them as they move. Members
// spanning x 10 to 55 give 45.
double PxTypedSpriteGroupBase::get_width() { return hasMembers() ? findMaxXHelper() - findMinXHelper() : 0; }
double PxTypedSpriteGroupBase::get_height() { return hasMembers() ? findMaxYHelper() - findMinYHelper() : 0; }

// --- sprite operations as a group --------------------------------------------

void PxTypedSpriteGroupBase::update(double elapsed) {
    // The local reference keeps the inner group alive if a member's update replaces or destroys
    // it. The members update before the group's own motion is applied.
    if (InnerGroupRef inner = group) inner->update(elapsed);
    if (moves) updateMotion(elapsed);
}

void PxTypedSpriteGroupBase::draw() {
    if (InnerGroupRef inner = group) inner->draw();
}

void PxTypedSpriteGroupBase::kill() {
    // Muted so that property changes made by the base kill are not passed on to the members. The
    // inner group's kill deals with them once, afterwards.
    _skipTransformChildren = true;
    PxBasic::kill();
    _skipTransformChildren = false;
    if (InnerGroupRef inner = group) inner->kill();
}

// Mirrors kill(): the group itself comes back with passing on muted, then the inner group revives
// its members.
void PxTypedSpriteGroupBase::revive() {
    _skipTransformChildren = true;
    PxBasic::revive();
    _skipTransformChildren = false;
    if (InnerGroupRef inner = group) inner->revive();
}

void PxTypedSpriteGroupBase::reset(double newX, double newY) {
    // Runs while x and y still hold the old position, because each member's distance from the
    // group is kept: group at 100, member at 130 and newX 10 put the member at 40.
    eachMember(false, [&](PxSprite* s) { s->reset(newX + s->x - x, newY + s->y - y); });
    // The members are already in place, so set_x and set_y must now move the group alone.
    _skipTransformChildren = true;
    touching = NONE;
    set_x(newX);
    set_y(newY);
    if (velocity) velocity->set(0, 0);
    PxBasic::revive();
    _skipTransformChildren = false;
}

void PxTypedSpriteGroupBase::setPosition(double newX, double newY) {
    // Moves the members by both differences in one pass, before x and y change. From (10, 20) to
    // (30, 50) each member passed on to moves by 20 and 30; without the flag below, the two
    // setters would move it a second time.
    multiTransformChildren(&G::xTransform, &G::yTransform, newX - x, newY - y);
    _skipTransformChildren = true;
    set_x(newX);
    set_y(newY);
    _skipTransformChildren = false;
}

void PxTypedSpriteGroupBase::destroy() {
    // The listeners go first, so that taking the group and its points apart cannot call back into
    // members being destroyed.
    releasePoints();
    group = PxDestroyUtil::destroy(group);
    // This refers to the inner group's member array and would otherwise keep it alive.
    _sprites = nullptr;
    PxSprite::destroy();
}

template <class F>
bool PxTypedSpriteGroupBase::anyShownMember(F&& test) {
    // The group and its length are read again on each turn, because a test may change the
    // membership. keep holds the member while its test runs.
    for (int32_t i = 0; group && i < group->length; ++i) {
        PxSprite* s = memberAt(i);
        if (!s || !s->exists || !s->visible) continue;
        rt::Ref<PxSprite> keep(s);
        if (test(s)) return true;
    }
    return false;
}

// The group counts as on screen as soon as one existing, visible member is. Its own position and
// extent play no part, so an empty group is never on screen.
bool PxTypedSpriteGroupBase::isOnScreen(PxCamera* camera) {
    return anyShownMember([&](PxSprite* s) { return s->isOnScreen(camera); });
}

namespace {
// Every member would give a weak point back to its pool after the first
// test; it is held back until all have asked, then released once.
template <class F>
bool withPointHeld(const PxObject::PointRef& point, F&& run) {
    if (!point) return false;
    const bool weak = point->_weak;
    // A nested group that gets the same point finds it not weak, so its own release at the end
    // does nothing and the point stays usable for the remaining members.
    point->_weak = false;
    const bool result = run();
    // The mark has to be back before putWeak(), which would otherwise leave the point unreleased.
    point->_weak = weak;
    point->putWeak();
    return result;
}
} // namespace

bool PxTypedSpriteGroupBase::overlapsPoint(PointArg point, bool inScreenSpace, PxCamera* camera) {
    return withPointHeld(point, [&] {
        return anyShownMember([&](PxSprite* s) { return s->overlapsPoint(point, inScreenSpace, camera); });
    });
}

bool PxTypedSpriteGroupBase::pixelsOverlapPoint(PointArg point, int32_t mask, PxCamera* camera) {
    return withPointHeld(point, [&] {
        return anyShownMember([&](PxSprite* s) { return s->pixelsOverlapPoint(point, mask, camera); });
    });
}

rt::Ref<rt::Array> PxTypedSpriteGroupBase::replaceColor(uint32_t color, uint32_t newColor, bool fetchPositions) {
    // Null unless positions were asked for, and the result is then null too. Otherwise the
    // members' lists are joined in member order, with nothing to tell which member an entry came
    // from.
    rt::Ref<rt::Array> joined = fetchPositions ? rt::make<rt::Array>() : nullptr;
    eachMember(false, [&](PxSprite* s) {
        rt::Ref<rt::Array> positions = s->replaceColor(color, newColor, fetchPositions);
        if (joined && positions)
            for (const Dynamic& p : positions->items) joined->push(p);
    });
    return joined;
}

PxSprite::SpriteRef PxTypedSpriteGroupBase::clone() {
    // The copy takes over position and size limit. The members' clones go in through add(), so
    // preAdd applies the new group's position, alpha and scroll factor to them.
    auto copy = rt::make<PxTypedSpriteGroupBase>(x, y, get_maxSize());
    eachMember(false, [&](PxSprite* s) {
        SpriteRef memberCopy = s->clone();
        copy->add(memberCopy.get());
    });
    return copy;
}

// A group has no picture of its own. The loaders from here to set_frames ignore their arguments
// without passing them on to members, and return what a sprite's would, so chained calls and
// assignments still work.
PxSprite* PxTypedSpriteGroupBase::loadGraphicFromSprite(const SpriteRef&) { return this; }
PxSprite* PxTypedSpriteGroupBase::loadGraphic(const Dynamic&, bool, int32_t, int32_t, bool, const std::string&) {
    return this;
}
PxSprite* PxTypedSpriteGroupBase::makeGraphic(int32_t, int32_t, uint32_t, bool, const std::string&) { return this; }
PxSprite::BitmapRef PxTypedSpriteGroupBase::set_pixels(const BitmapRef& pixels) { return pixels; }
PxSprite::FrameRef PxTypedSpriteGroupBase::set_frame(const FrameRef& frame) { return frame; }
PxSprite::CollectionRef PxTypedSpriteGroupBase::set_frames(const CollectionRef& frames) { return frames; }

// --- accessors ----------------------------------------------------------------

bool PxTypedSpriteGroupBase::set_visible(bool value) {
    // The pattern of most setters below: only a real change is passed on, and only while the group
    // exists. Otherwise the group's own value changes and the members keep theirs.
    if (exists && visible != value) transformChildren(&G::visibleTransform, value);
    return PxBasic::set_visible(value);
}

bool PxTypedSpriteGroupBase::set_active(bool value) {
    if (exists && active != value) transformChildren(&G::activeTransform, value);
    return PxBasic::set_active(value);
}

// alive and exists pass on also while the group does not exist: that is how
// the members come back with it.
bool PxTypedSpriteGroupBase::set_exists(bool value) {
    // Tested against the old value, which the base setter overwrites on the next line.
    if (exists != value) transformChildren(&G::existsTransform, value);
    return PxBasic::set_exists(value);
}

bool PxTypedSpriteGroupBase::set_alive(bool value) {
    if (alive != value) transformChildren(&G::aliveTransform, value);
    return PxBasic::set_alive(value);
}

rt::Ref<PxCamera> PxTypedSpriteGroupBase::set_camera(const rt::Ref<PxCamera>& camera) {
    // Compared with the getter's answer and not the stored field, so setting the camera already in
    // effect passes nothing on.
    if (camera != get_camera()) transformChildren(&G::cameraTransform, camera);
    return PxBasic::set_camera(camera);
}

rt::Ref<PxCameraList> PxTypedSpriteGroupBase::set_cameras(const rt::Ref<PxCameraList>& cameras) {
    if (cameras != get_cameras()) transformChildren(&G::camerasTransform, cameras);
    return PxBasic::set_cameras(cameras);
}

double PxTypedSpriteGroupBase::set_x(double value) {
    // The difference is taken before x is overwritten: from 100 to 130 a member at 110 moves to
    // 140, keeping its distance of 10.
    if (exists && x != value) transformChildren(&G::xTransform, value - x);
    return x = value;
}

double PxTypedSpriteGroupBase::set_y(double value) {
    if (exists && y != value) transformChildren(&G::yTransform, value - y);
    return y = value;
}

bool PxTypedSpriteGroupBase::set_solid(bool value) {
    if (exists && get_solid() != value) transformChildren(&G::solidTransform, value);
    return PxObject::set_solid(value);
}

double PxTypedSpriteGroupBase::set_angle(double value) {
    // Members receive the change and not the angle itself: from 30 to 45 a member at 10 goes to
    // 25.
    if (exists && angle != value) transformChildren(&G::angleTransform, value - angle);
    return PxSprite::set_angle(value);
}

bool PxTypedSpriteGroupBase::set_moves(bool value) {
    if (exists && moves != value) transformChildren(&G::movesTransform, value);
    return PxObject::set_moves(value);
}

bool PxTypedSpriteGroupBase::set_immovable(bool value) {
    if (exists && immovable != value) transformChildren(&G::immovableTransform, value);
    return PxObject::set_immovable(value);
}

std::optional<bool> PxTypedSpriteGroupBase::set_pixelPerfectRender(std::optional<bool> value) {
    // An unset value differs from false, so going from unset to false is passed on as a change.
    if (exists && pixelPerfectRender != value) transformChildren(&G::pixelPerfectTransform, value);
    return PxObject::set_pixelPerfectRender(value);
}

int32_t PxTypedSpriteGroupBase::set_facing(int32_t direction) {
    if (exists && facing != direction) transformChildren(&G::facingTransform, direction);
    // Stored directly and not through the sprite's setter, as are colour, blend and the flips
    // below.
    return facing = direction;
}

double PxTypedSpriteGroupBase::set_alpha(double value) {
    // As for a sprite: NaN counts as transparent.
    value = rt::unitClamp(value);
    if (exists && alpha != value) {
        const double old = alpha;
        // From 0 there is no ratio to scale by, so every member takes the new value. Fading a
        // group to 0 and back to 0.5 therefore leaves all members at 0.5, whatever they had before
        // the fade.
        if (directAlpha || old == 0) transformChildren(&G::directAlphaTransform, value);
        else transformChildren(&G::alphaTransform, value / old);
    }
    return alpha = value;
}

uint32_t PxTypedSpriteGroupBase::set_color(uint32_t value) {
    // Members take the colour as it is; it is not multiplied with their own.
    if (exists && color != value) transformChildren(&G::gColorTransform, value);
    return color = value;
}

std::optional<platform::BlendMode> PxTypedSpriteGroupBase::set_blend(std::optional<platform::BlendMode> value) {
    if (exists && blend != value) transformChildren(&G::blendTransform, value);
    return blend = value;
}

PxObject::RectRef PxTypedSpriteGroupBase::set_clipRect(const RectRef& rect) {
    // Passed on without comparing, since the same rectangle may have been edited in place.
    // Assigning it again also recomputes the members' rectangles after they have moved within the
    // group.
    if (exists) transformChildren(&G::clipRectTransform, rect);
    return PxSprite::set_clipRect(rect);
}

bool PxTypedSpriteGroupBase::set_flipX(bool value) {
    if (exists && flipX != value) transformChildren(&G::flipXTransform, value);
    return flipX = value;
}

bool PxTypedSpriteGroupBase::set_flipY(bool value) {
    if (exists && flipY != value) transformChildren(&G::flipYTransform, value);
    return flipY = value;
}

Dynamic PxTypedSpriteGroupBase::get_members() const { return group ? group->get_members() : Dynamic(); }

// Without an inner group there is nowhere to keep a limit, so the size is dropped and 0 returned.
int32_t PxTypedSpriteGroupBase::set_maxSize(int32_t size) { return group ? group->set_maxSize(size) : 0; }

// --- by name -------------------------------------------------------------------

rt::Ref<PxSprite> PxTypedSpriteGroupBase::recycleByName(const Dynamic& objectClass, const Dynamic& factory, bool force,
                                                        bool revive) {
    if (!group) return nullptr;
    return rt::Ref<PxSprite>(dynamic_cast<PxSprite*>(group->recycleByName(objectClass, factory, force, revive).get()));
}

void PxTypedSpriteGroupBase::forEachOfTypeByName(const Dynamic& objectClass,
                                                 const rt::Callback<void(PxBasic*)>& function, bool recurse) {
    forEachOfType(objectClass.asClass(), function, recurse);
}

PxBasic* PxTypedSpriteGroupBase::getFirstAvailableByName(const Dynamic& objectClass, bool force) {
    return getFirstAvailable(objectClass.asClass(), force);
}

void PxTypedSpriteGroupBase::transformChildrenByName(const Dynamic& function, const Dynamic& value) {
    // Held in a reference for the whole walk, so the function survives even if a call drops the
    // caller's last one. It is called with the member and the value.
    rt::Ref<rt::Function> fn(function.asFunction());
    if (_skipTransformChildren || !group || !fn) return;
    eachMember(false, [&](PxSprite* s) { (*fn)(s, value); });
}

void PxTypedSpriteGroupBase::multiTransformChildrenByName(const Dynamic& functions, const Dynamic& values) {
    rt::Ref<rt::Array> fns(functions.asArray());
    rt::Ref<rt::Array> args(values.asArray());
    // With fewer values than functions nothing runs at all, so no member is changed halfway.
    // Surplus values are ignored: two functions with three values use the first two.
    if (_skipTransformChildren || !group || !fns || !args || args->length() < fns->length()) return;
    eachMember(true, [&](PxSprite* s) {
        // Re-read: a function may change either list.
        for (int32_t i = 0; i < fns->length() && i < args->length(); ++i) {
            // An entry that is not a function is skipped together with its value, and the later
            // pairs keep their places.
            if (rt::Ref<rt::Function> fn{fns->items[static_cast<size_t>(i)].asFunction()})
                (*fn)(s, args->items[static_cast<size_t>(i)]);
        }
    });
}

// Default lists fill the trailing parameters: the single false of forEach is its recurse. Where
// the C++ signature needs a class record, a factory or a member pointer, the ByName variant is
// registered under the plain name.
PX_REGISTER(PxTypedSpriteGroupBase, "pixie.group.PxTypedSpriteGroup") {
    Dynamic none, f(false), t(true), zero(0);
    r.field("group", &G::group);
    r.property("members", &G::get_members);
    r.property("length", &G::get_length);
    r.field("directAlpha", &G::directAlpha);
    r.property("maxSize", &G::get_maxSize, &G::set_maxSize);
    r.field("_skipTransformChildren", &G::_skipTransformChildren);
    r.field("_sprites", &G::_sprites);

    r.method("add", &G::add);
    r.method("insert", &G::insert);
    r.method("remove", &G::remove, {f});
    r.method("replace", &G::replace);
    r.method("recycle", &G::recycleByName, {none, none, f, t});
    r.method("clear", &G::clear);
    r.method("preAdd", &G::preAdd);
    r.method("sort", &G::sort, {Dynamic(PxSort::ASCENDING)});
    r.method("iterator", &G::iterator, {none});
    r.method("forEach", &G::forEach, {f});
    r.method("forEachAlive", &G::forEachAlive, {f});
    r.method("forEachDead", &G::forEachDead, {f});
    r.method("forEachExists", &G::forEachExists, {f});
    r.method("forEachOfType", &G::forEachOfTypeByName, {f});
    r.method("getFirstAvailable", &G::getFirstAvailableByName, {none, f});
    r.method("getFirstNull", &G::getFirstNull);
    r.method("getFirstExisting", &G::getFirstExisting);
    r.method("getFirstAlive", &G::getFirstAlive);
    r.method("getFirstDead", &G::getFirstDead);
    r.method("countLiving", &G::countLiving);
    r.method("countDead", &G::countDead);
    r.method("getRandom", &G::getRandom, {zero, zero});

    r.method("transformChildren", &G::transformChildrenByName);
    r.method("multiTransformChildren", &G::multiTransformChildrenByName);
    // The single transforms are registered as well, so that a script can pass them to
    // transformChildren or override what a member receives.
    r.method("xTransform", &G::xTransform);
    r.method("yTransform", &G::yTransform);
    r.method("angleTransform", &G::angleTransform);
    r.method("alphaTransform", &G::alphaTransform);
    r.method("directAlphaTransform", &G::directAlphaTransform);
    r.method("facingTransform", &G::facingTransform);
    r.method("flipXTransform", &G::flipXTransform);
    r.method("flipYTransform", &G::flipYTransform);
    r.method("gColorTransform", &G::gColorTransform);
    r.method("blendTransform", &G::blendTransform);
    r.method("visibleTransform", &G::visibleTransform);
    r.method("activeTransform", &G::activeTransform);
    r.method("aliveTransform", &G::aliveTransform);
    r.method("existsTransform", &G::existsTransform);
    r.method("cameraTransform", &G::cameraTransform);
    r.method("camerasTransform", &G::camerasTransform);
    r.method("immovableTransform", &G::immovableTransform);
    r.method("movesTransform", &G::movesTransform);
    r.method("solidTransform", &G::solidTransform);
    r.method("pixelPerfectTransform", &G::pixelPerfectTransform);
    r.method("offsetTransform", &G::offsetTransform);
    r.method("originTransform", &G::originTransform);
    r.method("scaleTransform", &G::scaleTransform);
    r.method("scrollFactorTransform", &G::scrollFactorTransform);
    r.method("clipRectTransform", &G::clipRectTransform);
    r.method("offsetCallback", &G::offsetCallback);
    r.method("originCallback", &G::originCallback);
    r.method("scaleCallback", &G::scaleCallback);
    r.method("scrollFactorCallback", &G::scrollFactorCallback);

    r.method("findMinX", &G::findMinX);
    r.method("findMaxX", &G::findMaxX);
    r.method("findMinY", &G::findMinY);
    r.method("findMaxY", &G::findMaxY);
    r.method("findMinXHelper", &G::findMinXHelper);
    r.method("findMaxXHelper", &G::findMaxXHelper);
    r.method("findMinYHelper", &G::findMinYHelper);
    r.method("findMaxYHelper", &G::findMaxYHelper);
    // All three constructor arguments may be left out, each counting as 0.
    r.constructor<double, double, int32_t>({zero, zero, zero});
}
