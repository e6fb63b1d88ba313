/*
 * Turns stage mouse events into button, wheel and position state, and decides which cursor shows.
 * Listeners change the buttons and the wheel as events arrive, and update() then reads the
 * position from the game and brings the rest into step with it. What the player sees follows from
 * two flags, visible and useSystemCursor, which the setters translate into the container's
 * visibility and the platform's cursor. Record and playback share the _last fields, which hold the
 * state most recently recorded or, for the left button, played back.
 */
#include "pixie/input/mouse/PxMouse.h"

#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/input/mouse/GraphicCursor.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/system/replay/MouseRecord.h"
#include "pixie/util/PxDestroyUtil.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/display/Stage.h"
#include "platform/system/Cursor.h"
#include "runtime/Callback.h"

using platform::MouseEvent;
using S = PxInputStatus;

namespace {
// The platform's system cursor.
void showMouse() { platform::setSystemCursorVisible(true); }
void hideMouse() { platform::setSystemCursorVisible(false); }
} // namespace

PxMouse::PxMouse(platform::DisplayObjectContainer* container) : cursorContainer(container) {
    if (container) {
        // The picture lies right under the pointer, so its container must not take the events
        // meant for what is below it.
        container->mouseChildren = false;
        container->mouseEnabled = false;
    }
    _leftButton = rt::make<PxMouseButton>(PxMouseButtonID::LEFT);
    _middleButton = rt::make<PxMouseButton>(PxMouseButtonID::MIDDLE);
    _rightButton = rt::make<PxMouseButton>(PxMouseButtonID::RIGHT);
    listenTo(PxG::get_stage());
    if (PxG::signals) PxG::signals->postGameStart->add(rt::bindMethod(this, &PxMouse::onGameStart));
    hideMouse();
}

// The listeners hold a bare this pointer and must leave the stage before the mouse is gone.
PxMouse::~PxMouse() { stopListening(); }

platform::DisplayObjectContainer* PxMouse::get_cursorContainer() const { return cursorContainer.get(); }

void PxMouse::listenTo(platform::Stage* stage) {
    // Listening twice would overwrite the ids in listeners_, and the first set could no longer be
    // removed. The stage is held weakly, so once it has gone another may be accepted.
    if (!stage || _stage.get()) return;
    _stage = stage;
    // The listeners ask PxG.mouse through the buttons, as the engine's own
    // buttons do; they go with this mouse.
    auto onButton = [this](rt::Ref<PxMouseButton> PxMouse::*b, bool down) {
        // The button is looked up through the member pointer at each event, so a button that has
        // been replaced or cleared is handled. The local reference keeps it alive while its
        // handler runs.
        return [this, b, down](platform::Event&) {
            if (rt::Ref<PxMouseButton> button = this->*b) down ? button->onDown() : button->onUp();
        };
    };
    // Six button listeners, leave and wheel fill the eight slots of listeners_ exactly; one more
    // needs a larger array.
    size_t i = 0;
    listeners_[i++] = stage->addEventListener(MouseEvent::MOUSE_DOWN, onButton(&PxMouse::_leftButton, true));
    listeners_[i++] = stage->addEventListener(MouseEvent::MOUSE_UP, onButton(&PxMouse::_leftButton, false));
    listeners_[i++] =
        stage->addEventListener(MouseEvent::MIDDLE_MOUSE_DOWN, onButton(&PxMouse::_middleButton, true));
    listeners_[i++] = stage->addEventListener(MouseEvent::MIDDLE_MOUSE_UP, onButton(&PxMouse::_middleButton, false));
    listeners_[i++] = stage->addEventListener(MouseEvent::RIGHT_MOUSE_DOWN, onButton(&PxMouse::_rightButton, true));
    listeners_[i++] = stage->addEventListener(MouseEvent::RIGHT_MOUSE_UP, onButton(&PxMouse::_rightButton, false));
    listeners_[i++] = stage->addEventListener(MouseEvent::MOUSE_LEAVE, [this](platform::Event&) { onMouseLeave(); });
    listeners_[i++] = stage->addEventListener(MouseEvent::MOUSE_WHEEL, [this](platform::Event& e) {
        if (auto* m = dynamic_cast<MouseEvent*>(&e)) onMouseWheel(*m);
    });
}

