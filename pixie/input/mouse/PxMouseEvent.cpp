/*
 * Holds the callbacks and options registered for one object, and offers static functions that pass
 * requests on to the shared globalManager. An instance is plain data that destroy() empties; the
 * static side keeps no state besides the manager. Before there is a manager, add and remove hand
 * the object back, the setters do nothing and the queries answer false.
 */
#include "pixie/input/mouse/PxMouseEvent.h"

#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/input/mouse/PxMouseButtonID.h"
#include "pixie/input/mouse/PxMouseEventManager.h"

// Starts out null. As a counted static reference, it keeps its manager alive until it is assigned
// again.
rt::Ref<PxMouseEventManager> PxMouseEvent::globalManager;

// Takes four of the eight callbacks; click, double click, move and wheel start without one and are
// set afterwards. The cast leaves sprite null when the object is not a PxSprite.
PxMouseEvent::PxMouseEvent(PxObject* object, Callback onMouseDown, Callback onMouseUp, Callback onMouseOver,
                           Callback onMouseOut, bool mouseChildren, bool mouseEnabled, bool pixelPerfect,
                           const rt::Ref<rt::Array>& mouseButtons)
    : object(object), onMouseDown(std::move(onMouseDown)), onMouseUp(std::move(onMouseUp)),
      onMouseOver(std::move(onMouseOver)), onMouseOut(std::move(onMouseOut)), mouseChildren(mouseChildren),
      mouseEnabled(mouseEnabled), pixelPerfect(pixelPerfect), sprite(dynamic_cast<PxSprite*>(object)),
      mouseButtons(mouseButtons) {
    // The parameter hides the field of the same name, hence this->. Only a null list is replaced,
    // by a new array of its own holding LEFT; an empty list stays empty, and a given one is shared
    // with the caller through its reference.
    if (!this->mouseButtons) {
        this->mouseButtons = rt::make<rt::Array>();
        this->mouseButtons->push(rt::Dynamic(PxMouseButtonID::LEFT));
    }
}

// Clearing the callbacks also lets go of whatever they captured, which might otherwise keep other
// objects alive.
void PxMouseEvent::destroy() {
    object = nullptr;
    sprite = nullptr;
    onMouseDown = onMouseUp = onMouseClick = onMouseDoubleClick = nullptr;
    onMouseOver = onMouseOut = onMouseMove = onMouseWheel = nullptr;
    mouseButtons = nullptr;
}

// Forwarding: without a manager (before the engine starts) nothing happens.
namespace {
PxMouseEventManager* manager() { return PxMouseEvent::globalManager.get(); }
} // namespace

PxObject* PxMouseEvent::add(PxObject* object, Callback onMouseDown, Callback onMouseUp, Callback onMouseOver,
                            Callback onMouseOut, bool mouseChildren, bool mouseEnabled, bool pixelPerfect,
                            const rt::Ref<rt::Array>& mouseButtons) {
    // The object comes back even without a manager, so a caller can use the result in the same
    // expression either way. The callbacks are moved only past this point.
    if (!manager()) return object;
    return manager()->add(object, std::move(onMouseDown), std::move(onMouseUp), std::move(onMouseOver),
                          std::move(onMouseOut), mouseChildren, mouseEnabled, pixelPerfect, mouseButtons);
}
PxObject* PxMouseEvent::remove(PxObject* object) { return manager() ? manager()->remove(object) : object; }
void PxMouseEvent::reorder() {
    if (manager()) manager()->reorder();
}
void PxMouseEvent::removeAll() {
    if (manager()) manager()->removeAll();
}

// Each use defines a static setter that calls the manager's method of the same name, so a new
// setter needs matching names in both classes. With setObjectMouseEnabled and bool, it becomes a
// function that passes the object and the flag on if there is a manager.
#define PX_FORWARD_SETTER(name, Arg)                                                                                   \
    void PxMouseEvent::name(PxObject* object, Arg value) {                                                            \
        if (manager()) manager()->name(object, value);                                                                \
    }
