/*
 * Turns the stage's touch events into PxTouch objects: list holds those in use, _touchesCache
 * finds them by id and _inactiveTouches keeps finished ones for reuse. The event handlers change
 * position, pressure and pressed state as events arrive, and update() advances each touch once per
 * step and retires the RELEASED ones. A touch goes to the inactive list only as it leaves the
 * other two. After destroy() list is null and the cache empty, so the handlers and update() do
 * nothing.
 */
#include "pixie/input/touch/PxTouchManager.h"

#include "pixie/PxG.h"
#include "pixie/util/PxDestroyUtil.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/system/Multitouch.h"
#include "runtime/Num.h"

using platform::TouchEvent;

// Stays 0 until a manager is constructed.
int32_t PxTouchManager::maxTouchPoints = 0;

PxTouchManager::PxTouchManager()
    : list(rt::make<PxArray<PxTouch>>()), _inactiveTouches(rt::make<PxArray<PxTouch>>()) {
    maxTouchPoints = platform::maxTouchPoints();
    // Single touch points: the engine reads no gestures.
    platform::setMultitouchInputMode(platform::multitouch::TOUCH_POINT);
    listenTo(PxG::get_stage());
}

// The listeners capture a plain pointer to this manager, so they must be gone before it is.
PxTouchManager::~PxTouchManager() { stopListening(); }

void PxTouchManager::listenTo(platform::Stage* stage) {
    // A second call while a stage is held is ignored, so no event is handled twice. To change
    // stages, call stopListening() first.
    if (!stage || stage_.get()) return;
    stage_ = stage;
    // Events dispatched by scripts or tests may be plain events: only touch
    // events are taken.
    auto on = [this](void (PxTouchManager::*handler)(const TouchEvent&)) {
        // The handler is captured by value, since the parameter is gone by the time an event
        // arrives.
        return [this, handler](platform::Event& e) {
            if (auto* t = dynamic_cast<TouchEvent*>(&e)) (this->*handler)(*t);
        };
    };
    listeners_[0] = stage->addEventListener(TouchEvent::TOUCH_BEGIN, on(&PxTouchManager::handleTouchBegin));
    listeners_[1] = stage->addEventListener(TouchEvent::TOUCH_END, on(&PxTouchManager::handleTouchEnd));
    listeners_[2] = stage->addEventListener(TouchEvent::TOUCH_MOVE, on(&PxTouchManager::handleTouchMove));
}

void PxTouchManager::stopListening() {
    // If the stage no longer exists there is nothing to remove from, but the ids are still
    // cleared. That makes a repeated call harmless, as when the destructor follows destroy().
    if (platform::EventDispatcher* s = stage_.get())
        for (platform::ListenerId id : listeners_)
            if (id) s->removeEventListener(id);
    listeners_.fill(0);
    stage_ = nullptr;
}

rt::Ref<rt::Map> PxTouchManager::get__touchesCache() const {
    // Builds a new map at each call, so changes made to the result do not reach the cache.
    auto m = rt::make<rt::Map>(rt::Map::KeyKind::Int);
    for (const auto& [id, touch] : _touchesCache) m->set(rt::Dynamic(id), rt::Dynamic(touch));
    return m;
}

PxTouch* PxTouchManager::getByID(int32_t touchPointID) const {
    auto it = _touchesCache.find(touchPointID);
    return it == _touchesCache.end() ? nullptr : it->second.get();
}

PxTouch* PxTouchManager::getFirst() const { return list ? list->at(0) : nullptr; }

rt::Ref<PxArray<PxTouch>> PxTouchManager::inState(int32_t state, const rt::Ref<PxArray<PxTouch>>& touchArray) const {
    rt::Ref<PxArray<PxTouch>> out = touchArray ? touchArray : rt::make<PxArray<PxTouch>>();
    // The caller's array is emptied before list is read, so it must not be list itself.
    out->items.clear();
    if (list)
        for (const auto& touch : list->items)
            if (touch && touch->input && touch->input->current == state) out->push(touch);
    return out;
}

rt::Ref<PxArray<PxTouch>> PxTouchManager::justStarted(const rt::Ref<PxArray<PxTouch>>& touchArray) const {
    return inState(PxInputStatus::JUST_PRESSED, touchArray);
}

rt::Ref<PxArray<PxTouch>> PxTouchManager::justReleased(const rt::Ref<PxArray<PxTouch>>& touchArray) const {
    return inState(PxInputStatus::JUST_RELEASED, touchArray);
}

