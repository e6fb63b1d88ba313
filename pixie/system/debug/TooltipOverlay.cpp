/*
 * Shows a text box near the pointer while the pointer is over an owner object. The constructor
 * builds the parts, sizes them, hides the box and then listens to the owner; those events lead
 * through handleMouseEvents to setVisible, which raises the box and moves it onto the stage.
 * Changes of text or size go through updateSize, which derives _width and _height and stretches
 * the pictures to them. destroy empties maxSize and owner, the values that later calls check.
 */
#include "pixie/system/debug/TooltipOverlay.h"

#include "pixie/system/debug/DebuggerUtil.h"
#include "pixie/util/PxDestroyUtil.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"

#include <cmath>

uint32_t TooltipOverlay::BG_COLOR = 0xFF3A3A3A;
double TooltipOverlay::TEXT_ALPHA = 0.8;
int TooltipOverlay::MARGIN_X = 10;
int TooltipOverlay::MARGIN_Y = 10;

namespace {
using platform::MouseEvent;

rt::Ref<platform::Bitmap> filled(int width, int height, uint32_t argb) {
    return rt::make<platform::Bitmap>(rt::make<platform::BitmapData>(width, height, true, argb));
}

// NaN and magnitudes from 2e9 up become 0, which keeps the cast to int within range; 57.9 gives 57
// and -3.7 gives -3.
int truncated(double v) { return v == v && std::fabs(v) < 2e9 ? static_cast<int>(std::trunc(v)) : 0; }
} // namespace

TooltipOverlay::TooltipOverlay(const rt::Ref<platform::DisplayObject>& ownerObject, const std::string& text,
                               double width, double height) {
    owner = ownerObject;
    maxSize = platform::Point(width, height);
    // One pixel wide, so the scale set in updateSize equals the width in pixels; the height stays
    // 2, a line under the box.
    _shadow = filled(1, 2, 0xFF000000);
    _background = filled(1, 1, BG_COLOR);
    textField = DebuggerUtil::createTextField(2, 1);
    textField->setAlpha(TEXT_ALPHA);
    textField->setText(text);
    textField->setWordWrap(true);
    addChild(_shadow);
    addChild(_background);
    addChild(textField);
    updateSize();
    setVisible(false);
    if (owner) {
        // The overlay holds its owner, and the owner holds this handler. A strong reference here
        // would close a cycle and keep both alive.
        auto handle = [self = rt::Weak<TooltipOverlay>(this)](platform::Event& e) {
            if (rt::Ref<TooltipOverlay> t = self.lock()) t->handleMouseEvents(e);
        };
        overListener_ = owner->addEventListener(MouseEvent::MOUSE_OVER, handle);
        outListener_ = owner->addEventListener(MouseEvent::MOUSE_OUT, handle);
    }
}

TooltipOverlay::~TooltipOverlay() {
    // After destroy the owner is null, so the listeners are not removed twice.
    if (owner) {
        if (overListener_) owner->removeEventListener(overListener_);
        if (outListener_) owner->removeEventListener(outListener_);
    }
}

void TooltipOverlay::updateSize() {
    if (!maxSize || !textField) return;  // destroyed
    // The 8 is added to a fixed size as well: text 50.6 wide gives 58, and a fixed 100 gives 108.
    _width = truncated((maxSize->x > 0 ? maxSize->x : textField->textWidth()) + 8);
    _height = truncated((maxSize->y > 0 ? maxSize->y : textField->textHeight()) + 8);
    _background->setScaleX(_width);
    _background->setScaleY(_height);
    _shadow->setScaleX(_width);
    _shadow->setY(_height);
    textField->setWidth(_width);
}

