/*
 * Keeps an ordered list of registrations and, once per step, turns pointer positions and mouse
 * button states into callbacks on their objects. update() hit-tests _list into this step's over
 * list, compares it with the previous step's for out and over, then walks it for move, down, up,
 * click and wheel. Touches take part only in the hit test; the later callbacks read the mouse
 * alone. Callbacks may add or remove registrations, so the walks run on locally held references. A
 * null _list marks a destroyed manager, and _point is one scratch point shared by the hit tests.
 */
#include "pixie/input/mouse/PxMouseEventManager.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxObject.h"
#include "pixie/PxSprite.h"
#include "pixie/PxState.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/mouse/PxMouseButton.h"
#include "pixie/input/touch/PxTouchManager.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/util/PxDestroyUtil.h"
#include "runtime/Error.h"
#include "runtime/Text.h"

#include <algorithm>

using S = PxInputStatus;
using EventRef = rt::Ref<PxMouseEvent>;
using ListRef = rt::Ref<PxMouseEventManager::EventList>;

namespace {
ListRef newList() { return rt::make<PxMouseEventManager::EventList>(); }

// Looks for the registration itself, not its object; a null list contains nothing.
bool contains(const ListRef& list, const PxMouseEvent* event) { return list && list->indexOf(event) >= 0; }

// Compares objects, so two registrations of one object count as the same. The double-click test
// relies on this.
bool containsObject(const ListRef& list, const PxObject* object) {
    if (!list || !object) return false;
    for (const EventRef& e : list->items)
        if (e && e->object.get() == object) return true;
    return false;
}

// What the callbacks after the hit test ask of an object.
bool shown(const PxMouseEvent& e) { return e.object && e.object->exists && e.object->visible; }

int32_t ticks() { return PxG::game ? PxG::game->ticks : 0; }

// Calls the callback with the registration's object, held for the call
// (the callback may remove the registration).
void call(const EventRef& e, PxMouseEvent::Callback PxMouseEvent::*which) {
    // Copied, so a callback that replaces itself through a setter does not free the function while
    // it is running.
    PxMouseEvent::Callback callback = (*e).*which;
    rt::Ref<PxObject> object = e->object;
    if (callback && object) callback(object.get());
}

// Visits the list as it is at each step: callbacks may change it.
template <class F>
void each(const ListRef& list, F&& f) {
    // The size is read again at each pass: registrations appended by a callback are visited too,
    // and a list that has shrunk ends the loop without a read past its end. An iterator would not
    // survive the vector growing.
    for (size_t i = 0; list && i < list->items.size(); ++i) {
        // Holds the registration while f runs, even if f takes it out of the list.
        EventRef e = list->items[i];
        if (e) f(e);
    }
}
} // namespace

PxMouseEventManager::PxMouseEventManager()
    : _list(newList()), _overList(newList()), _downList(newList()), _clickList(newList()),
      _point(PxPoint::get(0, 0)), currentOver_(newList()) {
    // The signal holds this manager through the bound method; the manager
    // keeps no handle on its own listener, so no cycle forms.
    if (PxG::signals) PxG::signals->preStateSwitch->add(rt::bindMethod(this, &PxMouseEventManager::removeAll));
}

PxMouseEventManager::~PxMouseEventManager() = default;

// --- registrations --------------------------------------------------------

PxObject* PxMouseEventManager::add(PxObject* object, Callback onMouseDown, Callback onMouseUp, Callback onMouseOver,
                                   Callback onMouseOut, bool mouseChildren, bool mouseEnabled, bool pixelPerfect,
                                   const rt::Ref<rt::Array>& mouseButtons) {
    // Each call makes a new registration, also for an object that already has one: get() and the
    // setters then reach the first in the list, while remove() takes them all. The temporary
    // reference ends with this statement, and the list's own keeps the registration alive.
    addEvent(rt::make<PxMouseEvent>(object, std::move(onMouseDown), std::move(onMouseUp), std::move(onMouseOver),
                                    std::move(onMouseOut), mouseChildren, mouseEnabled, pixelPerfect, mouseButtons)
                 .get());
    return object;
}

PxMouseEvent* PxMouseEventManager::addEvent(PxMouseEvent* event) {
    if (event && _list) place(event);
    return event;
}

