#include "pixie/tweens/PxTweenManager.h"

#include "pixie/PxG.h"
#include "pixie/math/PxMath.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/PxSprite.h"
#include "pixie/math/PxPoint.h"
#include "pixie/tweens/misc/AngleTween.h"
#include "pixie/tweens/misc/ColorTween.h"
#include "pixie/tweens/misc/ShakeTween.h"
#include "pixie/tweens/motion/CircularMotion.h"
#include "pixie/tweens/motion/CubicMotion.h"
#include "pixie/tweens/motion/LinearMotion.h"
#include "pixie/tweens/motion/LinearPath.h"
#include "pixie/tweens/motion/QuadMotion.h"
#include "pixie/tweens/motion/QuadPath.h"
#include "pixie/util/PxAxes.h"
#include "pixie/tweens/misc/NumTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "runtime/Error.h"

#include <cstdint>
#include <utility>
#include <vector>

PxTweenManager::PxTweenManager() : _tweens(rt::make<PxArray<PxTween>>()) {
    set_visible(false);
    // The signal holds this manager through the bound method; the manager
    // keeps no handle on its own listener, so no cycle forms.
    if (PxG::signals) PxG::signals->preStateSwitch->add(rt::bindMethod(this, &PxTweenManager::clear));
}

PxTweenManager::~PxTweenManager() = default;

PxTween* PxTweenManager::addTween(PxTween* tween, std::optional<bool> start) {
    if (!tween) return nullptr;
    auto& items = _tweens->items;
    const size_t slot = tween->_listSlot;
    const bool listed = slot < items.size() && items[slot].get() == tween;
    tween->_listSlot = listed ? PxTween::kNoSlot : items.size();
    _tweens->push(tween);
    if (start.value_or(false)) tween->start();
    return tween;
}

rt::Ref<PxTween> PxTweenManager::remove(PxTween* tween, std::optional<bool> destroy) {
    rt::Ref<PxTween> keep(tween);
    if (!tween) return keep;
    tween->set_active(false);
    if (destroy.value_or(true)) tween->destroy();
    if (walking_ > 0) leaveDuringWalk(keep);
    // The first entry of the tween, as a search finds it; the last one
    // takes its place. A dense song keeps thousands of tweens listed and
    // ends several each frame.
    auto& items = _tweens->items;
    const size_t slot = tween->_listSlot;
    if (slot < items.size() && items[slot].get() == tween) {
        if (slot + 1 < items.size()) {
            items[slot] = std::move(items.back());
            if (items[slot]->_listSlot != PxTween::kNoSlot) items[slot]->_listSlot = slot;
        }
        items.pop_back();
    } else {
        PxArrayUtil::fastSplice(items, tween);
    }
    return keep;
}

void PxTweenManager::leaveDuringWalk(rt::Ref<PxTween> tween) { leftDuringWalk_.push_back(std::move(tween)); }

namespace {
constexpr size_t kTweenAhead = 6;

[[gnu::always_inline]] inline void prefetchTween(const PxTween* tween) noexcept {
    // The walk and a frame's step read the tween's first fields (see the
    // member order in PxTween.h): their lines, not the whole object.
    // Addresses as integers: the hint may reach past a small tween's end.
    const auto base = reinterpret_cast<uintptr_t>(tween);
    const auto last = reinterpret_cast<uintptr_t>(&tween->onUpdate) + sizeof(tween->onUpdate) - 1;
    __builtin_prefetch(reinterpret_cast<const void*>(base));
    __builtin_prefetch(reinterpret_cast<const void*>(base + 64));
    __builtin_prefetch(reinterpret_cast<const void*>(last));
    // A property tween (aligned to a line) keeps its fields' writers on its
    // fourth and fifth lines; for other tweens these are idle hints.
    __builtin_prefetch(reinterpret_cast<const void*>(base + 192));
    __builtin_prefetch(reinterpret_cast<const void*>(base + 256));
}
} // namespace