void PxMouse::stopListening() {
    // If the stage is already gone there is nothing to remove from, and the ids are simply
    // forgotten.
    if (platform::EventDispatcher* s = _stage.get())
        for (platform::ListenerId id : listeners_)
            if (id) s->removeEventListener(id);
    // Zero marks an empty slot. With the ids and the stage cleared, a second call does nothing and
    // listenTo() can start afresh.
    listeners_.fill(0);
    _stage = nullptr;
}

void PxMouse::update() {
    // Must be saved before the position is recomputed, since get_justMoved() compares the two.
    // Going from x = 100 to 104 leaves _prevX at 100, so the mouse counts as moved until an update
    // that finds it at 104 again.
    _prevX = x;
    _prevY = y;
    PxGame* game = PxG::game.get();
    const double localX = game ? game->mouseX() : 0;
    const double localY = game ? game->mouseY() : 0;
    setGlobalFromLocal(localX, localY);
    updatePositions();
    if (visible) {
        // Unscaled: the container is a child of the game object.
        if (platform::DisplayObjectContainer* container = cursorContainer.get()) {
            container->setX(localX);
            container->setY(localY);
        }
    }
    for (PxMouseButton* b : {_leftButton.get(), _middleButton.get(), _rightButton.get()})
        if (b) b->update();
    // The flag lets a value survive one update. After an event with delta 3, the first update
    // keeps wheel at 3 and lowers the flag; the next finds it low and sets wheel to 0.
    if (!_wheelUsed) wheel = 0;
    _wheelUsed = false;
}

void PxMouse::reset() {
    for (PxMouseButton* b : {_leftButton.get(), _middleButton.get(), _rightButton.get()})
        if (b) b->reset();
}

void PxMouse::onMouseWheel(const MouseEvent& event) {
    // A disabled mouse drops the event whole, so neither the value nor the flag changes.
    if (!enabled) return;
    _wheelUsed = true;
    wheel = event.delta;
}

void PxMouse::onMouseLeave() {
    // The left button stays as it is: only the right, then the middle one.
    if (_rightButton) _rightButton->onUp();
    if (_middleButton) _middleButton->onUp();
}

void PxMouse::setContainerVisible(bool value) {
    if (platform::DisplayObjectContainer* container = cursorContainer.get()) container->setVisible(value);
}

// The field can be written last because showCursor() and hideCursor() do not read it; showCursor()
// looks only at useSystemCursor.
bool PxMouse::set_visible(bool value) {
    if (value) showCursor();
    else hideCursor();
    visible = value;
    return value;
}

// hideSystemCursor() reads visible, so leaving the system cursor brings the container back only if
// the mouse is meant to be seen.
bool PxMouse::set_useSystemCursor(bool value) {
    if (value) showSystemCursor();
    else hideSystemCursor();
    useSystemCursor = value;
    return value;
}

void PxMouse::showCursor() {
    if (useSystemCursor) {
        showMouse();
        return;
    }
    // The picture is made at the first showing that needs it; load() without arguments gives the
    // arrow.
    if (!_cursor) load();
    setContainerVisible(true);
    hideMouse();
}

void PxMouse::hideCursor() {
    // Hides both kinds of cursor, so it is right whichever of them was showing.
    setContainerVisible(false);
    hideMouse();
}

void PxMouse::showSystemCursor() {
    setContainerVisible(false);
    showMouse();
}

void PxMouse::hideSystemCursor() {
    hideMouse();
    if (visible) setContainerVisible(true);
}

