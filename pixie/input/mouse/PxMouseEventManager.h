#pragma once
// Calls registered objects back when the mouse (or a touch) goes over them,
// leaves them, moves over them, presses, releases, clicks or double-clicks on
// them, or turns the wheel over them. A frame-loop plugin after the timers
// and tweens, so it sees this step's inputs and runs before the state; it
// empties itself when a state switch begins.
//
// Registrations are hit-tested in list order (top-most first after
// reorder()); a hit on one whose mouseChildren is false ends the search, so
// it shields everything after it. A click needs the left press and release
// over the same object; a double click is a second click within
// maxDoubleClickDelay ms of the previous left release anywhere.
#include "pixie/PxBasic.h"
#include "pixie/input/mouse/PxMouseEvent.h"
#include "pixie/math/PxPoint.h"
#include "pixie/util/PxArrayUtil.h"

class PxCamera;
class PxPointer;
class PxTypedGroupBase;

class PxMouseEventManager : public PxBasic {
    PX_CLASS(PxMouseEventManager, PxBasic)
public:
    using Callback = PxMouseEvent::Callback;
    using EventList = PxArray<PxMouseEvent>;

    PxMouseEventManager();
    ~PxMouseEventManager() override;

    rt::Ref<EventList> _list;
    // Under the pointer at the end of the previous step.
    rt::Ref<EventList> _overList;
    // With a click callback, under the pointer at the latest left press.
    rt::Ref<EventList> _downList;
    // Clicked once, waiting for the second click.
    rt::Ref<EventList> _clickList;
    int32_t mouseClickedTime = -1;
    rt::Ref<PxPoint> _point;
    int32_t maxDoubleClickDelay = 500;

    PxObject* add(PxObject* object, Callback onMouseDown = nullptr, Callback onMouseUp = nullptr,
                  Callback onMouseOver = nullptr, Callback onMouseOut = nullptr, bool mouseChildren = false,
                  bool mouseEnabled = true, bool pixelPerfect = true, const rt::Ref<rt::Array>& mouseButtons = nullptr);
    PxMouseEvent* addEvent(PxMouseEvent* event);
    // Destroys every registration of the object.
    PxObject* remove(PxObject* object);
    void removeAll();
    // The registrations in the current state's display order, top-most
    // first, those without mouseChildren ahead; registrations of objects
    // outside the state's tree drop out (not destroyed).
    void reorder();
    // The first registration of the object in the list (_list when null).
    PxMouseEvent* get(PxObject* object, const rt::Ref<EventList>& register_ = nullptr) const;

    void setMouseDownCallback(PxObject* object, Callback callback);
    void setMouseUpCallback(PxObject* object, Callback callback);
    void setMouseOverCallback(PxObject* object, Callback callback);
    void setMouseOutCallback(PxObject* object, Callback callback);
    void setMouseClickCallback(PxObject* object, Callback callback);
    void setMouseDoubleClickCallback(PxObject* object, Callback callback);
    void setMouseMoveCallback(PxObject* object, Callback callback);
    void setMouseWheelCallback(PxObject* object, Callback callback);
    void setObjectMouseButtons(PxObject* object, const rt::Ref<rt::Array>& buttons);
    void setObjectMouseChildren(PxObject* object, bool value);
    void setObjectMouseEnabled(PxObject* object, bool value);
    // Throws for an object that is not registered.
    bool isObjectMouseChildren(PxObject* object) const;
    // False for an object that is not registered.
    bool isObjectMouseEnabled(PxObject* object) const;

    bool checkOverlap(PxMouseEvent* event);
    bool checkOverlapWithPoint(PxMouseEvent* event, const rt::Ref<PxPoint>& point, PxCamera* camera);
    static int32_t sortByMouseChildren(PxMouseEvent* a, PxMouseEvent* b);
    void traversePxGroup(PxTypedGroupBase* group, const rt::Ref<EventList>& orderedObjects);
    void clearRegistry();

    void update(double elapsed) override;
    void destroy() override;

private:
    void place(const rt::Ref<PxMouseEvent>& event);
    bool pointerHits(const PxPointer& pointer, PxMouseEvent* event, PxCamera* camera);
    // The over list of this step is built here and swapped with _overList,
    // so a step allocates no list.
    rt::Ref<EventList> currentOver_;
};
