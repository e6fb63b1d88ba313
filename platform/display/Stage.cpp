/*
 * Turns window changes, frames and pointer input into events for the display tree, with the stage
 * as its root. Setters store the new state before they dispatch or call back, so listeners already
 * read the new value. Listeners may drop objects, so the frame and pointer passes hold references
 * to what they are about to use. Pointer events also share hovered_, which carries the object last
 * under the pointer from one call to the next.
 */
#include "platform/display/Stage.h"

#include "platform/display/Event.h"
#include "platform/gl/Renderer.h"

#include <algorithm>
#include <vector>

namespace platform {

Stage::Stage(int width, int height, uint32_t c) : color(c), width_(std::max(0, width)), height_(std::max(0, height)) {
    stage_ = this;
}

Stage::~Stage() { stage_ = nullptr; }

void Stage::resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    Event e(Event::RESIZE);
    dispatchEvent(e);
}

void Stage::setFrameRate(double rate) {
    // The negated test also catches NaN, which fails every comparison: NaN becomes 0.01, while
    // infinity passes here and is cut to 1000 below.
    if (!(rate >= 0.01)) rate = 0.01;
    if (rate > 1000) rate = 1000;
    frameRate_ = rate;
}

void Stage::setDisplayState(const std::string& state) {
    if (state == displayState_) return;
    displayState_ = state;
    if (onDisplayStateChange) onDisplayStateChange(state);
}

void Stage::setActive(bool active) {
    if (active == active_) return;
    active_ = active;
    Event e(active ? Event::ACTIVATE : Event::DEACTIVATE);
    dispatchEvent(e);
}

namespace {
// Walks depth first, parent before children. The whole list is built before anything is sent, so
// listeners can change the child lists without disturbing this walk.
void collectFrameListeners(DisplayObject* o, std::vector<rt::Ref<DisplayObject>>& out) {
    if (o->hasEventListener(Event::ENTER_FRAME)) out.emplace_back(o);
    if (auto* kids = o->childList())
        for (auto& c : *kids) collectFrameListeners(c.get(), out);
}
} // namespace

void Stage::enterFrame() {
    {
        Event e(Event::ENTER_FRAME);
        dispatchEvent(e);
    }
    // The list's storage is kept for the next frame (a nested call, which
    // nothing makes, would simply start with a fresh list).
    std::vector<rt::Ref<DisplayObject>> listeners = std::move(frameListeners_);
    listeners.clear();
    if (auto* kids = childList())
        for (auto& c : *kids) collectFrameListeners(c.get(), listeners);
    for (auto& o : listeners) {
        Event e(Event::ENTER_FRAME);
        o->dispatchEvent(e);
    }
    // Drops the references now, so an object that only this list still held is not kept until the
    // next frame.
    listeners.clear();
    // Then those on no stage, which no tree reaches. A listener may free
    // one of them, or put it on a stage, before its turn.
    for (DisplayObject* o : offStageFrameHearers()) {
        if (!hearsFramesOffStage(o)) continue;
        // With a count of zero no Ref owns the object, so none is taken: releasing it would bring
        // the count back to zero.
        rt::Ref<DisplayObject> keep(o->refCount() > 0 ? o : nullptr);
        Event e(Event::ENTER_FRAME);
        o->dispatchEvent(e);
    }
    frameListeners_ = std::move(listeners);
}

DisplayObject* Stage::pointerTargetAt(double x, double y) {
    DisplayObject* target = pointerTarget(*this, Point(x, y));
    return target ? target : this;
}

namespace {
void sendMouse(DisplayObject& target, MouseEvent& e) {
    const Point local = target.globalToLocal(Point(e.stageX, e.stageY));
    e.localX = local.x;
    e.localY = local.y;
    target.dispatchEvent(e);
}

MouseEvent pointerMoved(const char* type, const MouseEvent& cause) {
    MouseEvent e(type, cause.stageX, cause.stageY);
    e.timeStamp = cause.timeStamp;
    e.buttons = cause.buttons;
    e.buttonDown = cause.buttonDown;
    e.ctrlKey = cause.ctrlKey;
    e.altKey = cause.altKey;
    e.shiftKey = cause.shiftKey;
    return e;
}
} // namespace

bool Stage::dispatchMouseEvent(MouseEvent& event) {
    // The stage may be held by nobody (on a caller's stack): keep what the
    // listeners could drop.
    rt::Ref<Stage> keepStage(refCount() > 0 ? this : nullptr);
    DisplayObject* target = this;
    if (event.type != MouseEvent::MOUSE_LEAVE) target = pointerTargetAt(event.stageX, event.stageY);
    rt::Ref<DisplayObject> keepTarget(target != this && target->refCount() > 0 ? target : nullptr);
    DisplayObject* now = target == this ? nullptr : target;
    if (hovered_.get() != now) {
        if (rt::Ref<DisplayObject> left = hovered_.lock()) {
            // Cleared before the event goes out, so a listener that dispatches another mouse event
            // does not send this object a second "mouseOut".
            hovered_ = nullptr;
            MouseEvent out = pointerMoved(MouseEvent::MOUSE_OUT, event);
            sendMouse(*left, out);
        }
        hovered_ = now;
        if (now) {
            MouseEvent over = pointerMoved(MouseEvent::MOUSE_OVER, event);
            sendMouse(*now, over);
        }
    }
    // The target was chosen before the out and over listeners ran, so what they move or remove
    // does not redirect this event.
    sendMouse(*target, event);
    return !event.isDefaultPrevented();
}

void Stage::render(Renderer& renderer) { renderer.renderStage(*this); }

} // namespace platform
