#pragma once
// An action with an x and a y: triggered like a digital action, its values
// come from the first input of the evaluation (the most recently bound) that
// triggered. check() clears the values first, so a second check() in the
// same frame answers the cached result with x and y at 0.
#include "pixie/input/actions/AnalogAxis.h"
#include "pixie/input/actions/PxAction.h"
#include "pixie/input/actions/PxActionInputAnalog.h"
#include "runtime/Callback.h"

class PxActionAnalog : public PxAction {
    PX_CLASS(PxActionAnalog, PxAction)
public:
    using Callback = rt::Callback<void(PxActionAnalog*)>;

    explicit PxActionAnalog(const std::string& name = "", Callback callback = nullptr);

    Callback callback;

    double get_x() const { return _x.value_or(0); }
    double get_y() const { return _y.value_or(0); }

    PxActionAnalog* add(PxActionInputAnalog* input);
    PxActionAnalog* addGamepad(int32_t inputID, int32_t trigger, int32_t axis = AnalogAxis::EITHER_AXIS,
                               int32_t gamepadID = PxInputDeviceID::FIRST_ACTIVE);
    PxActionAnalog* addMouseMotion(int32_t trigger, int32_t axis = AnalogAxis::EITHER_AXIS, int32_t pixelsPerUnit = 10,
                                   double deadZone = 0.1, bool invertY = false, bool invertX = false);
    PxActionAnalog* addMouseClickAndDragMotion(int32_t buttonID, int32_t trigger, int32_t axis = AnalogAxis::EITHER_AXIS,
                                               int32_t pixelsPerUnit = 10, double deadZone = 0.1, bool invertY = false,
                                               bool invertX = false);
    PxActionAnalog* addMousePosition(int32_t trigger, int32_t axis = AnalogAxis::EITHER_AXIS);

    bool check() override;
    void destroy() override;
    std::string toString() const override;
};