// Whatever the graphic is, it ends as one Bitmap: a branch fills either bitmap or data, the arrow
// steps in if both are still null, and bare data is wrapped. Without a container the picture is
// kept in _cursor but not displayed.
void PxMouse::load(const rt::Dynamic& graphic, double scale, int32_t xOffset, int32_t yOffset) {
    platform::DisplayObjectContainer* container = cursorContainer.get();
    // The old picture goes first, or it would stay in the container beside the new one.
    if (_cursor && container) PxDestroyUtil::removeChild(container, _cursor.get());

    rt::Ref<platform::BitmapData> data;
    rt::Ref<platform::Bitmap> bitmap;
    if (const rt::ClassInfo* cls = graphic.asClass()) {
        // A class that makes neither a bitmap nor bitmap data falls back to
        // the arrow instead of failing later.
        rt::Ref<rt::Object> made = cls->canCreate() ? cls->create() : nullptr;
        // What the class made is tried as a finished bitmap first and as pixel data only when that
        // fails.
        bitmap = rt::cast<platform::Bitmap>(made);
        if (!bitmap) data = rt::cast<platform::BitmapData>(made);
    } else if (auto* given = dynamic_cast<platform::BitmapData*>(graphic.asObject())) {
        data = given;
    } else if (graphic.isString()) {
        // An id the assets lack gives an empty cursor, without a message.
        bitmap = rt::make<platform::Bitmap>();
        // The bitmap already exists at this point, so an unknown id does not reach the arrow
        // fallback below.
        const std::string& id = graphic.asString();
        if (platform::assets::exists(id))
            bitmap->setBitmapData(rt::cast<platform::BitmapData>(platform::assets::getBitmap(id, false)));
    }
    if (!bitmap && !data) data = rt::make<GraphicCursor>(0, 0);
    if (!bitmap) bitmap = rt::make<platform::Bitmap>(data);

    _cursor = bitmap;
    // The offset is in the container's units and is not multiplied by scale: with xOffset -8 and
    // scale 2 the left edge lies 8 units left of the container's origin, not 16.
    _cursor->setX(xOffset);
    _cursor->setY(yOffset);
    _cursor->setScaleX(scale);
    _cursor->setScaleY(scale);
    if (container) container->addChild(_cursor);
}

void PxMouse::unload() {
    if (!_cursor) return;
    platform::DisplayObjectContainer* container = cursorContainer.get();
    // While the container shows, the picture is replaced by the arrow so that the pointer does not
    // vanish. Otherwise it is dropped, and the next showCursor() that needs a picture loads the
    // arrow.
    if (container && container->visible()) {
        load();
        return;
    }
    if (container) PxDestroyUtil::removeChild(container, _cursor.get());
    _cursor = nullptr;
}

// Assigning the flag to itself is deliberate work: the setter applies it to the cursors, which the
// constructor left hidden.
void PxMouse::onGameStart() { set_visible(visible); }

void PxMouse::onFocusLost() {
    // Must be saved before visible is cleared below, because onFocus() restores from it.
    _visibleWhenFocusLost = visible;
    if (visible) {
        hideCursor();
        visible = false;
    }
    // Comes after hideCursor(), which hides the system cursor too; outside the game the player
    // needs it whatever the flags say.
    showMouse();
}

void PxMouse::onFocus() {
    reset();
    // The order matters, as set_visible() must have the last word. With useSystemCursor true and a
    // saved visible of false, this call shows the system cursor and the next hides it; the other
    // way round it would stay on screen.
    set_useSystemCursor(useSystemCursor);
    set_visible(_visibleWhenFocusLost);
}

void PxMouse::destroy() {
    // Listeners go first, so no event arrives while the buttons are being taken apart. The
    // destructor's own call later finds nothing left to do.
    stopListening();
    cursorContainer = nullptr;
    _cursor = nullptr;
    _leftButton = PxDestroyUtil::destroy(_leftButton);
    _middleButton = PxDestroyUtil::destroy(_middleButton);
    _rightButton = PxDestroyUtil::destroy(_rightButton);
    _cursorBitmapData = PxDestroyUtil::dispose(_cursorBitmapData.get());
    if (PxG::signals) PxG::signals->postGameStart->remove(rt::bindMethod(this, &PxMouse::onGameStart));
}

// Any one difference yields a full record: a move from (10, 20) to (12, 20) also carries the
// button and the wheel. Of the buttons only the left one is compared and stored.
rt::Ref<MouseRecord> PxMouse::record() {
    // A button already destroyed counts as released.
    const int32_t button = _leftButton ? _leftButton->current : S::RELEASED;
    if (_lastX == _globalScreenX && _lastY == _globalScreenY && _lastLeftButtonState == button && _lastWheel == wheel)
        return nullptr;
    _lastX = _globalScreenX;
    _lastY = _globalScreenY;
    _lastLeftButtonState = button;
    _lastWheel = wheel;
    return rt::make<MouseRecord>(_globalScreenX, _globalScreenY, button, wheel);
}