void PxTweenManager::update(double elapsed) {
    rt::Ref<PxArray<PxTween>> list = _tweens; // in case a callback replaces it by name
    auto& tweens = list->items;
    if (tweens.empty()) return;
    // The walk keeps what is taken out during it in this manager, which a
    // callback may let go of: held until the walk is over.
    const rt::Ref<PxTweenManager> self(refCount() > 0 ? this : nullptr);
    // The list of the frame's finished tweens keeps its storage from frame
    // to frame; a walk started from a callback takes a list of its own.
    std::vector<rt::Ref<PxTween>> finished = std::exchange(finishedScratch_, {});
    {
        // The list is changed only by remove and clear, which hand what they
        // take out to this walk to hold: a tween a callback removes outlives
        // its own update without the walk holding each tween.
        struct Walk {
            PxTweenManager& m;
            explicit Walk(PxTweenManager& manager) : m(manager) { ++m.walking_; }
            ~Walk() {
                if (--m.walking_ == 0 && !m.leftDuringWalk_.empty()) [[unlikely]]
                    std::vector<rt::Ref<PxTween>>(std::exchange(m.leftDuringWalk_, {}));
            }
        } walk(*this);
        for (size_t i = 0; i < tweens.size(); ++i) {
            // Tweens are separate heap objects, each a trip to memory in a
            // long list: ask for the one a few places ahead while this one
            // runs. (A hint only; the length is re-read, as callbacks may
            // change it.)
            if (i + kTweenAhead < tweens.size()) prefetchTween(tweens[i + kTweenAhead].get());
            PxTween* tween = tweens[i].get();
            if (!tween->active) continue;
            tween->update(elapsed);
            if (tween->finished) finished.emplace_back(tween);
        }
    }
    for (const rt::Ref<PxTween>& tween : finished) tween->finish();
    finished.clear();
    if (finished.capacity() > finishedScratch_.capacity()) finishedScratch_ = std::move(finished);
}

void PxTweenManager::clear() {
    // Take the list first, so a destroy that reaches back into the manager
    // sees it empty.
    std::vector<rt::Ref<PxTween>> tweens = std::exchange(_tweens->items, {});
    for (const rt::Ref<PxTween>& tween : tweens) {
        tween->set_active(false);
        tween->destroy();
    }
    if (walking_ > 0)
        for (rt::Ref<PxTween>& tween : tweens) leaveDuringWalk(std::move(tween));
}

void PxTweenManager::completeTween(PxTween* tween) {
    const int32_t kind = tween->type;
    if ((kind & PxTween::LOOPING) == 0 && (kind & PxTween::PINGPONG) == 0 && tween->active)
        tween->update(PxMath::MAX_VALUE_FLOAT);
}

void PxTweenManager::completeAll() { forEach(&completeTween); }

void PxTweenManager::forEach(TweenFunction function) {
    rt::Ref<PxArray<PxTween>> list = _tweens;
    auto& tweens = list->items;
    for (size_t i = 0; i < tweens.size(); ++i) {
        rt::Ref<PxTween> tween = tweens[i];
        function(tween.get());
    }
}

// --- making tweens ------------------------------------------------------------

rt::Ref<VarTween> PxTweenManager::tween(const rt::Dynamic& object, const rt::Dynamic& values,
                                        std::optional<double> duration, const rt::Dynamic& options) {
    auto t = rt::make<VarTween>(options, this);
    t->tween(object, values, duration.value_or(1));
    add(t.get());
    return t;
}

rt::Ref<NumTween> PxTweenManager::num(double fromValue, double toValue, std::optional<double> duration,
                                      const rt::Dynamic& options, rt::Callback<void(double)> tweenFunction) {
    auto t = rt::make<NumTween>(options, this);
    t->tween(fromValue, toValue, duration.value_or(1), std::move(tweenFunction));
    add(t.get());
    return t;
}

rt::Ref<ColorTween> PxTweenManager::color(PxSprite* sprite, std::optional<double> duration,
                                          uint32_t fromColor, uint32_t toColor, const rt::Dynamic& options) {
    auto t = rt::make<ColorTween>(options, this);
    t->tween(duration.value_or(1), fromColor, toColor, sprite);
    add(t.get());
    return t;
}

rt::Ref<AngleTween> PxTweenManager::angle(PxSprite* sprite, double fromAngle, double toAngle,
                                          std::optional<double> duration, const rt::Dynamic& options) {
    auto t = rt::make<AngleTween>(options, this);
    t->tween(fromAngle, toAngle, duration.value_or(1), sprite);
    add(t.get());
    return t;
}

rt::Ref<ShakeTween> PxTweenManager::shake(PxSprite* sprite, std::optional<double> intensity,
                                          std::optional<double> duration, std::optional<int32_t> axes,
                                          const rt::Dynamic& options) {
    auto t = rt::make<ShakeTween>(options, this);
    t->tween(sprite, intensity.value_or(0.05), duration.value_or(1), axes.value_or(PxAxes::XY));
    add(t.get());
    return t;
}

