#include "pixie/input/mouse/PxMouseButton.h"

#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/input/PxSwipe.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/util/PxDestroyUtil.h"
#include "runtime/Callback.h"

using S = PxInputStatus;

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
    if (PxG::mouse && PxG::mouse->enabled) press();
}

void PxMouseButton::onUp() {
    if (PxG::mouse && PxG::mouse->enabled) release();
}

void PxMouseButton::update() {
    PxInput::update();
    PxMouse* mouse = PxG::mouse.get();
    const int32_t ticks = PxG::game ? PxG::game->ticks : 0;
    if (current == S::JUST_PRESSED) {
        if (justPressedPosition && mouse) justPressedPosition->set(mouse->screenX, mouse->screenY);
        justPressedTimeInTicks = ticks;
    } else if (current == S::JUST_RELEASED && PxG::swipes && mouse) {
        // A press and release between two steps shows only the release: the
        // swipe then starts where and when the previous press was seen.
        PxG::swipes->push(rt::Dynamic(
            rt::make<PxSwipe>(ID, justPressedPosition, mouse->getScreenPosition(), justPressedTimeInTicks)));
    }
}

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
