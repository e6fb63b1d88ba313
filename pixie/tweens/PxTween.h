#pragma once
// The base of every tween: its clock, start and loop delays, eased progress
// (`scale`, 0 to 1, inverted while running backward), its type, its three
// callbacks and its chain of follow-up tweens. Subclasses read `scale` in
// their update and apply it to their target.
//
// Tweens live in their manager's list from creation until they end. A
// one-shot tween is removed and destroyed after its onComplete; every tween
// still listed is destroyed without callbacks when a state switch begins.
// destroy() only drops references: game code keeps ended tweens in fields
// and cancels them again, which stays harmless.
//
// Options records are dynamic objects read by field name: type, ease,
// onStart, onUpdate, onComplete, startDelay, loopDelay, all optional.
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/util/IPxDestroyable.h"
#include "pixie/util/PxArrayUtil.h"
#include "runtime/Callback.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

class PxTween : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxTween, rt::Object)
public:
    using TweenCallback = rt::Callback<void(PxTween*)>;
    using EaseFunction = rt::Callback<double(double)>;
    using TweenList = PxArray<PxTween>;

    static constexpr int32_t PERSIST = 1;
    static constexpr int32_t LOOPING = 2;
    static constexpr int32_t PINGPONG = 4;
    static constexpr int32_t ONESHOT = 8;
    static constexpr int32_t BACKWARD = 16;

    // The engine's manager, made by the plugin front end.
    static rt::Ref<PxTweenManager> globalManager;

    // A null manager means the global one.
    explicit PxTween(const rt::Dynamic& options = {}, PxTweenManager* manager = nullptr);
    ~PxTween() override;

    // Entry points on the global manager; a null duration means one second.
    static rt::Ref<VarTween> tween(const rt::Dynamic& object, const rt::Dynamic& values,
                                   std::optional<double> duration = 1.0, const rt::Dynamic& options = {});
    static rt::Ref<NumTween> num(double fromValue, double toValue, std::optional<double> duration = 1.0,
                                 const rt::Dynamic& options = {}, rt::Callback<void(double)> tweenFunction = nullptr);
    static rt::Ref<ColorTween> color(PxSprite* sprite, std::optional<double> duration = 1.0,
                                     uint32_t fromColor = 0, uint32_t toColor = 0, const rt::Dynamic& options = {});
    static rt::Ref<AngleTween> angle(PxSprite* sprite, double fromAngle, double toAngle,
                                     std::optional<double> duration = 1.0, const rt::Dynamic& options = {});
    static rt::Ref<ShakeTween> shake(PxSprite* sprite, std::optional<double> intensity = 0.05,
                                     std::optional<double> duration = 1.0, std::optional<int32_t> axes = 0x11,
                                     const rt::Dynamic& options = {});
    static rt::Ref<LinearMotion> linearMotion(PxObject* object, double fromX, double fromY, double toX, double toY,
                                              std::optional<double> durationOrSpeed = 1.0,
                                              std::optional<bool> useDuration = true, const rt::Dynamic& options = {});
    static rt::Ref<QuadMotion> quadMotion(PxObject* object, double fromX, double fromY, double controlX,
                                          double controlY, double toX, double toY,
                                          std::optional<double> durationOrSpeed = 1.0,
                                          std::optional<bool> useDuration = true, const rt::Dynamic& options = {});
    static rt::Ref<CubicMotion> cubicMotion(PxObject* object, double fromX, double fromY, double aX, double aY,
                                            double bX, double bY, double toX, double toY,
                                            std::optional<double> duration = 1.0, const rt::Dynamic& options = {});
    static rt::Ref<CircularMotion> circularMotion(PxObject* object, double centerX, double centerY, double radius,
                                                  double angle, bool clockwise,
                                                  std::optional<double> durationOrSpeed = 1.0,
                                                  std::optional<bool> useDuration = true,
                                                  const rt::Dynamic& options = {});
    static rt::Ref<LinearPath> linearPath(PxObject* object, const rt::Ref<PxArray<PxBasePoint>>& points,
                                          std::optional<double> durationOrSpeed = 1.0,
                                          std::optional<bool> useDuration = true, const rt::Dynamic& options = {});
    static rt::Ref<QuadPath> quadPath(PxObject* object, const rt::Ref<PxArray<PxBasePoint>>& points,
                                      std::optional<double> durationOrSpeed = 1.0,
                                      std::optional<bool> useDuration = true, const rt::Dynamic& options = {});
    static void cancelTweensOf(const rt::Dynamic& object, const rt::Ref<rt::Array>& fieldPaths = nullptr);
    static void completeTweensOf(const rt::Dynamic& object, const rt::Ref<rt::Array>& fieldPaths = nullptr);

    // What the manager's walk and every frame's step read come first, so
    // that they share the object's first cache lines; the rest after.
    bool active = false;
    bool finished = false;
    bool backward = false;
    bool _running = false;
    int32_t executions = 0;
    double _secondsSinceStart = 0;
    double startDelay = 0;
    double loopDelay = 0;
    double duration = 0;
    double scale = 0;
    EaseFunction ease;
    TweenCallback onUpdate;

    // Non-owning: the manager holds its tweens, not the reverse.
    rt::Weak<PxTweenManager> manager;
    TweenCallback onStart;
    TweenCallback onComplete;
    int32_t type = ONESHOT;
    bool _waitingForRestart = false;
    double _delayToUse = 0;
    rt::Ref<TweenList> _chainedTweens;
    rt::Ref<PxTween> _nextTweenInChain;
    // Where the tween last stood in its manager's list, so that taking it
    // out need not search a long list; checked before use. kNoSlot once it
    // has been listed twice: then only a search finds the right entry.
    static constexpr size_t kNoSlot = static_cast<size_t>(-1);
    size_t _listSlot = kNoSlot;

    void destroy() override;
    virtual void update(double elapsed);
    virtual PxTween* start();
    virtual void onEnd();
    // Whether this tween acts on the object (and on its field, when given).
    virtual bool isTweenOf(const rt::Dynamic& object, const std::optional<std::string>& field);

    void finish();
    void cancel();
    void cancelChain();
    void restart();
    PxTween* then(PxTween* tween);
    PxTween* wait(double delay);
    PxTween* setDelays(std::optional<double> startDelay, std::optional<double> loopDelay);

    bool set_active(bool value);
    int32_t set_type(int32_t value);
    double set_startDelay(double value);
    double set_loopDelay(std::optional<double> value);
    double get_percent() const;
    double set_percent(double value);
    rt::Ref<PxTweenManager> get_manager() const { return manager.lock(); }
    rt::Ref<PxTweenManager> set_manager(const rt::Ref<PxTweenManager>& value);

    // The record to read: a new one for null, and `type` written into one
    // that has none (the caller's record changes).
    rt::Dynamic resolveTweenOptions(const rt::Dynamic& options);
    void setVarsOnEnd();
    PxTween* addChainedTween(PxTween* tween);
    void processTweenChain();
    void doNextTween(PxTween* tween);
    void setChain(const rt::Ref<TweenList>& chain);

