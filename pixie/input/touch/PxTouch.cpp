/*
 * Places a touch from stage positions, keeps its pressed state in a PxInput and passes that state
 * on to the swipe tracking at each update; after destroy() has dropped the input, update() does
 * nothing.
 */
#include "pixie/input/touch/PxTouch.h"

#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/input/PxSwipe.h"
#include "pixie/util/PxDestroyUtil.h"

PxTouch::PxTouch(double x, double y, int32_t pointID, double pressure)
    : input(rt::make<PxInput>(pointID)), justPressedPosition(PxPoint::get(0, 0)) {
    setXY(x, y);
    this->pressure = pressure;
}

void PxTouch::setXY(double x, double y) {
    flashPoint = platform::Point(x, y);
    // Without a game (a touch made by hand) the stage is the game.
    if (PxGame* game = PxG::game.get()) flashPoint = game->globalToLocal(flashPoint);
    setGlobalFromLocal(flashPoint.x, flashPoint.y);
    updatePositions();
}

void PxTouch::recycle(double x, double y, int32_t pointID, double newPressure) {
    setXY(x, y);
    // An existing PxInput is kept and takes the new ID, so references to it stay good.
    if (!input) input = rt::make<PxInput>(pointID);
    input->ID = pointID;
    input->reset();
    pressure = newPressure;
}

void PxTouch::update() {
    if (!input) return;
    input->update();
    // Comes after input->update(), so the tracking gets the state already advanced for this step.
    PxSwipe::trackPress(*this, input->ID, input->current, justPressedPosition, justPressedTimeInTicks);
}

void PxTouch::destroy() {
    input = nullptr;
    // The point came from PxPoint::get and goes back through put instead of just being released.
    justPressedPosition = PxDestroyUtil::put(justPressedPosition);
    flashPoint = platform::Point();
}

PX_REGISTER(PxTouch, "pixie.input.touch.PxTouch") {
    r.field("pressure", &PxTouch::pressure);
    r.field("input", &PxTouch::input);
    r.field("justPressedPosition", &PxTouch::justPressedPosition);
    r.field("justPressedTimeInTicks", &PxTouch::justPressedTimeInTicks);
    r.property("touchPointID", &PxTouch::get_touchPointID);
    r.property("justReleased", &PxTouch::get_justReleased);
    r.property("released", &PxTouch::get_released);
    r.property("pressed", &PxTouch::get_pressed);
    r.property("justPressed", &PxTouch::get_justPressed);
    r.method("setXY", &PxTouch::setXY);
    r.method("recycle", &PxTouch::recycle);
    r.method("update", &PxTouch::update);
    r.method("destroy", &PxTouch::destroy);
    // Repeats the header's default arguments for construction through reflection; keep the two in
    // step.
    r.constructor<double, double, int32_t, double>({rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0)});
}