// Without mouseChildren at the end; with it just before the first
// registration that has it, so those hit-tested earlier stay ahead.
void PxMouseEventManager::place(const EventRef& event) {
    // With A and B having mouseChildren, the list [A, B] becomes [A, B, C] when C without it is
    // added, then [D, A, B, C] when D with it is added.
    auto& items = _list->items;
    if (event->mouseChildren) {
        // When no registration has the flag this is end(), so the insert appends.
        auto at = std::find_if(items.begin(), items.end(), [](const EventRef& e) { return e && e->mouseChildren; });
        items.insert(at, event);
    } else {
        items.push_back(event);
    }
}

PxObject* PxMouseEventManager::remove(PxObject* object) {
    if (!_list) return object;
    auto& items = _list->items;
    // Runs from the back so that an erase leaves the indexes still to be visited unchanged.
    for (size_t i = items.size(); i-- > 0;) {
        if (items[i] && items[i]->object.get() == object) {
            // The list may hold the last reference, and destroy() runs after the erase, so the
            // registration is held here.
            EventRef e = items[i];
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            e->destroy();
        }
    }
    return object;
}

void PxMouseEventManager::removeAll() {
    // The fresh list is in place before the old registrations are destroyed, so code reached from
    // their destruction finds an empty manager. The other lists are replaced as well: called
    // between steps, this leaves the next update() nothing to send onMouseOut to.
    ListRef old = _list;
    _list = newList();
    PxDestroyUtil::destroyArray(old);
    _overList = newList();
    _downList = newList();
    _clickList = newList();
}

// Goes depth first and adds a group's members before the group's own registration. For a state
// holding A and a group G of B and C, all registered, the result is A, B, C, G. Only the first
// registration of an object is taken, and an object without one is passed over.
void PxMouseEventManager::traversePxGroup(PxTypedGroupBase* group, const ListRef& orderedObjects) {
    if (!group || !orderedObjects) return;
    for (int32_t i = 0; i < group->length; ++i) {
        rt::Ref<PxBasic> member = group->members ? group->members->at(i) : nullptr;
        if (!member) continue;
        if (PxTypedGroupBase* inner = PxTypedGroupBase::resolveGroup(member.get())) traversePxGroup(inner, orderedObjects);
        if (auto* object = dynamic_cast<PxObject*>(member.get()))
            if (PxMouseEvent* e = get(object)) orderedObjects->push(e);
    }
}

void PxMouseEventManager::reorder() {
    // Built apart from _list, because the walk looks each object up there. From A, B, C, G the
    // reversal gives G, C, B, A; if C alone has mouseChildren, the sort then gives G, B, A, C.
    ListRef ordered = newList();
    traversePxGroup(PxG::get_state(), ordered);
    std::reverse(ordered->items.begin(), ordered->items.end());
    // The sort must be stable: the comparison calls registrations with equal flags equal, and
    // their display order has to survive.
    rt::stableSort(ordered->items, [](const EventRef& a, const EventRef& b) { return sortByMouseChildren(a.get(), b.get()); });
    _list = ordered;
}

// A positive result puts a after b, so registrations with mouseChildren go last. A null one counts
// as being without it.
int32_t PxMouseEventManager::sortByMouseChildren(PxMouseEvent* a, PxMouseEvent* b) {
    const bool ac = a && a->mouseChildren, bc = b && b->mouseChildren;
    if (ac == bc) return 0;
    return ac ? 1 : -1;
}

// A null object finds nothing, even if a registration holds none. The pointer is borrowed: take a
// reference before any change to the list.
PxMouseEvent* PxMouseEventManager::get(PxObject* object, const ListRef& register_) const {
    const ListRef& list = register_ ? register_ : _list;
    if (!list) return nullptr;
    for (const EventRef& e : list->items)
        if (e && e->object.get() == object && object) return e.get();
    return nullptr;
}

// Each setter changes the first registration of the object and does nothing when there is none. A
// null callback turns that event off.
#define PX_SET_CALLBACK(setter, field)                                                                                 \
    void PxMouseEventManager::setter(PxObject* object, Callback callback) {                                           \
        if (PxMouseEvent* e = get(object)) e->field = std::move(callback);                                            \
    }
