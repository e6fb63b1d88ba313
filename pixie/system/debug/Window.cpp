/*
 * Builds a panel from small bitmaps stretched to size and lets the pointer drag or resize it. The
 * constructor sets the limits, adds the parts from back to front, reads the saved visibility and
 * then lays the parts out. The first frame on a stage runs init, which swaps the frame listener
 * for mouse listeners. Moves set the hover flags, a press turns a flag into a drag or a resize and
 * stores an offset in _drag, and later moves apply it until the release. destroy empties the
 * optional values that the layout and drag code check.
 */
#include "pixie/system/debug/Window.h"

#include "pixie/PxG.h"
#include "pixie/system/debug/DebuggerUtil.h"
#include "pixie/system/debug/GraphicCloseButton.h"
#include "pixie/system/debug/GraphicWindowHandle.h"
#include "pixie/system/ui/PxSystemButton.h"
#include "pixie/util/PxDestroyUtil.h"
#include "pixie/util/PxSave.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/text/TextField.h"
#include "runtime/Dynamic.h"

#include <algorithm>
#include <cmath>
#include <limits>

uint32_t Window::BG_COLOR = 0xDD5F5F5F;
uint32_t Window::HEADER_COLOR = 0xBB000000;
double Window::HEADER_ALPHA = 0.8;
int Window::HEADER_HEIGHT = 15;
int Window::windowAmount = 0;

