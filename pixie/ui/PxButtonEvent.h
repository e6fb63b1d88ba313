#pragma once
// One event of a button (up, down, over, out): a callback and an optional
// sound, owned by the event. Firing runs the callback first, then plays the
// sound from its start.
#include "pixie/util/IPxDestroyable.h"
#include "runtime/Callback.h"
#include "runtime/Reflect.h"

#include "pixie/system/PxSound.h"

class PxButtonEvent : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxButtonEvent, rt::Object)
public:
    explicit PxButtonEvent(rt::Callback<void()> callback = nullptr, rt::Ref<PxSound> sound = nullptr);
    ~PxButtonEvent() override;

    rt::Callback<void()> callback;
    rt::Ref<PxSound> sound;

    void fire();
    void destroy() override;
};
