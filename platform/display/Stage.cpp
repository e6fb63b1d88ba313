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
    listeners.clear();
    frameListeners_ = std::move(listeners);
}

void Stage::render(Renderer& renderer) { renderer.renderStage(*this); }

} // namespace platform
