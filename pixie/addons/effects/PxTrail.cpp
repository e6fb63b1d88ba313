/*
 * Records what a target sprite looked like and replays the records on a group of copies. update
 * counts its calls and, once delay is reached, puts the target's current values at the front of
 * several parallel lists, then sets each copy from the entry with its own index. Copies do not
 * exist until a record reaches their index, and resetTrail takes them back to that state.
 * increaseLength adds copies and room for their records together.
 */
#include "pixie/addons/effects/PxTrail.h"

#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/util/PxDestroyUtil.h"

#include <algorithm>

PxTrail::PxTrail(const rt::Ref<PxSprite>& newTarget, const rt::Dynamic& graphic, int32_t length, int32_t newDelay,
                 double alpha, double diff)
    : PxSpriteGroup(0, 0, 0) {
    const bool hasOrigin = newTarget && newTarget->origin;
    // Taken once, at construction: a later change of the target's origin does not reach the
    // copies. Without a target or an origin it is 0, 0.
    _spriteOrigin = PxPoint::get(hasOrigin ? newTarget->origin->x() : 0, hasOrigin ? newTarget->origin->y() : 0);
    // increaseLength reads the target, the graphic, the alpha and the step, so all of them are
    // stored before it runs.
    target = newTarget;
    delay = newDelay;
    _graphic = graphic;
    _transp = alpha;
    _difference = diff;
    increaseLength(length);
    set_solid(false);
}

void PxTrail::reserveRecords() {
    // One spare slot: a record goes in front before the list is cut.
    const size_t n = static_cast<size_t>(_trailLength) + 1;
    // Only capacity changes, so records already made survive when the trail grows.
    _recentPositions.reserve(n);
    _recentAngles.reserve(n);
    _recentScales.reserve(n);
    _recentFrames.reserve(n);
    _recentFlipX.reserve(n);
    _recentFlipY.reserve(n);
    _recentAnimations.reserve(n);
}

void PxTrail::increaseLength(int32_t amount) {
    if (amount < 1) return;
    _trailLength += amount;
    reserveRecords();
    for (int32_t i = 0; i < amount; ++i) {
        auto copy = rt::make<PxSprite>(0, 0);
        if (_graphic.isNull()) copy->loadGraphicFromSprite(target);
        else copy->loadGraphic(_graphic);
        // There is no record for it yet; update switches it on once one reaches its index.
        copy->set_exists(false);
        copy->set_active(false);
        add(copy.get());
        copy->set_alpha(_transp);
        // _transp carries over between calls, so copies added later go on fading from where the
        // last ones stopped. With 0.4 and 0.05 the copies get 0.4, 0.35, 0.3 and so on; the eighth
        // is near 0.05, and the tenth would be at -0.05 and is killed.
        _transp -= _difference;
        copy->set_solid(get_solid());
        if (copy->alpha <= 0) copy->kill();
    }
}

void PxTrail::changeValuesEnabled(bool angle, bool x, bool y, bool scale) {
    rotationsEnabled = angle;
    xEnabled = x;
    yEnabled = y;
    scalesEnabled = scale;
}

void PxTrail::changeGraphic(const rt::Dynamic& image) {
    // A non-null image also ends the recording of frames, flips and animations, which update does
    // only while _graphic is null. Copies added later load the same image.
    _graphic = image;
    for (int32_t i = 0; i < _trailLength; ++i)
        if (PxSprite* copy = member(i)) copy->loadGraphic(image);
}

template <class T>
void PxTrail::cache(std::vector<T>& list, const T& value) {
    // The newest value takes index 0 and the older ones move back a place. At length 3, adding d
    // to c, b, a leaves d, c, b.
    list.insert(list.begin(), value);
    // Signed: a length a script set below 0 empties the list.
    if (static_cast<int64_t>(list.size()) > _trailLength)
        list.resize(static_cast<size_t>(std::max(_trailLength, 0)));
}

void PxTrail::cacheValue(const rt::Ref<rt::Array>& array, const rt::Dynamic& value) {
    // Changes the caller's array in place and cuts it to this trail's length; a null array is
    // ignored.
    if (array) cache(array->items, value);
}

void PxTrail::cachePoint(std::vector<PointRef>& list, double px, double py) {
    PointRef point;
    // Needs a trail length of at least 1, which update checks before it calls. At 0 an empty list
    // would count as full, and there would be no last point to take.
    if (list.size() >= static_cast<size_t>(_trailLength)) {
        point = std::move(list.back());
        list.pop_back();
    } else {
        point = PxPoint::get();
    }
    point->set(px, py);
    list.insert(list.begin(), std::move(point));
}

void PxTrail::clearRecords() {
    _recentPositions.clear();
    _recentAngles.clear();
    _recentScales.clear();
    _recentFrames.clear();
    _recentFlipX.clear();
    _recentFlipY.clear();
    _recentAnimations.clear();
}

// The copies stay in the group and come back one per recording as the positions fill again. The
// counter is left alone, so the rhythm of recording does not change.
void PxTrail::resetTrail() {
    clearRecords();
    eachMember(false, [](PxSprite* copy) { copy->set_exists(false); });
}