void PxMouse::playback(const rt::Ref<MouseRecord>& record) {
    if (!record) return;
    // Stage listeners such as button widgets must see the release too.
    if (S::isPressed(_lastLeftButtonState) && S::isReleased(record->button)) {
        if (platform::EventDispatcher* s = _stage.get()) {
            MouseEvent up(MouseEvent::MOUSE_UP);
            up.localX = record->x;
            up.localY = record->y;
            s->dispatchEvent(up);
        }
    }
    // The dispatched release also reaches this mouse's own listener; setting the state afterwards
    // makes the recorded value the one that stands.
    if (_leftButton) _leftButton->current = record->button;
    _lastLeftButtonState = record->button;
    wheel = record->wheel;
    // Records hold global screen coordinates, so they bypass the conversion update() makes and go
    // straight to updatePositions().
    _globalScreenX = record->x;
    _globalScreenY = record->y;
    updatePositions();
}

PX_REGISTER(PxMouse, "pixie.input.mouse.PxMouse") {
    r.field("enabled", &PxMouse::enabled);
    r.field("wheel", &PxMouse::wheel);
    r.property("cursorContainer", &PxMouse::get_cursorContainer);
    // Reading takes the field, while writing goes through the setter so that the cursor changes
    // with it. C++ code that assigns the field directly changes no cursor.
    r.property("visible", &PxMouse::visible, nullptr, &PxMouse::set_visible);
    r.property("useSystemCursor", &PxMouse::useSystemCursor, nullptr, &PxMouse::set_useSystemCursor);
    r.field("_leftButton", &PxMouse::_leftButton);
    r.field("_middleButton", &PxMouse::_middleButton);
    r.field("_rightButton", &PxMouse::_rightButton);
    r.field("_wheelUsed", &PxMouse::_wheelUsed);
    r.field("_visibleWhenFocusLost", &PxMouse::_visibleWhenFocusLost);
    r.field("_lastX", &PxMouse::_lastX);
    r.field("_lastY", &PxMouse::_lastY);
    r.field("_lastWheel", &PxMouse::_lastWheel);
    r.field("_lastLeftButtonState", &PxMouse::_lastLeftButtonState);
    r.field("_prevX", &PxMouse::_prevX);
    r.field("_prevY", &PxMouse::_prevY);
    r.property("justMoved", &PxMouse::get_justMoved);
    r.property("pressed", &PxMouse::get_pressed);
    r.property("justPressed", &PxMouse::get_justPressed);
    r.property("released", &PxMouse::get_released);
    r.property("justReleased", &PxMouse::get_justReleased);
    r.property("pressedRight", &PxMouse::get_pressedRight);
    r.property("justPressedRight", &PxMouse::get_justPressedRight);
    r.property("releasedRight", &PxMouse::get_releasedRight);
    r.property("justReleasedRight", &PxMouse::get_justReleasedRight);
    r.property("pressedMiddle", &PxMouse::get_pressedMiddle);
    r.property("justPressedMiddle", &PxMouse::get_justPressedMiddle);
    r.property("releasedMiddle", &PxMouse::get_releasedMiddle);
    r.property("justReleasedMiddle", &PxMouse::get_justReleasedMiddle);
    r.property("justPressedTimeInTicks", &PxMouse::get_justPressedTimeInTicks);
    r.property("justPressedTimeInTicksRight", &PxMouse::get_justPressedTimeInTicksRight);
    r.property("justPressedTimeInTicksMiddle", &PxMouse::get_justPressedTimeInTicksMiddle);
    r.method("update", &PxMouse::update);
    r.method("reset", &PxMouse::reset);
    r.method("onFocus", &PxMouse::onFocus);
    r.method("onFocusLost", &PxMouse::onFocusLost);
    r.method("onGameStart", &PxMouse::onGameStart);
    r.method("destroy", &PxMouse::destroy);
    // Repeats the defaults of the C++ declaration for script callers; the two lists must be kept
    // in step.
    r.method("load", &PxMouse::load, {rt::Dynamic(), rt::Dynamic(1), rt::Dynamic(0), rt::Dynamic(0)});
    r.method("unload", &PxMouse::unload);
    r.method("showCursor", &PxMouse::showCursor);
    r.method("hideCursor", &PxMouse::hideCursor);
    r.method("showSystemCursor", &PxMouse::showSystemCursor);
    r.method("hideSystemCursor", &PxMouse::hideSystemCursor);
    r.method("onMouseLeave", &PxMouse::onMouseLeave);
    r.method("record", &PxMouse::record);
    r.method("playback", &PxMouse::playback);
}
