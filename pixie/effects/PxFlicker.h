#pragma once
// Makes an object blink: its visibility toggles every `interval` seconds for
// `duration` seconds, then it is left visible or not as asked and the
// completion callback runs. One flicker at most runs per object; flickers
// come from a pool and go back to it when they end or are stopped.
//
// The timer lives in the global timer manager, which forgets its timers at
// a state switch: a flicker running then never ends, and its object stays
// bound (isFlickering true) until stopFlickering or a forced restart. The
// bindings hold their objects, so a later object can never take the address
// of a bound one and be mistaken for it.
//
// A duration shorter than the interval gives an endless flicker. A callback
// may stop or restart the flicker it is called for; the run it was called
// for then ends there.
#include "pixie/util/IPxDestroyable.h"
#include "pixie/util/PxPool.h"
#include "runtime/Callback.h"
#include "runtime/Reflect.h"

#include <cstdint>

class PxObject;
class PxTimer;

class PxFlicker : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxFlicker, rt::Object)
public:
    using FlickerCallback = rt::Callback<void(PxFlicker*)>;

    PxFlicker();
    ~PxFlicker() override;

    static rt::Ref<PxPool<PxFlicker>>& _pool();
    // Object (by identity) to the flicker that runs on it.
    static rt::Ref<rt::Map>& _boundObjects();

    // Without forceRestart a running flicker is returned untouched. An
    // interval of 0 or less is the current frame's time. Null for no object.
    static rt::Ref<PxFlicker> flicker(const rt::Ref<PxObject>& object, double duration = 1, double interval = 0.04,
                                      bool endVisibility = true, bool forceRestart = true,
                                      FlickerCallback completionCallback = nullptr,
                                      FlickerCallback progressCallback = nullptr);
    static bool isFlickering(const rt::Ref<PxObject>& object);
    static void stopFlickering(const rt::Ref<PxObject>& object);

    rt::Ref<PxObject> object;
    bool endVisibility = true;
    rt::Ref<PxTimer> timer;
    FlickerCallback completionCallback;
    FlickerCallback progressCallback;
    double duration = 0;
    double interval = 0;

    void start(const rt::Ref<PxObject>& object, double duration, double interval, bool endVisibility,
               FlickerCallback completionCallback, FlickerCallback progressCallback);
    // Leaves the object visible, whatever endVisibility says.
    void stop();
    void release();
    void destroy() override;
    void flickerProgress(PxTimer* timer);

private:
    // Bumped by every start and release, so a callback that stopped or
    // restarted this flicker ends the run that called it.
    uint32_t _run = 0;
};

PX_POOL_DECLARE(PxFlicker)