void PxTrail::update(double elapsed) {
    // Counts calls, not seconds: with a delay of 3 the third and sixth calls record. Without a
    // usable target the count keeps rising, so once it has reached the delay, the first update
    // with a target records at once.
    ++_counter;
    // A destroyed target has no points left to record.
    if (_counter >= delay && _trailLength >= 1 && target && target->offset && target->scale) {
        _counter = 0;
        PxSprite& t = *target;
        // The offset is taken off before storing: a target at x 100 with an offset of 4 is
        // recorded at 96.
        cachePoint(_recentPositions, t.x - t.offset->x(), t.y - t.offset->y());
        if (rotationsEnabled) cache(_recentAngles, t.angle);
        if (scalesEnabled) cachePoint(_recentScales, t.scale->x(), t.scale->y());
        const bool copyFrames = framesEnabled && _graphic.isNull();
        if (copyFrames) {
            // A target without a controller still records frame 0 and a null animation, which
            // keeps these four lists the same length.
            PxAnimationController* controller = t.animation.get();
            cache(_recentFrames, controller ? controller->frameIndex : 0);
            cache(_recentFlipX, bool(t.flipX));
            cache(_recentFlipY, bool(t.flipY));
            cache(_recentAnimations, controller ? controller->_curAnim : rt::Ref<PxAnimation>());
        }
        // A flag switched on after recording began leaves its list shorter
        // than the positions: angles, frames and flips past its end read as
        // 0, 0 and false, and a missing scale leaves the copy's scale as is.
        for (size_t i = 0; i < _recentPositions.size(); ++i) {
            PxSprite* copy = member(static_cast<int32_t>(i));
            if (!copy) continue;
            copy->set_x(_recentPositions[i]->x());
            copy->set_y(_recentPositions[i]->y());
            if (rotationsEnabled) {
                copy->set_angle(i < _recentAngles.size() ? _recentAngles[i] : 0);
                // Turning a copy about another point than the target's would shift it, so it gets
                // the origin kept from construction.
                copy->origin->set(_spriteOrigin->x(), _spriteOrigin->y());
            }
            if (scalesEnabled && i < _recentScales.size())
                copy->scale->set(_recentScales[i]->x(), _recentScales[i]->y());
            if (copyFrames) {
                // One size check serves frames, flips and animations, because the four are
                // recorded together. Recording one of them under a separate condition would need a
                // check of its own here.
                const bool recorded = i < _recentFrames.size();
                if (copy->animation) copy->animation->set_frameIndex(recorded ? _recentFrames[i] : 0);
                copy->set_flipX(recorded && _recentFlipX[i]);
                copy->set_flipY(recorded && _recentFlipY[i]);
                // The recorded clip belongs to the target: the copy only
                // shows it (its flips count when drawn). Stopping and
                // starting it here would pause or restart the target's own
                // animation.
                if (copy->animation) copy->animation->_curAnim = recorded ? _recentAnimations[i] : nullptr;
            }
            copy->set_exists(true);
        }
    }
    // Runs on every call, whether or not this one recorded.
    PxSpriteGroup::update(elapsed);
}

void PxTrail::destroy() {
    // The points are given back while the lists still hold them; clearRecords would only drop the
    // references.
    for (PointRef& p : _recentPositions) PxDestroyUtil::put(p);
    for (PointRef& p : _recentScales) PxDestroyUtil::put(p);
    clearRecords();
    _spriteOrigin = nullptr;
    target = nullptr;
    _graphic = rt::Dynamic();
    PxSpriteGroup::destroy();
}

PX_REGISTER(PxTrail, "pixie.addons.effects.PxTrail") {
    using T = PxTrail;
    r.field("target", &T::target);
    r.field("delay", &T::delay);
    r.field("xEnabled", &T::xEnabled);
    r.field("yEnabled", &T::yEnabled);
    r.field("rotationsEnabled", &T::rotationsEnabled);
    r.field("scalesEnabled", &T::scalesEnabled);
    r.field("framesEnabled", &T::framesEnabled);
    r.field("_counter", &T::_counter);
    r.field("_trailLength", &T::_trailLength);
    r.field("_graphic", &T::_graphic);
    r.field("_transp", &T::_transp);
    r.field("_difference", &T::_difference);
    r.field("_recentPositions", &T::_recentPositions);
    r.field("_recentAngles", &T::_recentAngles);
    r.field("_recentScales", &T::_recentScales);
    r.field("_recentFrames", &T::_recentFrames);
    r.field("_recentFlipX", &T::_recentFlipX);
    r.field("_recentFlipY", &T::_recentFlipY);
    r.field("_recentAnimations", &T::_recentAnimations);
    r.field("_spriteOrigin", &T::_spriteOrigin);
    r.method("increaseLength", &T::increaseLength);
    // Scripts may leave out the angle flag as well, which then counts as false; C++ callers have
    // to pass it.
    r.method("changeValuesEnabled", &T::changeValuesEnabled,
             {rt::Dynamic(false), rt::Dynamic(true), rt::Dynamic(true), rt::Dynamic(true)});
    r.method("changeGraphic", &T::changeGraphic);
    r.method("resetTrail", &T::resetTrail);
    r.method("cacheValue", &T::cacheValue);
    r.constructor<rt::Ref<PxSprite>, rt::Dynamic, int32_t, int32_t, double, double>(
        {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(10), rt::Dynamic(3), rt::Dynamic(0.4), rt::Dynamic(0.05)});
}
