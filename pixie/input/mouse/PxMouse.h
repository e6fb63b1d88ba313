#pragma once
// The mouse (PxG.mouse): the pointer position each step, three buttons, the
// wheel, the movement test and the cursor, which is either the engine's
// own picture in a display container that follows the mouse or the
// system's cursor.
//
// Button and wheel events arrive from the stage between steps and change
// state at once; update() ages the just states, recomputes the positions
// (before the buttons, so a press is placed where this step sees the mouse)
// and lets a wheel value live for exactly one step: several wheel events
// before one step are not summed, the last one's delta stands.
//
// Cursor: after set_visible(true) the arrow shows (system cursor hidden)
// unless useSystemCursor, then the system cursor; after set_visible(false)
// nothing; set_useSystemCursor(true) shows the system cursor even while not
// visible. No cursor shows from the mouse's creation until the game starts.
#include "pixie/input/IPxInputManager.h"
#include "pixie/input/PxPointer.h"
#include "pixie/input/mouse/PxMouseButton.h"
#include "platform/display/EventDispatcher.h"
#include "runtime/Reflect.h"

#include <array>

namespace platform {
class Bitmap;
class BitmapData;
class DisplayObjectContainer;
class MouseEvent;
class Stage;
} // namespace platform

class MouseRecord;

class PxMouse : public PxPointer, public IPxInputManager {
    PX_CLASS(PxMouse, PxPointer)
public:
    explicit PxMouse(platform::DisplayObjectContainer* cursorContainer = nullptr);
    ~PxMouse() override;

    bool enabled = true;
    int32_t wheel = 0;
    // The game's input container (non-owning: the game holds it).
    rt::Weak<platform::DisplayObjectContainer> cursorContainer;
    platform::DisplayObjectContainer* get_cursorContainer() const;
    bool visible = true;
    bool useSystemCursor = false;
    rt::Ref<PxMouseButton> _leftButton;
    rt::Ref<PxMouseButton> _middleButton;
    rt::Ref<PxMouseButton> _rightButton;
    rt::Ref<platform::Bitmap> _cursor;
    rt::Ref<platform::BitmapData> _cursorBitmapData;
    bool _wheelUsed = false;
    bool _visibleWhenFocusLost = true;
    int32_t _lastX = 0, _lastY = 0, _lastWheel = 0, _lastLeftButtonState = 0;
    int32_t _prevX = 0, _prevY = 0;
    rt::Weak<platform::EventDispatcher> _stage;

    // Adds the stage listeners unless already listening to a stage (a mouse
    // made before any stage exists starts when the game reaches one).
    void listenTo(platform::Stage* stage);

    bool get_justMoved() const { return x != _prevX || y != _prevY; }
    bool get_pressed() const { return button(_leftButton, &PxInput::get_pressed); }
    bool get_justPressed() const { return button(_leftButton, &PxInput::get_justPressed); }
    bool get_released() const { return button(_leftButton, &PxInput::get_released); }
    bool get_justReleased() const { return button(_leftButton, &PxInput::get_justReleased); }
    bool get_pressedRight() const { return button(_rightButton, &PxInput::get_pressed); }
    bool get_justPressedRight() const { return button(_rightButton, &PxInput::get_justPressed); }
    bool get_releasedRight() const { return button(_rightButton, &PxInput::get_released); }
    bool get_justReleasedRight() const { return button(_rightButton, &PxInput::get_justReleased); }
    bool get_pressedMiddle() const { return button(_middleButton, &PxInput::get_pressed); }
    bool get_justPressedMiddle() const { return button(_middleButton, &PxInput::get_justPressed); }
    bool get_releasedMiddle() const { return button(_middleButton, &PxInput::get_released); }
    bool get_justReleasedMiddle() const { return button(_middleButton, &PxInput::get_justReleased); }
    int32_t get_justPressedTimeInTicks() const { return ticksOf(_leftButton); }
    int32_t get_justPressedTimeInTicksRight() const { return ticksOf(_rightButton); }
    int32_t get_justPressedTimeInTicksMiddle() const { return ticksOf(_middleButton); }

    void update() override;
    void reset() override;
    void onFocus() override;
    void onFocusLost() override;
    void onGameStart();
    void destroy() override;

    // The engine cursor: graphic is a class making a bitmap (or bitmap
    // data), bitmap data, an asset id (an id the assets lack gives an empty
    // cursor, silently) or null for the arrow. The offsets place the
    // picture's top-left relative to the mouse.
    void load(const rt::Dynamic& graphic = rt::Dynamic(), double scale = 1, int32_t xOffset = 0, int32_t yOffset = 0);
    void unload();

    bool set_visible(bool value);
    bool set_useSystemCursor(bool value);
    void showCursor();
    void hideCursor();
    void showSystemCursor();
    void hideSystemCursor();

    void onMouseWheel(const platform::MouseEvent& event);
    void onMouseLeave();

    // Null while nothing changed since the last record.
    rt::Ref<MouseRecord> record();
    void playback(const rt::Ref<MouseRecord>& record);

private:
    using Predicate = bool (PxInput::*)() const;
    static bool button(const rt::Ref<PxMouseButton>& b, Predicate p) { return b && (b.get()->*p)(); }
    static int32_t ticksOf(const rt::Ref<PxMouseButton>& b) { return b ? b->justPressedTimeInTicks : -1; }
    void setContainerVisible(bool value);
    void stopListening();

    std::array<platform::ListenerId, 8> listeners_{};
};
