#pragma once
// Holds the running tweens, advances every active one once per frame and then
// finishes those that reached their end. The engine's global manager is a
// frame-loop plugin (after the timers) and clears itself when a state switch
// begins, so no tween outlives the state that made it.
//
// Callbacks run inside update and may add, cancel or remove tweens: the walk
// re-reads the list's length every step, removal moves the last tween into
// the freed place, and tweens that finished are finished after the walk even
// when a callback removed them meanwhile.
#include "pixie/PxBasic.h"
#include "pixie/util/PxArrayUtil.h"
#include "runtime/Callback.h"

#include <optional>
#include <string>
#include <vector>

class PxSprite;
class PxTween;
class VarTween;
class NumTween;
class ColorTween;
class AngleTween;
class ShakeTween;
class PxObject;
class PxBasePoint;
class LinearMotion;
class QuadMotion;
class CubicMotion;
class CircularMotion;
class LinearPath;
class QuadPath;

class PxTweenManager : public PxBasic {
    PX_CLASS(PxTweenManager, PxBasic)
public:
    using TweenFunction = rt::Callback<void(PxTween*)>;

    PxTweenManager();
    ~PxTweenManager() override;

    rt::Ref<PxArray<PxTween>> _tweens;

    // Appends the tween (a null one is ignored) and, with start, starts it.
    // The tween's own manager field is left as it is.
    template <class T>
    T* add(T* tween, bool start = false) {
        addTween(tween, start);
        return tween;
    }
    PxTween* addTween(PxTween* tween, std::optional<bool> start = false);
    // Deactivates the tween, destroys it when asked (null means yes) and
    // takes it out of the list. The result keeps the tween alive for the
    // caller, as the list may have held the last handle.
    rt::Ref<PxTween> remove(PxTween* tween, std::optional<bool> destroy = true);

    void update(double elapsed) override;
    // Deactivates and destroys every tween without callbacks, then empties.
    void clear();
    // Moves every active tween that neither loops nor ping-pongs past its
    // end; completion callbacks follow at the next update.
    void completeAll();
    void forEach(TweenFunction function);

    // A null duration means one second.
    rt::Ref<VarTween> tween(const rt::Dynamic& object, const rt::Dynamic& values, std::optional<double> duration = 1.0,
                            const rt::Dynamic& options = {});
    rt::Ref<NumTween> num(double fromValue, double toValue, std::optional<double> duration = 1.0,
                          const rt::Dynamic& options = {}, rt::Callback<void(double)> tweenFunction = nullptr);
    rt::Ref<ColorTween> color(PxSprite* sprite, std::optional<double> duration = 1.0,
                              uint32_t fromColor = 0, uint32_t toColor = 0, const rt::Dynamic& options = {});
    rt::Ref<AngleTween> angle(PxSprite* sprite, double fromAngle, double toAngle, std::optional<double> duration = 1.0,
                              const rt::Dynamic& options = {});
    // Null intensity and axes mean 0.05 and both axes.
    rt::Ref<ShakeTween> shake(PxSprite* sprite, std::optional<double> intensity = 0.05,
                              std::optional<double> duration = 1.0, std::optional<int32_t> axes = 0x11,
                              const rt::Dynamic& options = {});
    // Motions: a null duration-or-speed means 1, a null use-duration flag
    // means a duration.
    rt::Ref<LinearMotion> linearMotion(PxObject* object, double fromX, double fromY, double toX, double toY,
                                       std::optional<double> durationOrSpeed = 1.0,
                                       std::optional<bool> useDuration = true, const rt::Dynamic& options = {});
    rt::Ref<QuadMotion> quadMotion(PxObject* object, double fromX, double fromY, double controlX, double controlY,
                                   double toX, double toY, std::optional<double> durationOrSpeed = 1.0,
                                   std::optional<bool> useDuration = true, const rt::Dynamic& options = {});
    rt::Ref<CubicMotion> cubicMotion(PxObject* object, double fromX, double fromY, double aX, double aY, double bX,
                                     double bY, double toX, double toY, std::optional<double> duration = 1.0,
                                     const rt::Dynamic& options = {});
    rt::Ref<CircularMotion> circularMotion(PxObject* object, double centerX, double centerY, double radius,
                                           double angle, bool clockwise, std::optional<double> durationOrSpeed = 1.0,
                                           std::optional<bool> useDuration = true, const rt::Dynamic& options = {});
    // The points are read (weak ones given back), not kept; null adds none.
    rt::Ref<LinearPath> linearPath(PxObject* object, const rt::Ref<PxArray<PxBasePoint>>& points,
                                   std::optional<double> durationOrSpeed = 1.0, std::optional<bool> useDuration = true,
                                   const rt::Dynamic& options = {});
    rt::Ref<QuadPath> quadPath(PxObject* object, const rt::Ref<PxArray<PxBasePoint>>& points,
                               std::optional<double> durationOrSpeed = 1.0, std::optional<bool> useDuration = true,
                               const rt::Dynamic& options = {});

    // fieldPaths: dotted paths ("scale.x") of the object's fields, or null
    // (or empty) for every tween of the object. A null object throws.
    void cancelTweensOf(const rt::Dynamic& object, const rt::Ref<rt::Array>& fieldPaths = nullptr);
    void completeTweensOf(const rt::Dynamic& object, const rt::Ref<rt::Array>& fieldPaths = nullptr);
    void forEachTweensOf(const rt::Dynamic& object, const rt::Ref<rt::Array>& fieldPaths, TweenFunction function);

    void destroy() override;

    int32_t count() const { return _tweens->length(); }
    rt::Ref<PxArray<PxTween>> get__tweens() const { return _tweens; }

private:
    // What completeAll and completeTweensOf do to one tween.
    static void completeTween(PxTween* tween);
    // Takes the tweens out of the list during a walk: held until the
    // outermost walk ends, so the walk need not hold each tween it visits.
    void leaveDuringWalk(rt::Ref<PxTween> tween);

    // Update walks in progress, and the tweens taken out of the list
    // meanwhile (see leaveDuringWalk).
    int32_t walking_ = 0;
    std::vector<rt::Ref<PxTween>> leftDuringWalk_;
    // Storage for update's list of finished tweens, kept between frames.
    std::vector<rt::Ref<PxTween>> finishedScratch_;
};