PX_FORWARD_SETTER(setMouseDownCallback, Callback)
PX_FORWARD_SETTER(setMouseUpCallback, Callback)
PX_FORWARD_SETTER(setMouseOverCallback, Callback)
PX_FORWARD_SETTER(setMouseOutCallback, Callback)
PX_FORWARD_SETTER(setMouseClickCallback, Callback)
PX_FORWARD_SETTER(setMouseDoubleClickCallback, Callback)
PX_FORWARD_SETTER(setMouseMoveCallback, Callback)
PX_FORWARD_SETTER(setMouseWheelCallback, Callback)
PX_FORWARD_SETTER(setObjectMouseButtons, const rt::Ref<rt::Array>&)
PX_FORWARD_SETTER(setObjectMouseChildren, bool)
PX_FORWARD_SETTER(setObjectMouseEnabled, bool)
#undef PX_FORWARD_SETTER

bool PxMouseEvent::isObjectMouseChildren(PxObject* object) {
    // The manager is tested before it is asked, so false can also mean that there is none yet.
    if (!manager()) return false;
    return manager()->isObjectMouseChildren(object);
}
bool PxMouseEvent::isObjectMouseEnabled(PxObject* object) {
    return manager() && manager()->isObjectMouseEnabled(object);
}

PX_REGISTER(PxMouseEvent, "pixie.input.mouse.PxMouseEvent") {
    using E = PxMouseEvent;
    r.field("object", &E::object);
    r.field("onMouseDown", &E::onMouseDown);
    r.field("onMouseUp", &E::onMouseUp);
    r.field("onMouseClick", &E::onMouseClick);
    r.field("onMouseDoubleClick", &E::onMouseDoubleClick);
    r.field("onMouseOver", &E::onMouseOver);
    r.field("onMouseOut", &E::onMouseOut);
    r.field("onMouseMove", &E::onMouseMove);
    r.field("onMouseWheel", &E::onMouseWheel);
    r.field("mouseChildren", &E::mouseChildren);
    r.field("mouseEnabled", &E::mouseEnabled);
    r.field("pixelPerfect", &E::pixelPerfect);
    r.field("sprite", &E::sprite);
    r.field("mouseButtons", &E::mouseButtons);
    r.staticField("globalManager", &E::globalManager);
    r.method("destroy", &E::destroy);
    const rt::Dynamic none, no(false), yes(true);
    // The eight defaults belong to the parameters after object, which stays required. A script
    // that passes only the object gets no callbacks, mouseChildren false, and mouseEnabled and
    // pixelPerfect true.
    r.staticMethod("add", &E::add, {none, none, none, none, no, yes, yes, none});
    r.staticMethod("remove", &E::remove);
    r.staticMethod("reorder", &E::reorder);
    r.staticMethod("removeAll", &E::removeAll);
    r.staticMethod("setMouseDownCallback", &E::setMouseDownCallback);
    r.staticMethod("setMouseUpCallback", &E::setMouseUpCallback);
    r.staticMethod("setMouseOverCallback", &E::setMouseOverCallback);
    r.staticMethod("setMouseOutCallback", &E::setMouseOutCallback);
    r.staticMethod("setMouseClickCallback", &E::setMouseClickCallback);
    r.staticMethod("setMouseDoubleClickCallback", &E::setMouseDoubleClickCallback);
    r.staticMethod("setMouseMoveCallback", &E::setMouseMoveCallback);
    r.staticMethod("setMouseWheelCallback", &E::setMouseWheelCallback);
    r.staticMethod("setObjectMouseButtons", &E::setObjectMouseButtons);
    r.staticMethod("setObjectMouseChildren", &E::setObjectMouseChildren);
    r.staticMethod("setObjectMouseEnabled", &E::setObjectMouseEnabled);
    r.staticMethod("isObjectMouseChildren", &E::isObjectMouseChildren);
    r.staticMethod("isObjectMouseEnabled", &E::isObjectMouseEnabled);
    using C = E::Callback;
    // Nine defaults for nine parameters, so here even the object may be left out. The order must
    // follow the constructor's; the last null is what it turns into a list holding only LEFT.
    r.constructor<PxObject*, C, C, C, C, bool, bool, bool, rt::Ref<rt::Array>>(
        {none, none, none, none, none, no, yes, yes, none});
}