rt::Ref<LinearMotion> PxTweenManager::linearMotion(PxObject* object, double fromX, double fromY, double toX,
                                                   double toY, std::optional<double> durationOrSpeed,
                                                   std::optional<bool> useDuration, const rt::Dynamic& options) {
    auto t = rt::make<LinearMotion>(options, this);
    t->setObject(object);
    t->setMotion(fromX, fromY, toX, toY, durationOrSpeed.value_or(1), useDuration.value_or(true));
    add(t.get());
    return t;
}

rt::Ref<QuadMotion> PxTweenManager::quadMotion(PxObject* object, double fromX, double fromY, double controlX,
                                               double controlY, double toX, double toY,
                                               std::optional<double> durationOrSpeed, std::optional<bool> useDuration,
                                               const rt::Dynamic& options) {
    auto t = rt::make<QuadMotion>(options, this);
    t->setObject(object);
    t->setMotion(fromX, fromY, controlX, controlY, toX, toY, durationOrSpeed.value_or(1), useDuration.value_or(true));
    add(t.get());
    return t;
}

rt::Ref<CubicMotion> PxTweenManager::cubicMotion(PxObject* object, double fromX, double fromY, double aX, double aY,
                                                 double bX, double bY, double toX, double toY,
                                                 std::optional<double> duration, const rt::Dynamic& options) {
    auto t = rt::make<CubicMotion>(options, this);
    t->setObject(object);
    t->setMotion(fromX, fromY, aX, aY, bX, bY, toX, toY, duration.value_or(1));
    add(t.get());
    return t;
}

rt::Ref<CircularMotion> PxTweenManager::circularMotion(PxObject* object, double centerX, double centerY,
                                                       double radius, double angle, bool clockwise,
                                                       std::optional<double> durationOrSpeed,
                                                       std::optional<bool> useDuration, const rt::Dynamic& options) {
    auto t = rt::make<CircularMotion>(options, this);
    t->setObject(object);
    t->setMotion(centerX, centerY, radius, angle, clockwise, durationOrSpeed.value_or(1), useDuration.value_or(true));
    add(t.get());
    return t;
}

namespace {
// The path points of a creator, read in order; weak ones go back.
template <class Path>
void addPathPoints(Path& path, const rt::Ref<PxArray<PxBasePoint>>& points) {
    if (!points) return;
    for (const rt::Ref<PxBasePoint>& p : points->items) {
        if (!p) throw rt::Error("A path point must not be null.");
        path.addPoint(p->x(), p->y());
        p->putWeak();
    }
}

template <class Path>
rt::Ref<Path> makePath(PxTweenManager& manager, PxObject* object, const rt::Ref<PxArray<PxBasePoint>>& points,
                       std::optional<double> durationOrSpeed, std::optional<bool> useDuration,
                       const rt::Dynamic& options) {
    auto t = rt::make<Path>(options, &manager);
    addPathPoints(*t, points);
    t->setObject(object);
    t->setMotion(durationOrSpeed.value_or(1), useDuration.value_or(true));
    manager.add(t.get());
    return t;
}
} // namespace

rt::Ref<LinearPath> PxTweenManager::linearPath(PxObject* object, const rt::Ref<PxArray<PxBasePoint>>& points,
                                               std::optional<double> durationOrSpeed, std::optional<bool> useDuration,
                                               const rt::Dynamic& options) {
    return makePath<LinearPath>(*this, object, points, durationOrSpeed, useDuration, options);
}

rt::Ref<QuadPath> PxTweenManager::quadPath(PxObject* object, const rt::Ref<PxArray<PxBasePoint>>& points,
                                           std::optional<double> durationOrSpeed, std::optional<bool> useDuration,
                                           const rt::Dynamic& options) {
    return makePath<QuadPath>(*this, object, points, durationOrSpeed, useDuration, options);
}

// --- tweens of an object ----------------------------------------------------------

void PxTweenManager::forEachTweensOf(const rt::Dynamic& object, const rt::Ref<rt::Array>& fieldPaths,
                                     TweenFunction function) {
    if (object.isNull()) throw rt::Error("Cannot cancel tween variables of an object that is null.");
    // Without paths the object itself is the one target, with any field.
    std::vector<std::pair<rt::Dynamic, std::optional<std::string>>> targets;
    if (!fieldPaths || fieldPaths->items.empty()) targets.emplace_back(object, std::nullopt);
    else {
        for (const rt::Dynamic& pathValue : fieldPaths->items) {
            const std::string text = rt::fromDynamic<std::string>(pathValue);
            PxTweenPath path = pxTweenResolvePath(object, text);
            if (path.resolved) targets.emplace_back(std::move(path.target), std::string(path.field));
        }
    }
    rt::Ref<PxArray<PxTween>> list = _tweens;
    auto& tweens = list->items;
    // Backwards, so that a tween the function removes takes the former last
    // one into a place already passed.
    for (size_t i = tweens.size(); i-- > 0;) {
        if (i >= tweens.size()) continue; // the function removed several
        rt::Ref<PxTween> tween = tweens[i];
        for (const auto& [target, field] : targets) {
            if (tween->isTweenOf(target, field)) {
                function(tween.get());
                break;
            }
        }
    }
}

