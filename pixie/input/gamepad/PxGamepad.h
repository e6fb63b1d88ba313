#pragma once
// One connected game controller.
//
// Once per game step update() reads every control of its platform device
// (six axes, then the buttons) into one button per control, pressed while
// the value is beyond the dead zone (either direction) and released while
// inside it, and turns stick movement past each stick's threshold into its
// four fake direction buttons, numbered after the device's controls.
// Buttons are indexed by raw number and made as they are first needed.
//
// Queries go by the model-independent identifiers (PxGamepadInputID),
// which the model's mapping turns into raw numbers, or by raw number;
// axis reads apply the dead zone per axis or over the whole stick.
//
// The manager owns its gamepads and the gamepad owns its buttons, lists and
// mapping; the device belongs to the platform. A destroyed gamepad keeps no
// buttons: it updates nothing and answers every button query with false.
#include "pixie/input/gamepad/PxGamepadAttachment.h"
#include "pixie/input/gamepad/PxGamepadButton.h"
#include "pixie/input/gamepad/PxGamepadDeadZoneMode.h"
#include "pixie/input/gamepad/PxGamepadModel.h"
#include "pixie/util/IPxDestroyable.h"
#include "runtime/Reflect.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class GameInputDevice;
}
class PxBasePoint;
class PxGamepadAnalogList;
class PxGamepadAnalogStick;
class PxGamepadButtonList;
class PxGamepadManager;
class PxGamepadMapping;
class PxGamepadMotionValueList;
class PxGamepadPointerValueList;

class PxGamepad : public rt::Object, public IPxDestroyable {
    PX_CLASS(PxGamepad, rt::Object)
public:
    // Raw numbers this far apart are kept in the button array; a request
    // for a higher one (only a model constant far past every control, such
    // as the OUYA's home button) gets a fresh button each time instead of
    // growing the array to that size.
    static constexpr int32_t MAX_STORED_RAW_ID = 255;

    explicit PxGamepad(int32_t id = 0, PxGamepadManager* manager = nullptr,
                       std::optional<PxGamepadModel> model = std::nullopt);
    ~PxGamepad() override;

    int32_t id = 0;
    PxGamepadModel model = PxGamepadModel::XINPUT;
    PxGamepadModel detectedModel = PxGamepadModel::XINPUT;
    rt::Ref<PxGamepadMapping> mapping;
    bool connected = true;
    PxGamepadAttachment attachment = PxGamepadAttachment::NONE;
    PxGamepadDeadZoneMode deadZoneMode = PxGamepadDeadZoneMode::INDEPENDENT_AXES;
    rt::Ref<PxGamepadButtonList> pressed;
    rt::Ref<PxGamepadButtonList> released;
    rt::Ref<PxGamepadButtonList> justPressed;
    rt::Ref<PxGamepadButtonList> justReleased;
    rt::Ref<PxGamepadAnalogList> analog;
    rt::Ref<PxGamepadMotionValueList> motion;
    rt::Ref<PxGamepadPointerValueList> pointer;
    // Zeroed by reset and read by anyInput; nothing else writes it.
    std::array<double, 6> axis{};
    bool axisActive = false;
    rt::Weak<PxGamepadManager> manager;
    double _deadZone = 0.15;
    rt::Ref<platform::GameInputDevice> _device;
    std::vector<rt::Ref<PxGamepadButton>> buttons;

    std::optional<std::string> get_name() const;
    double get_deadZone() const;
    double set_deadZone(double value);
    PxGamepadModel set_model(PxGamepadModel value);
    PxGamepadAttachment set_attachment(PxGamepadAttachment value);
    // The model's mapping, or the common layout with the model's labels for
    // a model whose table numbers another input layer's controls.
    rt::Ref<PxGamepadMapping> createMappingForModel(PxGamepadModel value) const;
    std::optional<std::string> getInputLabel(int32_t inputID) const;

    void update();
    void reset();
    void destroy() override;
    std::string toString() const override;

    // Button queries by identifier.
    bool checkStatus(int32_t inputID, int32_t status) const;
    bool checkButtonArrayState(const rt::Ref<rt::Array>& ids, int32_t status) const;
    bool anyPressed(const rt::Ref<rt::Array>& ids) const;
    bool anyJustPressed(const rt::Ref<rt::Array>& ids) const;
    bool anyJustReleased(const rt::Ref<rt::Array>& ids) const;
    bool anyButton(int32_t status = 1) const;
    bool anyInput() const;
    int32_t firstPressedID() const;
    int32_t firstJustPressedID() const;
    int32_t firstJustReleasedID() const;

    // Button queries by raw number.
    // Made on first request (not stored for a raw number below -1 or past
    // MAX_STORED_RAW_ID); null for -1 and once destroyed.
    rt::Ref<PxGamepadButton> getButton(int32_t rawID);
    // The button at a raw number, or null (never made here).
    PxGamepadButton* buttonAt(int32_t rawID) const;
    bool checkStatusRaw(int32_t rawID, int32_t status) const;
    bool checkButtonArrayStateRaw(const rt::Ref<rt::Array>& rawIDs, int32_t status) const;
    bool anyPressedRaw(const rt::Ref<rt::Array>& rawIDs) const;
    bool anyJustPressedRaw(const rt::Ref<rt::Array>& rawIDs) const;
    bool anyJustReleasedRaw(const rt::Ref<rt::Array>& rawIDs) const;
    int32_t firstPressedRawID() const;
    int32_t firstJustPressedRawID() const;
    int32_t firstJustReleasedRawID() const;

    // Axis queries.
    double getAxisValue(int32_t rawID) const;
    double getAnalogAxisValueIndependent(int32_t rawID) const;
    double getAnalogAxisValueCircular(const PxGamepadAnalogStick* stick, int32_t rawID) const;
    double getAnalogXAxisValue(const PxGamepadAnalogStick* stick) const;
    double getAnalogYAxisValue(const PxGamepadAnalogStick* stick) const;
    double getXAxisRaw(const PxGamepadAnalogStick* stick) const { return getAnalogXAxisValue(stick); }
    double getYAxisRaw(const PxGamepadAnalogStick* stick) const { return getAnalogYAxisValue(stick); }
    double getXAxis(int32_t inputID) const;
    double getYAxis(int32_t inputID) const;
    // A pooled point the caller puts back.
    rt::Ref<PxBasePoint> getAnalogAxes(int32_t inputID) const;
    double getAxis(int32_t inputID) const;
    double getAxisRaw(int32_t rawID) const;
    double applyAxisFlip(double value, int32_t axisID) const;
    bool isAxisForAnalogStick(int32_t axisID) const;
    PxGamepadAnalogStick* getAnalogStickByAxis(int32_t axisID) const;
    void handleAxisMove(int32_t axisIndex, double newValue, double oldValue);
    void handleAxisMoveSub(const PxGamepadAnalogStick* stick, int32_t axisID, double value, double oldValue,
                           double sign = 1.0);

    // By name a model or attachment is an enumeration value; null is
    // refused with an rt::Error rather than read as the first value.
    PxGamepadModel setModelChecked(const std::optional<PxGamepadModel>& value);
    PxGamepadAttachment setAttachmentChecked(const std::optional<PxGamepadAttachment>& value);
    rt::Ref<rt::Array> get_buttons() const;
    PxGamepadManager* get_manager() const;
    rt::Ref<rt::Array> get_axis() const;

private:
    bool hasStatusAt(int32_t rawID, int32_t status) const;
    int32_t firstRawWhere(bool (*test)(int32_t state)) const;
    // Null once destroyed: no buttons are made or updated any more.
    bool destroyed_ = false;
};
