/*
 * Answers questions about one button state by passing them on to the gamepad with the list's
 * status filled in. Every query first fetches the gamepad from the weak reference and tests it, so
 * a list that outlives its gamepad can still be asked.
 */
#include "pixie/input/gamepad/lists/PxBaseGamepadList.h"

#include "pixie/input/gamepad/PxGamepad.h"
#include "runtime/Callback.h"

PxBaseGamepadList::PxBaseGamepadList(int32_t status, PxGamepad* gamepad) : status(status), gamepad(gamepad) {}

bool PxBaseGamepadList::check(int32_t id) const {
    PxGamepad* g = gamepad.get();
    return g && g->checkStatus(id, status);
}

bool PxBaseGamepadList::checkRaw(int32_t rawID) const {
    PxGamepad* g = gamepad.get();
    return g && g->checkStatusRaw(rawID, status);
}

bool PxBaseGamepadList::get_ANY() const {
    PxGamepad* g = gamepad.get();
    return g && g->anyButton(status);
}

bool PxBaseGamepadList::get_ALL() const {
    PxGamepad* g = gamepad.get();
    if (!g) return false;
    // Empty slots are skipped, and the first button without the state settles the answer. With
    // slots {has it, empty, lacks it} the result is false; a live gamepad with no buttons at all
    // gives true.
    for (const rt::Ref<PxGamepadButton>& b : g->buttons)
        if (b && !b->hasState(status)) return false;
    return true;
}

bool PxBaseGamepadList::get_NONE() const { return !get_ANY(); }

PxGamepad* PxBaseGamepadList::get_gamepad() const { return gamepad.get(); }

PX_REGISTER(PxBaseGamepadList, "pixie.input.gamepad.lists.PxBaseGamepadList") {
    using L = PxBaseGamepadList;
    r.field("status", &L::status);
    r.property("gamepad", &L::get_gamepad);
    r.method("check", &L::check);
    r.method("checkRaw", &L::checkRaw);
    r.property("ANY", &L::get_ANY);
    r.property("ALL", &L::get_ALL);
    r.property("NONE", &L::get_NONE);
    r.constructor<int32_t, PxGamepad*>({rt::Dynamic(0), rt::Dynamic()});
}
