#pragma once
// One touch point: a pointer placed by the platform's touch events, with the
// point's pressure and the PxInput that holds its pressed state. Like a mouse
// button it remembers where and when its press was seen and reports a swipe
// at the update that sees its release. Made and recycled by PxTouchManager.
#include "pixie/input/IPxInput.h"
#include "pixie/input/PxInput.h"
#include "pixie/input/PxPointer.h"
#include "pixie/util/IPxDestroyable.h"
#include "platform/geom/Point.h"

class PxTouch : public PxPointer, public IPxInput, public IPxDestroyable {
    PX_CLASS(PxTouch, PxPointer)
public:
    PxTouch(double x = 0, double y = 0, int32_t pointID = 0, double pressure = 0);

    double pressure = 0;
    rt::Ref<PxInput> input;
    // The latest stage position in the game object's coordinates.
    platform::Point flashPoint;
    // Owned; a swipe made by this touch refers to it without a copy.
    rt::Ref<PxPoint> justPressedPosition;
    int32_t justPressedTimeInTicks = -1;

    int32_t get_touchPointID() const { return input ? input->ID : 0; }
    bool get_justReleased() const override { return input && input->get_justReleased(); }
    bool get_released() const override { return !input || input->get_released(); }
    bool get_pressed() const override { return input && input->get_pressed(); }
    bool get_justPressed() const override { return input && input->get_justPressed(); }

    // A position in stage pixels.
    void setXY(double x, double y);
    // Takes the touch for a new point: placed, RELEASED, with this id.
    void recycle(double x, double y, int32_t pointID, double pressure);
    void update();
    void destroy() override;
};
