/*
 * Runs a button event's callback and sound, and lets go of both on destroy.
 */
#include "pixie/ui/PxButtonEvent.h"

#include "pixie/system/PxSound.h"

PxButtonEvent::PxButtonEvent(rt::Callback<void()> cb, rt::Ref<PxSound> s)
    : callback(std::move(cb)), sound(std::move(s)) {}

PxButtonEvent::~PxButtonEvent() = default;

void PxButtonEvent::fire() {
    // The callback may destroy the button and with it this event.
    rt::Ref<PxButtonEvent> keep(this);
    if (callback) callback();
    // Read after the callback, so a sound the callback cleared or replaced is respected; the local
    // reference holds it while it plays.
    if (rt::Ref<PxSound> s = sound) s->play(true);
}

void PxButtonEvent::destroy() {
    callback = nullptr;
    if (rt::Ref<PxSound> s = sound) {
        // Cleared first, so the event no longer refers to the sound while it is being destroyed.
        sound = nullptr;
        s->destroy();
    }
}

PX_REGISTER(PxButtonEvent, "pixie.ui.PxButtonEvent") {
    r.field("callback", &PxButtonEvent::callback);
    r.field("sound", &PxButtonEvent::sound);
    r.method("fire", &PxButtonEvent::fire);
    r.method("destroy", &PxButtonEvent::destroy);
    r.constructor<rt::Callback<void()>, rt::Ref<PxSound>>({rt::Dynamic(), rt::Dynamic()});
}