void TooltipOverlay::ensureOnScreen() {
    if (x() < 0) setX(0);
    if (y() < 0) setY(0);
    platform::Stage* on = stage();
    if (!on) return;
    // The right and bottom edges are corrected last. With a stage 800 wide, a box 58 wide at x 790
    // moves to 742; a box wider than the stage ends at a negative x.
    if (x() + _width >= on->stageWidth()) setX(on->stageWidth() - _width);
    if (y() + _height >= on->stageHeight()) setY(on->stageHeight() - _height);
}

void TooltipOverlay::handleMouseEvents(platform::Event& event) {
    if (event.type == MouseEvent::MOUSE_OVER) {
        // A further over event while the box is shown must not move it.
        if (visible()) return;
        auto& mouse = static_cast<MouseEvent&>(event);
        setX(mouse.stageX + MARGIN_X);
        setY(mouse.stageY + MARGIN_Y);
        setVisible(true);
    } else if (event.type == MouseEvent::MOUSE_OUT) {
        setVisible(false);
    }
}

void TooltipOverlay::setVisible(bool value) {
    platform::Sprite::setVisible(value);
    if (value) {
        // Positions are set before this call, so the final correction sees the new place.
        putOnTop();
        ensureOnScreen();
    }
}

void TooltipOverlay::toggleVisible() { setVisible(!visible()); }

void TooltipOverlay::putOnTop() {
    // Adding the child again is what moves it to the front of its parent.
    if (platform::DisplayObjectContainer* p = parent()) p->addChild(rt::Ref<platform::DisplayObject>(this));
}

void TooltipOverlay::reposition(double nx, double ny) {
    setX(nx);
    setY(ny);
    ensureOnScreen();
}

void TooltipOverlay::resize(double width, double height) {
    // The sign is dropped: -120.7 becomes 120. A 0 returns that side to fitting the text.
    maxSize = platform::Point(truncated(std::fabs(width)), truncated(std::fabs(height)));
    updateSize();
}

void TooltipOverlay::setText(const std::string& text) {
    if (!textField) return;
    textField->setText(text);
    updateSize();
    ensureOnScreen();
}

void TooltipOverlay::destroy() {
    _shadow = PxDestroyUtil::removeChild(this, _shadow.get());
    _background = PxDestroyUtil::removeChild(this, _background.get());
    textField = PxDestroyUtil::removeChild(this, textField.get());
    // With maxSize empty, updateSize returns before it touches the released parts.
    maxSize.reset();
    if (owner) {
        if (overListener_) owner->removeEventListener(overListener_);
        if (outListener_) owner->removeEventListener(outListener_);
    }
    overListener_ = outListener_ = 0;
    owner = nullptr;
}

// _width and _height are results of updateSize: a script that writes them does not stretch the box
// and should call resize.
PX_REGISTER(TooltipOverlay, "pixie.system.debug.TooltipOverlay") {
    r.staticField("BG_COLOR", &TooltipOverlay::BG_COLOR);
    r.staticField("TEXT_ALPHA", &TooltipOverlay::TEXT_ALPHA);
    r.staticField("MARGIN_X", &TooltipOverlay::MARGIN_X);
    r.staticField("MARGIN_Y", &TooltipOverlay::MARGIN_Y);
    r.field("_width", &TooltipOverlay::_width);
    r.field("_height", &TooltipOverlay::_height);
    r.field("textField", &TooltipOverlay::textField);
    r.field("owner", &TooltipOverlay::owner);
    r.method("setText", &TooltipOverlay::setText);
    r.method("resize", &TooltipOverlay::resize);
    r.method("reposition", &TooltipOverlay::reposition);
    r.method("setVisible", &TooltipOverlay::setVisible);
    r.method("toggleVisible", &TooltipOverlay::toggleVisible);
    r.method("putOnTop", &TooltipOverlay::putOnTop);
    r.method("update", &TooltipOverlay::update);
    r.method("updateSize", &TooltipOverlay::updateSize);
    r.method("ensureOnScreen", &TooltipOverlay::ensureOnScreen);
    r.method("destroy", &TooltipOverlay::destroy);
}