PX_SET_CALLBACK(setMouseDownCallback, onMouseDown)
PX_SET_CALLBACK(setMouseUpCallback, onMouseUp)
PX_SET_CALLBACK(setMouseOverCallback, onMouseOver)
PX_SET_CALLBACK(setMouseOutCallback, onMouseOut)
PX_SET_CALLBACK(setMouseClickCallback, onMouseClick)
PX_SET_CALLBACK(setMouseDoubleClickCallback, onMouseDoubleClick)
PX_SET_CALLBACK(setMouseMoveCallback, onMouseMove)
PX_SET_CALLBACK(setMouseWheelCallback, onMouseWheel)
#undef PX_SET_CALLBACK

void PxMouseEventManager::setObjectMouseButtons(PxObject* object, const rt::Ref<rt::Array>& buttons) {
    // The array is shared, not copied. Null turns down and up off, since update() skips a
    // registration without an array; only in the constructor does null mean the left button.
    if (PxMouseEvent* e = get(object)) e->mouseButtons = buttons;
}

void PxMouseEventManager::setObjectMouseChildren(PxObject* object, bool value) {
    // A counted reference, since the erase below may drop the list's, the only other one.
    EventRef e = get(object);
    if (!e) return;
    // Set before place(), which reads the flag to choose the position. With A having
    // mouseChildren, [A, B] becomes [B, A] when B gets it too.
    e->mouseChildren = value;
    auto& items = _list->items;
    // get() has just found the registration in _list, so the index cannot be negative.
    items.erase(items.begin() + _list->indexOf(e.get()));
    place(e);
}

void PxMouseEventManager::setObjectMouseEnabled(PxObject* object, bool value) {
    // A disabled registration is left out of the hit test: it shields nothing, and if it was under
    // the pointer it gets its onMouseOut at the next step.
    if (PxMouseEvent* e = get(object)) e->mouseEnabled = value;
}

bool PxMouseEventManager::isObjectMouseChildren(PxObject* object) const {
    if (PxMouseEvent* e = get(object)) return e->mouseChildren;
    throw rt::Error("PxMouseEventManager , isObjectMouseChildren() : object not found");
}

bool PxMouseEventManager::isObjectMouseEnabled(PxObject* object) const {
    PxMouseEvent* e = get(object);
    return e && e->mouseEnabled;
}

void PxMouseEventManager::clearRegistry() {
    // These lists only refer to registrations and are simply released; those in _list are
    // destroyed. update() makes the three anew if it finds them null while _list is there.
    _overList = nullptr;
    _downList = nullptr;
    _clickList = nullptr;
    _list = PxDestroyUtil::destroyArray(_list);
}

// --- hit tests ------------------------------------------------------------

bool PxMouseEventManager::pointerHits(const PxPointer& pointer, PxMouseEvent* event, PxCamera* camera) {
    // Two positions pass through _point in turn. The first, in the camera's view, rejects a
    // pointer outside that camera, so that with two cameras side by side a pointer over one cannot
    // hit an object through the other. The second, in the world, overwrites it for the test
    // against the object.
    pointer.getPositionInCameraView(camera, _point);
    if (!camera->containsPoint(_point)) return false;
    pointer.getWorldPosition(camera, _point);
    return checkOverlapWithPoint(event, _point, camera);
}

bool PxMouseEventManager::checkOverlap(PxMouseEvent* event) {
    if (!event || !event->object || !_point) return false;
    // One hit by one pointer through one of the object's cameras is enough, so the search ends at
    // the first.
    rt::Ref<PxCameraList> cameras = event->object->get_cameras();
    if (!cameras) return false;
    for (size_t c = 0; c < cameras->items.size(); ++c) {
        rt::Ref<PxCamera> camera = cameras->items[c];
        if (!camera) continue;
        // The mouse takes part whether or not it is enabled or shown.
        if (PxG::mouse && pointerHits(*PxG::mouse, event, camera.get())) return true;
        if (PxG::touches && PxG::touches->list)
            for (const rt::Ref<PxTouch>& touch : PxG::touches->list->items)
                if (touch && pointerHits(*touch, event, camera.get())) return true;
    }
    return false;
}

