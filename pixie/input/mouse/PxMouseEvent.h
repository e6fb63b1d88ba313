#pragma once
// One registration of the mouse-event manager: an object and the callbacks
// it wants, with its hit-test flags. The static operations forward to the
// engine's one manager, globalManager.
#include "pixie/util/IPxDestroyable.h"
#include "runtime/Callback.h"
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

class PxObject;
class PxSprite;
class PxMouseEventManager;

class PxMouseEvent : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxMouseEvent, rt::Object)
public:
    using Callback = rt::Callback<void(PxObject*)>;

    // Null mouse buttons mean the left button only.
    PxMouseEvent(PxObject* object = nullptr, Callback onMouseDown = nullptr, Callback onMouseUp = nullptr,
                 Callback onMouseOver = nullptr, Callback onMouseOut = nullptr, bool mouseChildren = false,
                 bool mouseEnabled = true, bool pixelPerfect = true, const rt::Ref<rt::Array>& mouseButtons = nullptr);

    // Held until the registration goes (remove, removeAll at every state
    // switch, destroy), so a registration never points at freed memory.
    rt::Ref<PxObject> object;
    Callback onMouseDown;
    Callback onMouseUp;
    Callback onMouseClick;
    Callback onMouseDoubleClick;
    Callback onMouseOver;
    Callback onMouseOut;
    Callback onMouseMove;
    Callback onMouseWheel;
    // False: a hit on this object stops the search (it shields what lies
    // below it in the list).
    bool mouseChildren = false;
    bool mouseEnabled = true;
    bool pixelPerfect = true;
    // The object when it is a sprite: used for the pixel test.
    rt::Ref<PxSprite> sprite;
    // Button ids (PxMouseButtonID) that trigger down and up; an id that
    // names no button is passed over.
    rt::Ref<rt::Array> mouseButtons;

    void destroy() override;

    static rt::Ref<PxMouseEventManager> globalManager;

    // --- forwarding to globalManager ------------------------------------
    static PxObject* add(PxObject* object, Callback onMouseDown = nullptr, Callback onMouseUp = nullptr,
                         Callback onMouseOver = nullptr, Callback onMouseOut = nullptr, bool mouseChildren = false,
                         bool mouseEnabled = true, bool pixelPerfect = true,
                         const rt::Ref<rt::Array>& mouseButtons = nullptr);
    static PxObject* remove(PxObject* object);
    static void reorder();
    static void removeAll();
    static void setMouseDownCallback(PxObject* object, Callback callback);
    static void setMouseUpCallback(PxObject* object, Callback callback);
    static void setMouseOverCallback(PxObject* object, Callback callback);
    static void setMouseOutCallback(PxObject* object, Callback callback);
    static void setMouseClickCallback(PxObject* object, Callback callback);
    static void setMouseDoubleClickCallback(PxObject* object, Callback callback);
    static void setMouseMoveCallback(PxObject* object, Callback callback);
    static void setMouseWheelCallback(PxObject* object, Callback callback);
    static void setObjectMouseButtons(PxObject* object, const rt::Ref<rt::Array>& buttons);
    static void setObjectMouseChildren(PxObject* object, bool value);
    static void setObjectMouseEnabled(PxObject* object, bool value);
    static bool isObjectMouseChildren(PxObject* object);
    static bool isObjectMouseEnabled(PxObject* object);
};