namespace {
using platform::Bitmap;
using platform::BitmapData;
using platform::MouseEvent;

constexpr const char* kSettingsField = "windowSettings";
constexpr int kStoredSettings = 10;
// Stands for no maximum: an int size cannot reach it, so held leaves the size alone.
constexpr double kNoLimit = 1.79e+308;

int truncated(double v) {
    // NaN becomes 0 and values outside the int range stop at its ends, since casting them directly
    // would be undefined; 1e12 gives the largest int.
    if (!(v == v)) return 0;
    v = std::trunc(v);
    if (v >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// The minimum first, then the maximum: a range turned upside down ends at
// its maximum.
double held(double v, double lo, double hi) {
    // held(5, 10, 3) first raises 5 to 10, then returns 3.
    const double low = v < lo ? lo : v;
    return low > hi ? hi : low;
}

rt::Ref<Bitmap> filled(int width, int height, uint32_t argb) {
    return rt::make<Bitmap>(rt::make<BitmapData>(width, height, true, argb));
}

// The default slot, when it is bound.
PxSave* boundSave() {
    PxSave* save = PxG::save.get();
    // The data is checked here too, so callers use save->data without a test of their own.
    return save && save->get_isBound() && save->data ? save : nullptr;
}
} // namespace

Window::Window(const std::string& title, const rt::Ref<BitmapData>& icon, double width, double height,
               bool resizable, std::optional<platform::Rectangle> bounds, bool closable, bool alwaysOnTop) {
    // Both limits must be set before updateSize runs below, as it returns early when either is
    // empty.
    minSize = platform::Point(50, 30);
    _width = truncated(std::fabs(width));
    _height = truncated(std::fabs(height));
    updateBounds(bounds);
    _drag = platform::Point(0, 0);
    _resizable = resizable;
    _closable = closable;
    _alwaysOnTop = alwaysOnTop;

    _shadow = filled(1, 2, 0xFF000000);
    // One pixel each way, so its scales equal its size in pixels. The header is made at full
    // height and stretches only sideways.
    _background = filled(1, 1, BG_COLOR);
    _header = filled(1, HEADER_HEIGHT, HEADER_COLOR);
    _background->setY(_header->height());

    _title = DebuggerUtil::createTextField(2, -1);
    _title->setAlpha(HEADER_ALPHA);
    _title->setText(title);

    // Children added later are drawn over earlier ones, so the body and header come before the
    // title, icon and buttons.
    addChild(_shadow);
    addChild(_background);
    addChild(_header);
    addChild(_title);

    if (icon) {
        _icon = rt::make<Bitmap>(icon);
        _icon->setX(5);
        _icon->setY(2);
        _icon->setAlpha(HEADER_ALPHA);
        addChild(_icon);
        _title->setX(_icon->x() + _icon->width() + 2);
    }
    if (_resizable) {
        _handle = rt::make<Bitmap>(rt::make<GraphicWindowHandle>());
        addChild(_handle);
    }
    if (_closable) {
        // The window owns the button and the button owns this callback, so the callback holds the
        // window weakly to avoid a cycle. The locked reference keeps the window alive while close
        // runs.
        _closeButton = rt::make<PxSystemButton>(rt::make<GraphicCloseButton>(),
                                                [self = rt::Weak<Window>(this)] {
                                                    if (rt::Ref<Window> w = self.lock()) w->close();
                                                });
        _closeButton->setAlpha(HEADER_ALPHA);
        addChild(_closeButton);
    } else {
        // The index must be set before loadSaveData, which reads the entry at _id. The first such
        // window gets 0, and destroy does not lower the count, so closing a window does not free
        // its index.
        _id = windowAmount;
        loadSaveData();
        ++windowAmount;
    }

    // A window given no size at all stays at 0 × 0 until resize is called; 200 × 0 is laid out at
    // once and becomes 200 × 30 if the bounds allow it.
    if (_width != 0 || _height != 0) updateSize();
    bound();

    // The window may not be on a stage yet, so init is tried each frame until it finds one.
    frameListener_ = addEventListener(platform::Event::ENTER_FRAME, [self = rt::Weak<Window>(this)](platform::Event&) {
        if (rt::Ref<Window> w = self.lock()) w->init();
    });
}

Window::~Window() { stopListening(); }

void Window::init() {
    platform::Stage* on = stage();
    if (!on) return;
    // Removing the frame listener makes this setup run once.
    removeEventListener(frameListener_);
    frameListener_ = 0;
    // The stage is remembered because stage() may no longer return it when the listeners have to
    // be removed.
    listenedStage_ = rt::Weak<platform::Stage>(on);
    auto call = [self = rt::Weak<Window>(this)](void (Window::*method)()) {
        return [self, method](platform::Event&) {
            if (rt::Ref<Window> w = self.lock()) ((*w).*method)();
        };
    };
    // Moves and releases are heard on the stage, so a drag goes on and ends properly when the
    // pointer has left the window. Presses count only on the window itself.
    moveListener_ = on->addEventListener(MouseEvent::MOUSE_MOVE, call(&Window::onMouseMove));
    upListener_ = on->addEventListener(MouseEvent::MOUSE_UP, call(&Window::onMouseUp));
    downListener_ = addEventListener(MouseEvent::MOUSE_DOWN, call(&Window::onMouseDown));
}

void Window::stopListening() {
    if (rt::Ref<platform::Stage> on = listenedStage_.lock()) {
        if (moveListener_) on->removeEventListener(moveListener_);
        if (upListener_) on->removeEventListener(upListener_);
    }
    // Zeroed ids let destroy and then the destructor both call this without removing a listener
    // twice.
    moveListener_ = upListener_ = 0;
    listenedStage_ = nullptr;
    if (downListener_) removeEventListener(downListener_);
    if (frameListener_) removeEventListener(frameListener_);
    downListener_ = frameListener_ = 0;
}

void Window::resize(double width, double height) {
    _width = truncated(std::fabs(width));
    _height = truncated(std::fabs(height));
    updateSize();
}

void Window::reposition(double x, double y) {
    setX(x);
    setY(y);
    bound();
}

void Window::updateBounds(std::optional<platform::Rectangle> bounds) {
    _bounds = bounds;
    // The window may grow as large as its bounds: bounds of 800 × 600 give that same maximum size.
    maxSize = bounds ? platform::Point(bounds->width, bounds->height) : platform::Point(kNoLimit, kNoLimit);
}

void Window::bound() {
    if (!_bounds) return;
    // The right limit leaves room for the width: in bounds from 0 to 800, a window 200 wide asked
    // to go to 750 stops at 600.
    setX(held(x(), _bounds->left(), _bounds->right() - _width));
    setY(held(y(), _bounds->top(), _bounds->bottom() - _height));
}

void Window::updateSize() {
    if (!minSize || !maxSize) return;  // destroyed
    // The limits are applied before any part is placed, so all parts use the same final size.
    _width = truncated(held(_width, minSize->x, maxSize->x));
    _height = truncated(held(_height, minSize->y, maxSize->y));
    if (_header) _header->setScaleX(_width);
    if (_background) {
        _background->setScaleX(_width);
        // The body fills what the header leaves: at a height of 100 with a header of 15 it is
        // scaled to 85.
        _background->setScaleY(_height - (_header ? _header->height() : HEADER_HEIGHT));
    }
    if (_shadow) {
        _shadow->setScaleX(_width);
        _shadow->setY(_height);
    }
    if (_title) _title->setWidth(_width - 4);
    if (_handle) {
        _handle->setX(_width - _handle->width());
        _handle->setY(_height - _handle->height());
    }
    if (_closeButton) {
        _closeButton->setX(_width - _closeButton->width() - 3);
        _closeButton->setY(3);
    }
}

void Window::onMouseMove() {
    if (platform::DisplayObjectContainer* p = parent(); p && !p->visible()) {
        // Cleared flags keep a later press from starting a drag or a resize.
        _overHeader = _overHandle = false;
        return;
    }
    // Points left of or above the window count as 0, so during a resize they give the same size as
    // its left or top edge.
    const double mx = std::max(0.0, mouseX()), my = std::max(0.0, mouseY());
    if (_dragging && _drag) {
        _overHeader = true;
        const platform::DisplayObject* space = parent() ? static_cast<platform::DisplayObject*>(parent()) : this;
        // A drag measures the pointer in the parent's space, because the window's own coordinates
        // shift as it moves. A press at local (30, 7) with the pointer now at (230, 107) puts the
        // window at (200, 100).
        const double px = parent() ? space->mouseX() : mouseX() + x();
        const double py = parent() ? space->mouseY() : mouseY() + y();
        setX(px - _drag->x);
        setY(py - _drag->y);
        bound();
    } else if (_resizing && _drag) {
        _overHandle = true;
        // The corner keeps its distance from the pointer taken at the press.
        resize(mx + _drag->x, my + _drag->y);
    } else if (mx >= 0 && mx <= _width && my >= 0 && my <= _height) {
        _overHeader = _header && mx <= _header->width() && my <= _header->height();
        if (_resizable && _handle)
            _overHandle = mx >= _width - _handle->width() && my >= _height - _handle->height();
    } else {
        _overHeader = _overHandle = false;
    }
}

void Window::onMouseDown() {
    // The flags come from the latest move, not from the press itself. The header is tested first,
    // so it wins where both flags are set.
    if (_overHeader) {
        if (_alwaysOnTop) putOnTop();
        _dragging = true;
        _drag = platform::Point(mouseX(), mouseY());
    } else if (_overHandle) {
        if (_alwaysOnTop) putOnTop();
        _resizing = true;
        // Stores the distance from the pointer to the corner. At 200 × 100 a press at (195, 96)
        // keeps (5, 4), and moving to (245, 126) asks for 250 × 130.
        _drag = platform::Point(_width - mouseX(), _height - mouseY());
    }
}

void Window::onMouseUp() {
    // _drag keeps its old value; the two flags alone decide whether it is used.
    _dragging = false;
    _resizing = false;
}

void Window::putOnTop() {
    if (platform::DisplayObjectContainer* p = parent()) p->addChild(rt::Ref<platform::DisplayObject>(this));
}

void Window::setVisible(bool value) {
    // The base class goes first, since the steps below read the state back through visible().
    platform::Sprite::setVisible(value);
    if (!_closable) {
        if (PxSave* save = boundSave()) {
            // A damaged value (not a list) is left as it is.
            if (rt::Array* settings = save->data->get(kSettingsField).asArray()) {
                // Windows without a close button each write to their own index, so the entries of
                // others stay untouched.
                settings->set(_id, rt::Dynamic(visible()));
                save->flush();
            }
        }
    }
    if (toggleButton) toggleButton->set_toggled(!visible());
    if (visible() && _alwaysOnTop) putOnTop();
}

void Window::toggleVisible() { setVisible(!visible()); }

void Window::loadSaveData() {
    PxSave* save = boundSave();
    if (!save) return;
    // The list is created only when the field is absent, so stored choices survive later starts.
    if (!save->data->has(kSettingsField)) {
        auto settings = rt::make<rt::Array>();
        for (int i = 0; i < kStoredSettings; ++i) settings->push(rt::Dynamic(true));
        save->data->set(kSettingsField, rt::Dynamic(settings));
        save->flush();
    }
    // Only a stored `true` shows the window; a missing entry, anything else
    // and a value that is not a list hide it.
    bool shown = false;
    if (rt::Array* settings = save->data->get(kSettingsField).asArray()) {
        const rt::Dynamic entry = settings->get(_id);
        shown = entry.isBool() && entry.asBool();
    }
    // Calls the base class directly, because the window's own setVisible would write the value
    // just read back to the slot.
    platform::Sprite::setVisible(shown);
}

void Window::close() { destroy(); }

void Window::destroy() {
    // With these empty, updateSize and bound return early and the drag and resize branches are
    // skipped.
    minSize.reset();
    maxSize.reset();
    _bounds.reset();
    _drag.reset();
    for (rt::Ref<Bitmap>* part : {&_shadow, &_background, &_header, &_handle}) {
        PxDestroyUtil::removeChild(this, part->get());
        *part = nullptr;
    }
    PxDestroyUtil::removeChild(this, _title.get());
    _title = nullptr;
    _closeButton = PxDestroyUtil::destroy(_closeButton);
    // Removes the mouse listeners, and also the frame listener if the window never reached a
    // stage.
    stopListening();
}

// updateSize and bound are not registered, so scripts change the layout through resize and
// reposition; writing _width or _height alone moves no part.
PX_REGISTER(Window, "pixie.system.debug.Window") {
    r.staticField("BG_COLOR", &Window::BG_COLOR);
    r.staticField("HEADER_COLOR", &Window::HEADER_COLOR);
    r.staticField("HEADER_ALPHA", &Window::HEADER_ALPHA);
    r.staticField("HEADER_HEIGHT", &Window::HEADER_HEIGHT);
    r.staticField("windowAmount", &Window::windowAmount);
    r.field("toggleButton", &Window::toggleButton);
    r.field("_width", &Window::_width);
    r.field("_height", &Window::_height);
    r.field("_overHeader", &Window::_overHeader);
    r.field("_overHandle", &Window::_overHandle);
    r.field("_dragging", &Window::_dragging);
    r.field("_resizing", &Window::_resizing);
    r.field("_resizable", &Window::_resizable);
    r.field("_closable", &Window::_closable);
    r.field("_alwaysOnTop", &Window::_alwaysOnTop);
    r.field("_id", &Window::_id);
    r.method("destroy", &Window::destroy);
    r.method("toggleVisible", &Window::toggleVisible);
    r.method("update", &Window::update);
    r.method("resize", &Window::resize);
    r.method("reposition", &Window::reposition);
    r.method("setVisible", &Window::setVisible);
    r.method("putOnTop", &Window::putOnTop);
    r.method("close", &Window::close);
}