bool PxMouseEventManager::checkOverlapWithPoint(PxMouseEvent* event, const rt::Ref<PxPoint>& point, PxCamera* camera) {
    if (!event || !event->object) return false;
    // pixelPerfect has an effect only when the object is a sprite; other objects get the plain
    // overlap test.
    if (event->pixelPerfect && event->sprite) return event->sprite->pixelsOverlapPoint(point, 1, camera);
    return event->object->overlapsPoint(point, true, camera);
}

// --- the step ---------------------------------------------------------------

void PxMouseEventManager::update(double elapsed) {
    PxBasic::update(elapsed);
    if (!_list) return;  // destroyed
    // Lists emptied by name as null are taken as empty.
    for (ListRef* list : {&_overList, &_downList, &_clickList})
        if (!*list) *list = newList();

    // Who is under a pointer, top-most first, down to the first shield.
    ListRef current = currentOver_;
    // Still holds what was hit two steps ago, because the lists swap at the end of each step.
    current->items.clear();
    for (size_t i = 0; i < _list->items.size(); ++i) {
        EventRef e = _list->items[i];
        // A disabled registration is skipped before the shield test, so those behind it can still
        // be hit.
        if (!e || !e->object || !e->mouseEnabled) continue;
        const PxObject& o = *e->object;
        if (!(o.alive && o.exists && o.visible)) continue;
        if (checkOverlap(e.get())) {
            current->push(e);
            // With A having mouseChildren and B not, a pointer over A, B and C, in that order,
            // yields A and B. C counts as not hit, and gets onMouseOut if it was over before.
            if (!e->mouseChildren) break;
        }
    }

    // Held locally, since a callback may call removeAll(), which replaces _overList.
    const ListRef previous = _overList;
    // Leaving comes before entering: when the pointer goes from one object to another, the first
    // has its onMouseOut before the second has its onMouseOver.
    each(previous, [&](const EventRef& e) {
        if (e->onMouseOut && (!shown(*e) || !contains(current, e.get()))) call(e, &PxMouseEvent::onMouseOut);
    });
    each(current, [&](const EventRef& e) {
        if (e->onMouseOver && shown(*e) && !contains(previous, e.get())) call(e, &PxMouseEvent::onMouseOver);
    });

    PxMouse* mouse = PxG::mouse.get();
    // Out and over above also work for touches and with the mouse disabled; the rest needs an
    // enabled mouse.
    if (mouse && mouse->enabled) {
        PxMouseButton* left = mouse->_leftButton.get();
        const bool leftJustPressed = left && left->get_justPressed();
        const bool leftJustReleased = left && left->get_justReleased();

        if (mouse->get_justMoved())
            each(current, [&](const EventRef& e) {
                if (e->onMouseMove && shown(*e)) call(e, &PxMouseEvent::onMouseMove);
            });

        // Once per listed button in that state.
        auto buttons = [&](PxMouseEvent::Callback PxMouseEvent::*which, int32_t state) {
            // With two listed buttons pressed in the same step the callback runs twice, once for
            // each.
            each(current, [&](const EventRef& e) {
                if (!((*e).*which) || !shown(*e) || !e->mouseButtons) return;
                // Held, because the callback may give the registration another array.
                rt::Ref<rt::Array> ids = e->mouseButtons;
                for (size_t b = 0; b < ids->items.size(); ++b) {
                    PxMouseButton* button = PxMouseButton::getByID(ids->items[b].asInt());
                    if (button && button->current == state) call(e, which);
                }
            });
        };
        buttons(&PxMouseEvent::onMouseDown, S::JUST_PRESSED);

        // Comes after the down callbacks, so an object hidden by its own onMouseDown is not noted
        // for a click. mouseButtons plays no part: clicks belong to the left button.
        if (leftJustPressed)
            each(current, [&](const EventRef& e) {
                if ((e->onMouseClick || e->onMouseDoubleClick) && shown(*e)) _downList->push(e);
            });

        buttons(&PxMouseEvent::onMouseUp, S::JUST_RELEASED);

        // Must run before the release is handled, or a stale click would count. With a delay of
        // 500, a click at 1000 still waits at 1500 and is dropped at 1501.
        if (!_clickList->items.empty() && ticks() - mouseClickedTime > maxDoubleClickDelay)
            _clickList = newList();

        if (leftJustReleased) {
            mouseClickedTime = ticks();
            // The clicks still waiting; nothing waits when the list was empty.
            ListRef waiting;
            // Any left release uses up the waiting clicks, wherever it happens: clicking A, then
            // B, then A again makes no double click on A.
            if (!_clickList->items.empty()) {
                waiting = _clickList;
                _clickList = newList();
            }
            const ListRef down = _downList;
            each(down, [&](const EventRef& e) {
                // Pressing on an object and letting go elsewhere is no click. An object hidden by
                // its onMouseUp gets none either.
                if (!shown(*e) || !contains(current, e.get())) return;
                call(e, &PxMouseEvent::onMouseClick);
                if (!e->onMouseDoubleClick) return;
                // A click that completes a double click is not put back to wait, so three quick
                // clicks give one double click and the fourth gives the next.
                if (containsObject(waiting, e->object.get())) call(e, &PxMouseEvent::onMouseDoubleClick);
                else _clickList->push(e);
            });
        }

        // Has to follow the release block, which reads this list. Afterwards a press no longer
        // held cannot lead to a click.
        if (!_downList->items.empty() && !(left && left->get_pressed())) _downList = newList();

        if (mouse->wheel != 0)
            each(current, [&](const EventRef& e) {
                if (e->onMouseWheel && shown(*e)) call(e, &PxMouseEvent::onMouseWheel);
            });
    }

    // The lists swap, so the next step builds into this step's old list.
    currentOver_ = _overList ? _overList : newList();
    // Becomes the next step's previous list. Until here callbacks that read _overList see the list
    // of the step before.
    _overList = current;
}