protected:
    // The delay of the run in progress: the start delay on the first run.
    double currentDelay() const { return executions > 0 ? loopDelay : startDelay; }
    // update()'s clock and scale, for subclasses that apply the scale in the
    // same call: inline, as it runs for every tween in every frame.
    [[gnu::always_inline]] void step(double elapsed) {
        _secondsSinceStart += elapsed;
        const double delay = currentDelay();
        if (_secondsSinceStart < delay) return;

        // Past the delay here (or NaN, which reads as 0 as fmax has it); the
        // comparison saves the library call in every tween's every frame.
        const double run = _secondsSinceStart - delay;
        scale = (run > 0 ? run : 0) / duration;
        if (ease) {
            // An ease is nearly always a plain function: called straight.
            if (auto plain = ease.plain()) [[likely]]
                scale = plain(scale);
            else
                scale = ease(scale);
        }
        if (backward) scale = 1 - scale;
        if (_secondsSinceStart > delay && !_running) [[unlikely]]
            started();
        if (_secondsSinceStart >= delay + duration) {
            scale = backward ? 0 : 1;
            finished = true;
        } else if (onUpdate) {
            updated();
        }
    }
    // The first update past the delay, and onUpdate's call: out of line,
    // as most frames of most tweens run neither.
    void started();
    void updated();
    // isTweenOf for a tween that moves one named field of one target.
    static bool isFieldOf(const rt::Object* target, const rt::Dynamic& object, const std::optional<std::string>& field,
                          std::string_view name) {
        return target && object.asObject() == target && (!field || *field == name);
    }
};

// Fields of dynamic values as numbers, as tweens read them: Int and Float
// by value, Bool as 0 or 1, null as `null`, anything else not a number.
// Read per field per frame, so it is inline.
inline double pxTweenNumber(const rt::Dynamic& value, double null) {
    if (value.isNumber()) return value.asFloat();
    if (value.isBool()) return value.asBool() ? 1 : 0;
    if (value.isNull()) return null;
    return std::numeric_limits<double>::quiet_NaN();
}
// What a dotted path may pass through: an object, a string, a list or a class.
bool pxTweenIsObject(const rt::Dynamic& value);
// A dotted path ("scale.x") walked from an object through its leading pieces
// (getters run): the object holding the last piece, and that piece. The walk
// stops at the first piece that reads as no object; `broken` then names it.
// The views point into the path.
struct PxTweenPath {
    rt::Dynamic target;
    std::string_view field;
    std::string_view broken;
    bool resolved = true;
};
PxTweenPath pxTweenResolvePath(const rt::Dynamic& object, std::string_view path);
