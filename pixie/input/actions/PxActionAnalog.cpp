/*
 * Builds the analog bindings of an action and reports a triggered check to its callback. Each add
 * helper makes one kind of input and passes it through add() to the shared list in PxAction, then
 * returns the action so that calls chain. check() lets the base evaluate or answer from its cache,
 * after which the callback can read x and y from the action.
 */
#include "pixie/input/actions/PxActionAnalog.h"

#include "pixie/input/actions/PxActionInputAnalogClickAndDragMouseMotion.h"
#include "pixie/input/actions/PxActionInputAnalogGamepad.h"
#include "pixie/input/actions/PxActionInputAnalogMouseMotion.h"
#include "pixie/input/actions/PxActionInputAnalogMousePosition.h"

PxActionAnalog::PxActionAnalog(const std::string& name, Callback callback)
    : PxAction(PxInputType::ANALOG, name), callback(std::move(callback)) {}

PxActionAnalog* PxActionAnalog::add(PxActionInputAnalog* input) {
    addGenericInput(input);
    return this;
}

PxActionAnalog* PxActionAnalog::addGamepad(int32_t inputID, int32_t trigger, int32_t axis, int32_t gamepadID) {
    // The temporary reference lives until the end of the full expression, and by then the list
    // holds its own, so passing the bare pointer on does not lose the new input.
    return add(rt::make<PxActionInputAnalogGamepad>(inputID, trigger, axis, gamepadID).get());
}

PxActionAnalog* PxActionAnalog::addMouseMotion(int32_t trigger, int32_t axis, int32_t pixelsPerUnit, double deadZone,
                                               bool invertY, bool invertX) {
    return add(
        rt::make<PxActionInputAnalogMouseMotion>(trigger, axis, pixelsPerUnit, deadZone, invertY, invertX).get());
}

PxActionAnalog* PxActionAnalog::addMouseClickAndDragMotion(int32_t buttonID, int32_t trigger, int32_t axis,
                                                           int32_t pixelsPerUnit, double deadZone, bool invertY,
                                                           bool invertX) {
    return add(rt::make<PxActionInputAnalogClickAndDragMouseMotion>(buttonID, trigger, axis, pixelsPerUnit, deadZone,
                                                                     invertY, invertX)
                   .get());
}

PxActionAnalog* PxActionAnalog::addMousePosition(int32_t trigger, int32_t axis) {
    return add(rt::make<PxActionInputAnalogMousePosition>(trigger, axis).get());
}

// The callback also runs for a cached true answer. The base has cleared the values by then, so a
// second call in one tick reports x and y as 0.
bool PxActionAnalog::check() {
    const bool result = PxAction::check();
    if (result && callback) callback(this);
    return result;
}

void PxActionAnalog::destroy() {
    // Dropping the callback first releases what it captured and keeps a later check() from calling
    // it.
    callback = nullptr;
    PxAction::destroy();
}

std::string PxActionAnalog::toString() const {
    // An unset value prints as null here, though get_x() and get_y() would answer 0 for it.
    auto text = [](const std::optional<double>& v) { return v ? rt::Dynamic(*v).toString() : std::string("null"); };
    return baseText() + " x/y:" + text(_x) + "," + text(_y);
}

PX_REGISTER(PxActionAnalog, "pixie.input.actions.PxActionAnalog") {
    using A = PxActionAnalog;
    using D = rt::Dynamic;
    r.field("callback", &A::callback);
    r.property("x", &A::get_x);
    r.property("y", &A::get_y);
    r.method("add", &A::add);
    r.method("addGamepad", &A::addGamepad, {D(AnalogAxis::EITHER_AXIS), D(PxInputDeviceID::FIRST_ACTIVE)});
    // The defaults fill the trailing parameters, here axis to invertX, and leave trigger required;
    // they must stay equal to those in the header.
    r.method("addMouseMotion", &A::addMouseMotion, {D(AnalogAxis::EITHER_AXIS), D(10), D(0.1), D(false), D(false)});
    r.method("addMouseClickAndDragMotion", &A::addMouseClickAndDragMotion,
             {D(AnalogAxis::EITHER_AXIS), D(10), D(0.1), D(false), D(false)});
    r.method("addMousePosition", &A::addMousePosition, {D(AnalogAxis::EITHER_AXIS)});
    r.method("check", &A::check);
    r.method("update", &A::update);
    r.method("destroy", &A::destroy);
    r.method("toString", &A::toString);
    r.constructor<std::string, A::Callback>({D(""), D()});
}
