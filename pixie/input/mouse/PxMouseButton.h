#pragma once
// One mouse button: a PxInput that also remembers where (screen position on
// PxG.camera) and when (the game's ticks) its last press was seen, and
// reports a swipe in PxG.swipes at the update that sees its release.
#include "pixie/input/PxInput.h"
#include "pixie/input/mouse/PxMouseButtonID.h"
#include "pixie/math/PxPoint.h"
#include "pixie/util/IPxDestroyable.h"

class PxMouseButton : public PxInput, public IPxDestroyable {
    PX_CLASS(PxMouseButton, PxInput)
public:
    explicit PxMouseButton(int32_t ID = PxMouseButtonID::LEFT);

    // Owned; a swipe made by this button refers to it without a copy.
    rt::Ref<PxPoint> justPressedPosition;
    int32_t justPressedTimeInTicks = -1;

    // The button of PxG.mouse, or null for another id.
    static PxMouseButton* getByID(int32_t id);

    // Stage listeners; they consult PxG.mouse, not the mouse that made them.
    void onDown();
    void onUp();

    void update() override;
    void destroy() override;
};
