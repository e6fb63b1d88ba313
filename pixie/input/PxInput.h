#pragma once
// One key or button: its identifier and the state pair `current` / `last`.
//
// press() and release() are events: they look at `current` only and keep
// the value it had in `last`. update() runs once per game step and ages a
// just state: a press between two steps reads JUST_PRESSED for the whole
// next step and PRESSED from the step after; a release likewise.
#include "pixie/input/IPxInput.h"
#include "pixie/input/PxInputStatus.h"
#include "runtime/Reflect.h"

#include <cstdint>

class PxInput : public rt::Object, public IPxInput {
    PX_CLASS(PxInput, rt::Object)
public:
    explicit PxInput(int32_t ID = 0) : ID(ID) {}

    int32_t ID = 0;
    int32_t current = PxInputStatus::RELEASED;
    int32_t last = PxInputStatus::RELEASED;

    void press();
    void release();
    virtual void update();
    void reset();
    bool hasState(int32_t state) const { return PxInputStatus::matches(current, state); }

    bool get_justReleased() const override { return PxInputStatus::isJustReleased(current); }
    bool get_released() const override { return PxInputStatus::isReleased(current); }
    bool get_pressed() const override { return PxInputStatus::isPressed(current); }
    bool get_justPressed() const override { return PxInputStatus::isJustPressed(current); }
};