void PxMouseEventManager::destroy() {
    clearRegistry();
    _point = PxDestroyUtil::put(_point);
    currentOver_ = nullptr;
    // No handle was kept, so the listener is named by an equal bound method. Until it is removed
    // the signal keeps this manager alive.
    if (PxG::signals) PxG::signals->preStateSwitch->remove(rt::bindMethod(this, &PxMouseEventManager::removeAll));
    PxBasic::destroy();
}

PX_REGISTER(PxMouseEventManager, "pixie.input.mouse.PxMouseEventManager") {
    using M = PxMouseEventManager;
    r.field("_list", &M::_list);
    r.field("_overList", &M::_overList);
    r.field("_downList", &M::_downList);
    r.field("_clickList", &M::_clickList);
    r.field("mouseClickedTime", &M::mouseClickedTime);
    r.field("_point", &M::_point);
    r.field("maxDoubleClickDelay", &M::maxDoubleClickDelay);
    // The defaults given to add cover the eight parameters after object and repeat those in the
    // header; change both together.
    const rt::Dynamic none, no(false), yes(true);
    r.method("add", &M::add, {none, none, none, none, no, yes, yes, none});
    r.method("addEvent", &M::addEvent);
    r.method("remove", &M::remove);
    r.method("removeAll", &M::removeAll);
    r.method("reorder", &M::reorder);
    r.method("get", &M::get, {none});
    r.method("setMouseDownCallback", &M::setMouseDownCallback);
    r.method("setMouseUpCallback", &M::setMouseUpCallback);
    r.method("setMouseOverCallback", &M::setMouseOverCallback);
    r.method("setMouseOutCallback", &M::setMouseOutCallback);
    r.method("setMouseClickCallback", &M::setMouseClickCallback);
    r.method("setMouseDoubleClickCallback", &M::setMouseDoubleClickCallback);
    r.method("setMouseMoveCallback", &M::setMouseMoveCallback);
    r.method("setMouseWheelCallback", &M::setMouseWheelCallback);
    r.method("setObjectMouseButtons", &M::setObjectMouseButtons);
    r.method("setObjectMouseChildren", &M::setObjectMouseChildren);
    r.method("setObjectMouseEnabled", &M::setObjectMouseEnabled);
    r.method("isObjectMouseChildren", &M::isObjectMouseChildren);
    r.method("isObjectMouseEnabled", &M::isObjectMouseEnabled);
    r.method("checkOverlap", &M::checkOverlap);
    r.method("checkOverlapWithPoint", &M::checkOverlapWithPoint);
    r.staticMethod("sortByMouseChildren", &M::sortByMouseChildren);
    r.method("traversePxGroup", &M::traversePxGroup);
    r.method("clearRegistry", &M::clearRegistry);
    r.method("update", &M::update);
    r.method("destroy", &M::destroy);
}