// Event positions are whole stage pixels.
void PxTouchManager::handleTouchBegin(const TouchEvent& event) {
    if (!list) return;
    const double x = rt::toInt(event.stageX), y = rt::toInt(event.stageY);
    // An id can begin again before update() has retired its last touch. That touch is then pressed
    // anew, so the id never has two touches here.
    PxTouch* touch = getByID(event.touchPointID);
    if (touch) {
        touch->setXY(x, y);
        touch->pressure = event.pressure;
    } else {
        touch = recycle(x, y, event.touchPointID, event.pressure);
    }
    // Pressed only after the position is set, so the press belongs to the new place.
    if (touch->input) touch->input->press();
}

void PxTouchManager::handleTouchEnd(const TouchEvent& event) {
    // The touch stays in list after its end, so that justReleased() can still report it.
    if (PxTouch* touch = getByID(event.touchPointID))
        if (touch->input) touch->input->release();
}

void PxTouchManager::handleTouchMove(const TouchEvent& event) {
    // A move for an id not in the cache, such as one arriving after reset(), is ignored.
    if (PxTouch* touch = getByID(event.touchPointID)) {
        touch->setXY(rt::toInt(event.stageX), rt::toInt(event.stageY));
        touch->pressure = event.pressure;
    }
}

PxTouch* PxTouchManager::add(PxTouch* touch) {
    if (!touch || !list) return touch;
    list->push(touch);
    // The touch must already have its id, which is the key here; recycle() sets it first.
    _touchesCache[touch->get_touchPointID()] = touch;
    return touch;
}

PxTouch* PxTouchManager::recycle(double x, double y, int32_t pointID, double pressure) {
    if (_inactiveTouches && !_inactiveTouches->items.empty()) {
        // Held here because between the pop and add() no list refers to the touch.
        rt::Ref<PxTouch> touch = _inactiveTouches->items.back();
        _inactiveTouches->items.pop_back();
        touch->recycle(x, y, pointID, pressure);
        return add(touch.get());
    }
    return add(rt::make<PxTouch>(x, y, pointID, pressure).get());
}

void PxTouchManager::update() {
    if (!list) return;
    // Runs from the back, so erasing a retired touch does not shift those still to be visited.
    for (size_t i = list->items.size(); i-- > 0;) {
        rt::Ref<PxTouch> touch = list->items[i];
        if (!touch || !touch->input) continue;
        if (touch->input->current == PxInputStatus::RELEASED) {
            // Its release was reported at the step before: retired for reuse.
            touch->input->reset();
            // The key is the id still in the touch's input, so the entry has to go before
            // recycle() gives the touch another one.
            _touchesCache.erase(touch->get_touchPointID());
            list->items.erase(list->items.begin() + static_cast<std::ptrdiff_t>(i));
            _inactiveTouches->push(touch);
        } else {
            touch->update();
        }
    }
}

void PxTouchManager::reset() {
    if (!list) return;
    // Puts every touch away at once, without reporting a release; end events that arrive later
    // find no touch.
    _touchesCache.clear();
    for (const auto& touch : list->items) {
        if (!touch) continue;
        if (touch->input) touch->input->reset();
        _inactiveTouches->push(touch);
    }
    list->items.clear();
}

void PxTouchManager::destroy() {
    // Comes first, so that no event reaches the lists while they are being destroyed.
    stopListening();
    PxDestroyUtil::destroyArray(list);
    PxDestroyUtil::destroyArray(_inactiveTouches);
    list = nullptr;
    _inactiveTouches = nullptr;
    _touchesCache.clear();
}

PX_REGISTER(PxTouchManager, "pixie.input.touch.PxTouchManager") {
    r.field("list", &PxTouchManager::list);
    r.field("_inactiveTouches", &PxTouchManager::_inactiveTouches);
    // Given as a property with a getter only: scripts get the copied map, not the cache itself.
    r.property("_touchesCache", &PxTouchManager::get__touchesCache);
    r.staticField("maxTouchPoints", &PxTouchManager::maxTouchPoints);
    r.method("getByID", &PxTouchManager::getByID);
    r.method("getFirst", &PxTouchManager::getFirst);
    r.method("justStarted", &PxTouchManager::justStarted, {rt::Dynamic()});
    r.method("justReleased", &PxTouchManager::justReleased, {rt::Dynamic()});
    r.method("add", &PxTouchManager::add);
    r.method("recycle", &PxTouchManager::recycle);
    r.method("destroy", &PxTouchManager::destroy);
    r.method("reset", &PxTouchManager::reset);
    r.method("update", &PxTouchManager::update);
    r.method("onFocus", &PxTouchManager::onFocus);
    r.method("onFocusLost", &PxTouchManager::onFocusLost);
}