void PxTweenManager::cancelTweensOf(const rt::Dynamic& object, const rt::Ref<rt::Array>& fieldPaths) {
    forEachTweensOf(object, fieldPaths, [](PxTween* tween) { tween->cancel(); });
}

void PxTweenManager::completeTweensOf(const rt::Dynamic& object, const rt::Ref<rt::Array>& fieldPaths) {
    forEachTweensOf(object, fieldPaths, [](PxTween* tween) { completeTween(tween); });
}

void PxTweenManager::destroy() {
    PxBasic::destroy();
    if (PxG::signals) PxG::signals->preStateSwitch->remove(rt::bindMethod(this, &PxTweenManager::clear));
}

PX_REGISTER(PxTweenManager, "pixie.tweens.PxTweenManager") {
    using M = PxTweenManager;
    // Read-only by name: the manager's walks rely on the list it made.
    r.property("_tweens", &M::get__tweens);
    r.method("add", &M::addTween, {rt::Dynamic(false)});
    // The typed forms of add, one per kind of tween.
    r.method("add_pixie_tweens_PxTween", &M::addTween, {rt::Dynamic(false)});
    r.method("add_pixie_tweens_misc_VarTween", &M::addTween, {rt::Dynamic(false)});
    r.method("add_pixie_tweens_misc_NumTween", &M::addTween, {rt::Dynamic(false)});
    r.method("add_pixie_tweens_misc_ColorTween", &M::addTween, {rt::Dynamic(false)});
    r.method("add_pixie_tweens_misc_AngleTween", &M::addTween, {rt::Dynamic(false)});
    r.method("add_pixie_tweens_misc_ShakeTween", &M::addTween, {rt::Dynamic(false)});
    r.method("add_pixie_tweens_motion_LinearMotion", &M::addTween, {rt::Dynamic(false)});
    r.method("add_pixie_tweens_motion_QuadMotion", &M::addTween, {rt::Dynamic(false)});
    r.method("add_pixie_tweens_motion_CubicMotion", &M::addTween, {rt::Dynamic(false)});
    r.method("add_pixie_tweens_motion_CircularMotion", &M::addTween, {rt::Dynamic(false)});
    r.method("add_pixie_tweens_motion_LinearPath", &M::addTween, {rt::Dynamic(false)});
    r.method("add_pixie_tweens_motion_QuadPath", &M::addTween, {rt::Dynamic(false)});
    r.method("remove", &M::remove, {rt::Dynamic(true)});
    r.method("clear", &M::clear);
    r.method("completeAll", &M::completeAll);
    r.method("forEach", &M::forEach);
    r.method("tween", &M::tween, {rt::Dynamic(1.0), rt::Dynamic()});
    r.method("num", &M::num, {rt::Dynamic(1.0), rt::Dynamic(), rt::Dynamic()});
    r.method("color", &M::color, {rt::Dynamic(1.0), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic()});
    r.method("angle", &M::angle, {rt::Dynamic(1.0), rt::Dynamic()});
    r.method("shake", &M::shake, {rt::Dynamic(0.05), rt::Dynamic(1.0), rt::Dynamic(PxAxes::XY), rt::Dynamic()});
    r.method("linearMotion", &M::linearMotion, {rt::Dynamic(1.0), rt::Dynamic(true), rt::Dynamic()});
    r.method("quadMotion", &M::quadMotion, {rt::Dynamic(1.0), rt::Dynamic(true), rt::Dynamic()});
    r.method("cubicMotion", &M::cubicMotion, {rt::Dynamic(1.0), rt::Dynamic()});
    r.method("circularMotion", &M::circularMotion, {rt::Dynamic(1.0), rt::Dynamic(true), rt::Dynamic()});
    r.method("linearPath", &M::linearPath, {rt::Dynamic(1.0), rt::Dynamic(true), rt::Dynamic()});
    r.method("quadPath", &M::quadPath, {rt::Dynamic(1.0), rt::Dynamic(true), rt::Dynamic()});
    r.method("cancelTweensOf", &M::cancelTweensOf, {rt::Dynamic()});
    r.method("completeTweensOf", &M::completeTweensOf, {rt::Dynamic()});
    r.method("forEachTweensOf", &M::forEachTweensOf);
}
