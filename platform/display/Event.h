#pragma once
// Events of the display tree. Plain values handed by reference to listeners;
// the dispatcher fills in target and currentTarget.
//
// The type names are the strings the engine listens for ("enterFrame",
// "keyDown", ...); the constants below exist so nobody mistypes them.
#include "platform/app/Clock.h"

#include <cstdint>
#include <string>

namespace platform {

class EventDispatcher;

class Event {
public:
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* ADDED = "added";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* FULLSCREEN = "fullScreen";
    static constexpr const char* EXITING = "exiting";

    explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
        : type(std::move(type)), bubbles(bubbles), cancelable(cancelable), timeStamp(clock().now()) {}
    virtual ~Event() = default;

    std::string type;
    bool bubbles = false;
    bool cancelable = false;
    // When the event arrived, in milliseconds of platform::clock(): the loop
    // stamps input as it takes it from the system, so a listener can tell
    // how long ago the key went down. Events made in code are stamped when
    // they are made.
    double timeStamp = 0;
    // Set by dispatchEvent: the object the event was sent to, and the object
    // whose listeners are running now (they differ while bubbling).
    EventDispatcher* target = nullptr;
    EventDispatcher* currentTarget = nullptr;

    // Listeners of the current object still run; no further object does.
    void stopPropagation() { propagationStopped_ = true; }
    // No further listener runs at all.
    void stopImmediatePropagation() {
        propagationStopped_ = true;
        immediateStopped_ = true;
    }
    void preventDefault() {
        if (cancelable) defaultPrevented_ = true;
    }
    bool isDefaultPrevented() const { return defaultPrevented_; }
    bool propagationStopped() const { return propagationStopped_; }
    bool immediatePropagationStopped() const { return immediateStopped_; }

private:
    bool propagationStopped_ = false;
    bool immediateStopped_ = false;
    bool defaultPrevented_ = false;
};

// Key events carry the engine's key codes (letters 65..90, digits 48..57,
// numpad 96..111, shift/ctrl/alt folded into 16/17/18, ...): the app maps
// SDL keys to these before dispatching.
class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";

    // Where on the keyboard the key sits.
    enum Location : int { STANDARD = 0, LEFT = 1, RIGHT = 2, NUM_PAD = 3 };

    explicit KeyboardEvent(std::string type, int keyCode = 0, int charCode = 0,
                           int keyLocation = STANDARD, bool ctrlKey = false, bool altKey = false,
                           bool shiftKey = false)
        : Event(std::move(type), true, false), keyCode(keyCode), charCode(charCode),
          keyLocation(keyLocation), ctrlKey(ctrlKey), altKey(altKey), shiftKey(shiftKey) {}

    int keyCode = 0;
    int charCode = 0;
    int keyLocation = STANDARD;
    bool ctrlKey = false;
    bool altKey = false;
    bool shiftKey = false;
    bool commandKey = false;
    // A key held down and delivered again by the keyboard's auto-repeat.
    bool repeat = false;
};

class MouseEvent : public Event {
public:
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_WHEEL = "mouseWheel";
    static constexpr const char* CLICK = "click";
    static constexpr const char* MIDDLE_MOUSE_DOWN = "middleMouseDown";
    static constexpr const char* MIDDLE_MOUSE_UP = "middleMouseUp";
    static constexpr const char* RIGHT_MOUSE_DOWN = "rightMouseDown";
    static constexpr const char* RIGHT_MOUSE_UP = "rightMouseUp";
    static constexpr const char* MOUSE_LEAVE = "mouseLeave";
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";

    explicit MouseEvent(std::string type, double stageX = 0, double stageY = 0, int delta = 0)
        : Event(std::move(type), true, false), stageX(stageX), stageY(stageY), delta(delta) {}

    double stageX = 0;
    double stageY = 0;
    // Position in the target's own space, set when the stage routes the
    // event (Stage::dispatchMouseEvent).
    double localX = 0;
    double localY = 0;
    // Wheel steps, positive away from the user.
    int delta = 0;
    // Buttons held: bit 0 left, bit 1 right, bit 2 middle.
    int buttons = 0;
    bool buttonDown = false;
    bool ctrlKey = false;
    bool altKey = false;
    bool shiftKey = false;
    int clickCount = 0;
};

class TouchEvent : public Event {
public:
    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_END = "touchEnd";
    static constexpr const char* TOUCH_MOVE = "touchMove";

    explicit TouchEvent(std::string type, int touchPointID = 0, double stageX = 0,
                        double stageY = 0, double pressure = 1)
        : Event(std::move(type), true, false), touchPointID(touchPointID), stageX(stageX),
          stageY(stageY), pressure(pressure) {}

    int touchPointID = 0;
    double stageX = 0;
    double stageY = 0;
    double pressure = 1;
    bool isPrimaryTouchPoint = false;
};

// Committed text from the keyboard or an input method (UTF-8).
class TextEvent : public Event {
public:
    static constexpr const char* TEXT_INPUT = "textInput";

    explicit TextEvent(std::string type, std::string text = {})
        : Event(std::move(type), true, true), text(std::move(text)) {}

    std::string text;
};

// "activate" / "deactivate" travel as plain Events; this one is for the
// keyboard-focus changes of interactive objects.
class FocusEvent : public Event {
public:
    static constexpr const char* FOCUS_IN = "focusIn";
    static constexpr const char* FOCUS_OUT = "focusOut";

    explicit FocusEvent(std::string type) : Event(std::move(type), true, false) {}
};

class FullScreenEvent : public Event {
public:
    explicit FullScreenEvent(std::string type, bool fullScreen = false, bool interactive = false)
        : Event(std::move(type), false, false), fullScreen(fullScreen), interactive(interactive) {}

    bool fullScreen = false;
    bool interactive = false;
};

} // namespace platform
