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

class PxSprite;
class PxTween;
class VarTween;
class NumTween;
class ColorTween;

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
};
