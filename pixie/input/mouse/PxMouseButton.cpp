/*
 * Ties a button's state to PxG.mouse: stage events press or release it at once, and update()
 * advances the state before PxSwipe follows the press. The press point is obtained from
 * PxPoint::get and handed back by destroy().
 */
#include "pixie/input/mouse/PxMouseButton.h"

#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/input/PxSwipe.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/util/PxDestroyUtil.h"
#include "runtime/Callback.h"


PxMouseButton::PxMouseButton(int32_t ID) : PxInput(ID), justPressedPosition(PxPoint::get(0, 0)) {}

PxMouseButton* PxMouseButton::getByID(int32_t id) {
    PxMouse* mouse = PxG::mouse.get();
    if (!mouse) return nullptr;
    switch (id) {
    case PxMouseButtonID::LEFT: return mouse->_leftButton.get();
    case PxMouseButtonID::MIDDLE: return mouse->_middleButton.get();
    case PxMouseButtonID::RIGHT: return mouse->_rightButton.get();
    default: return nullptr;
    }
}

void PxMouseButton::onDown() {
    // The mouse is checked when the event arrives, so a change of enabled counts from the next
    // event on, and without a mouse nothing happens.
    if (PxG::mouse && PxG::mouse->enabled) press();
}

void PxMouseButton::onUp() {
    if (PxG::mouse && PxG::mouse->enabled) release();
}

void PxMouseButton::update() {
    // The base goes first, so trackPress() is given the state as it stands after this step's
    // update.
    PxInput::update();
    if (PxMouse* mouse = PxG::mouse.get())
        PxSwipe::trackPress(*mouse, ID, current, justPressedPosition, justPressedTimeInTicks);
}

// Storing the result of put() replaces the field's reference to the point being given back.
void PxMouseButton::destroy() { justPressedPosition = PxDestroyUtil::put(justPressedPosition); }

PX_REGISTER(PxMouseButton, "pixie.input.mouse.PxMouseButton") {
    r.field("justPressedPosition", &PxMouseButton::justPressedPosition);
    r.field("justPressedTimeInTicks", &PxMouseButton::justPressedTimeInTicks);
    r.staticMethod("getByID", &PxMouseButton::getByID);
    r.method("onDown", &PxMouseButton::onDown);
    r.method("onUp", &PxMouseButton::onUp);
    r.method("update", &PxMouseButton::update);
    r.method("destroy", &PxMouseButton::destroy);
    r.constructor<int32_t>({rt::Dynamic(PxMouseButtonID::LEFT)});
}
