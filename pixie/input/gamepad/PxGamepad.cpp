/*
 * Turns the raw controls of one device into button states and axis values, and answers queries by
 * raw number or by input ID. Each update() compares the controls with their last values, lets
 * sticks press or release direction buttons, applies the dead zone and then steps the buttons.
 * Button queries read those stored states, while stick and axis queries read the device at the
 * moment of the call. The mapping, rebuilt when the model is set, translates IDs, names the stick
 * axes and says which are flipped. After destroy() there are no buttons and update() does nothing.
 */
#include "pixie/input/gamepad/PxGamepad.h"

#include "pixie/input/PxInputStatus.h"
#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/gamepad/lists/PxGamepadAnalogList.h"
#include "pixie/input/gamepad/lists/PxGamepadButtonList.h"
#include "pixie/input/gamepad/lists/PxGamepadMotionValueList.h"
#include "pixie/input/gamepad/lists/PxGamepadPointerValueList.h"
#include "pixie/input/gamepad/mappings/CommonLayoutMapping.h"
#include "pixie/input/gamepad/mappings/LogitechMapping.h"
#include "pixie/input/gamepad/mappings/MFiMapping.h"
#include "pixie/input/gamepad/mappings/MayflashWiiRemoteMapping.h"
#include "pixie/input/gamepad/mappings/OUYAMapping.h"
#include "pixie/input/gamepad/mappings/PS4Mapping.h"
#include "pixie/input/gamepad/mappings/PSVitaMapping.h"
#include "pixie/input/gamepad/mappings/SwitchJoyconLeftMapping.h"
#include "pixie/input/gamepad/mappings/SwitchJoyconRightMapping.h"
#include "pixie/input/gamepad/mappings/SwitchProMapping.h"
#include "pixie/input/gamepad/mappings/WiiRemoteMapping.h"
#include "pixie/input/gamepad/mappings/XInputMapping.h"
#include "pixie/math/PxDebugText.h"
#include "pixie/math/PxPoint.h"
#include "platform/app/GameInput.h"
#include "runtime/Callback.h"
#include "runtime/Error.h"

#include <cmath>

using S = PxInputStatus;
using G = PxGamepadInputID;

// A missing model counts as XINPUT. The lists receive this pad while it is still being built,
// before its mapping is assigned, so their constructors must not rely on the mapping.
PxGamepad::PxGamepad(int32_t id, PxGamepadManager* manager, std::optional<PxGamepadModel> model)
    : id(id), manager(manager) {
    pressed = rt::make<PxGamepadButtonList>(S::PRESSED, this);
    released = rt::make<PxGamepadButtonList>(S::RELEASED, this);
    justPressed = rt::make<PxGamepadButtonList>(S::JUST_PRESSED, this);
    justReleased = rt::make<PxGamepadButtonList>(S::JUST_RELEASED, this);
    analog = rt::make<PxGamepadAnalogList>(this);
    motion = rt::make<PxGamepadMotionValueList>(this);
    pointer = rt::make<PxGamepadPointerValueList>(this);
    this->model = model.value_or(PxGamepadModel::XINPUT);
    mapping = createMappingForModel(this->model);
    // Set only here; a later set_model() changes model and mapping but leaves this value as it
    // was.
    detectedModel = this->model;
}

PxGamepad::~PxGamepad() = default;

// No value without a device, as opposed to an empty name.
std::optional<std::string> PxGamepad::get_name() const {
    if (!_device) return std::nullopt;
    return _device->name;
}

// The manager's global dead zone, when set, wins over the pad's own. With a global 0.3 and an own
// 0.1 this gives 0.3, and a value stored by set_deadZone() shows only once the global one is gone.
double PxGamepad::get_deadZone() const {
    PxGamepadManager* m = manager.get();
    if (m && m->globalDeadZone) return *m->globalDeadZone;
    return _deadZone;
}

double PxGamepad::set_deadZone(double value) {
    _deadZone = value;
    return value;
}

// Passes on the pad's current attachment, so a mapping made after a model change starts with it.
// Models without a case of their own get the XInput table.
rt::Ref<PxGamepadMapping> PxGamepad::createMappingForModel(PxGamepadModel value) const {
    switch (value) {
    // These two tables number another input layer's controls (Logitech
    // buttons from raw 0, over the axes; the adapter's d-pad where the
    // triggers are), not the common layout our platform delivers every pad
    // in: such pads translate by that layout and keep their model's labels.
    case PxGamepadModel::LOGITECH:
        return rt::make<CommonLayoutMapping>(rt::make<LogitechMapping>(attachment), attachment);
    case PxGamepadModel::MAYFLASH_WII_REMOTE:
        return rt::make<CommonLayoutMapping>(rt::make<MayflashWiiRemoteMapping>(attachment), attachment);
    case PxGamepadModel::OUYA: return rt::make<OUYAMapping>(attachment);
    case PxGamepadModel::PS4: return rt::make<PS4Mapping>(attachment);
    case PxGamepadModel::PSVITA: return rt::make<PSVitaMapping>(attachment);
    case PxGamepadModel::WII_REMOTE: return rt::make<WiiRemoteMapping>(attachment);
    case PxGamepadModel::MFI: return rt::make<MFiMapping>(attachment);
    case PxGamepadModel::SWITCH_PRO: return rt::make<SwitchProMapping>(attachment);
    case PxGamepadModel::SWITCH_JOYCON_LEFT: return rt::make<SwitchJoyconLeftMapping>(attachment);
    case PxGamepadModel::SWITCH_JOYCON_RIGHT: return rt::make<SwitchJoyconRightMapping>(attachment);
    default: return rt::make<XInputMapping>(attachment);
    }
}

// The old mapping is replaced along with its stick objects, so a stick pointer taken from it
// should not be kept across this call.
PxGamepadModel PxGamepad::set_model(PxGamepadModel value) {
    model = value;
    mapping = createMappingForModel(value);
    return value;
}

// Stored on the pad as well as in the mapping, because the next mapping is built from the pad's
// value.
PxGamepadAttachment PxGamepad::set_attachment(PxGamepadAttachment value) {
    attachment = value;
    mapping->set_attachment(value);
    return value;
}

// Throws before anything is changed, so the pad keeps its model and mapping when given null.
PxGamepadModel PxGamepad::setModelChecked(const std::optional<PxGamepadModel>& value) {
    if (!value) throw rt::Error("A gamepad model cannot be null");
    return set_model(*value);
}

PxGamepadAttachment PxGamepad::setAttachmentChecked(const std::optional<PxGamepadAttachment>& value) {
    if (!value) throw rt::Error("A gamepad attachment cannot be null");
    return set_attachment(*value);
}

std::optional<std::string> PxGamepad::getInputLabel(int32_t inputID) const { return mapping->getInputLabel(inputID); }

// Works in two passes: first the device's values are turned into presses and releases, then every
// stored button is stepped. The second pass runs without a device too.
void PxGamepad::update() {
    if (destroyed_) return;
    if (platform::GameInputDevice* device = _device.get()) {
        const double dz = get_deadZone();
        for (int32_t i = 0; i < device->numControls(); ++i) {
            const double value = device->getControlAt(i)->value;
            // Held by reference, since handling a stick axis may create a direction button and
            // resize the list underneath.
            rt::Ref<PxGamepadButton> button = getButton(i);
            // Must come before the new value is stored: button->value still holds the last
            // update's reading, and a threshold crossing is found by comparing the two.
            if (isAxisForAnalogStick(i)) handleAxisMove(i, value, button->value);
            button->value = value;
            const double v = std::abs(value);
            // The size of the value counts, not its sign. With a dead zone of 0.15, a reading of
            // -0.2 presses and 0.1 releases, while exactly 0.15 leaves the button as it was.
            if (dz > v) button->release();
            else if (v > dz) button->press();
        }
    }
    for (const rt::Ref<PxGamepadButton>& b : buttons)
        if (b) b->update();
}

void PxGamepad::reset() {
    for (const rt::Ref<PxGamepadButton>& b : buttons)
        if (b) b->reset();
    axis.fill(0);
}

// The mapping stays, so labels can still be asked for. Letting go of the manager also ends the
// effect of its global dead zone on this pad.
void PxGamepad::destroy() {
    connected = false;
    destroyed_ = true;
    buttons.clear();
    axis.fill(0);
    manager = nullptr;
}

std::string PxGamepad::toString() const {
    // Shows the dead zone in effect, which may be the manager's and not the pad's own.
    return pxDebugText({{"id", id}, {"model", rt::toDynamic(model)}, {"deadZone", get_deadZone()}});
}

// --- buttons ----------------------------------------------------------------

PxGamepadButton* PxGamepad::buttonAt(int32_t rawID) const {
    const auto index = static_cast<uint32_t>(rawID);
    return index < buttons.size() ? buttons[index].get() : nullptr;
}

// Creates the button on first request, so asking for one can grow the list. Raw 3 on an empty list
// makes four slots, with 0 to 2 left null; that is why the loops over buttons test for null. The
// result itself is null only for -1 or after destroy().
rt::Ref<PxGamepadButton> PxGamepad::getButton(int32_t rawID) {
    if (rawID == -1 || destroyed_) return nullptr;
    if (PxGamepadButton* b = buttonAt(rawID)) return b;
    auto button = rt::make<PxGamepadButton>(rawID);
    // Outside the stored range the caller gets a loose button that the pad does not keep: the next
    // request makes another, and neither update() nor the queries see it.
    if (rawID < 0 || rawID > MAX_STORED_RAW_ID) return button;
    if (static_cast<size_t>(rawID) >= buttons.size()) buttons.resize(static_cast<size_t>(rawID) + 1);
    buttons[static_cast<size_t>(rawID)] = button;
    return button;
}

// A button that was never created has no status, so this is false even when asked for the released
// one.
bool PxGamepad::hasStatusAt(int32_t rawID, int32_t status) const {
    PxGamepadButton* b = buttonAt(rawID);
    return b && b->hasState(status);
}

bool PxGamepad::anyButton(int32_t status) const {
    for (const rt::Ref<PxGamepadButton>& b : buttons)
        if (b && b->hasState(status)) return true;
    return false;
}

// ANY and NONE are answered from all buttons and must be caught before the mapping is asked for a
// raw number. NONE is the exact opposite of ANY for the same status: with one button held, ANY
// pressed is true and NONE pressed is false.
bool PxGamepad::checkStatus(int32_t inputID, int32_t status) const {
    if (inputID == G::ANY) return anyButton(status);
    if (inputID == G::NONE) return !anyButton(status);
    return hasStatusAt(mapping->getRawID(inputID), status);
}

// Takes the number as it is: ANY and NONE have no special meaning here.
bool PxGamepad::checkStatusRaw(int32_t rawID, int32_t status) const { return hasStatusAt(rawID, status); }

// True as soon as one ID has the status; a null or empty list gives false. The IDs go through
// checkStatus(), so ANY and NONE work inside the list too.
bool PxGamepad::checkButtonArrayState(const rt::Ref<rt::Array>& ids, int32_t status) const {
    if (!ids) return false;
    for (int32_t i = 0; i < ids->length(); ++i)
        if (checkStatus(ids->get(i).asInt(), status)) return true;
    return false;
}

bool PxGamepad::checkButtonArrayStateRaw(const rt::Ref<rt::Array>& rawIDs, int32_t status) const {
    if (!rawIDs) return false;
    for (int32_t i = 0; i < rawIDs->length(); ++i)
        if (checkStatusRaw(rawIDs->get(i).asInt(), status)) return true;
    return false;
}

bool PxGamepad::anyPressed(const rt::Ref<rt::Array>& ids) const { return checkButtonArrayState(ids, S::PRESSED); }
bool PxGamepad::anyJustPressed(const rt::Ref<rt::Array>& ids) const {
    return checkButtonArrayState(ids, S::JUST_PRESSED);
}
bool PxGamepad::anyJustReleased(const rt::Ref<rt::Array>& ids) const {
    return checkButtonArrayState(ids, S::JUST_RELEASED);
}
bool PxGamepad::anyPressedRaw(const rt::Ref<rt::Array>& rawIDs) const {
    return checkButtonArrayStateRaw(rawIDs, S::PRESSED);
}
bool PxGamepad::anyJustPressedRaw(const rt::Ref<rt::Array>& rawIDs) const {
    return checkButtonArrayStateRaw(rawIDs, S::JUST_PRESSED);
}
bool PxGamepad::anyJustReleasedRaw(const rt::Ref<rt::Array>& rawIDs) const {
    return checkButtonArrayStateRaw(rawIDs, S::JUST_RELEASED);
}

// A pressed button is enough; otherwise an axis entry other than zero counts, NaN included.
bool PxGamepad::anyInput() const {
    if (anyButton(S::PRESSED)) return true;
    for (double a : axis)
        if (a != 0 || std::isnan(a)) return true;
    return false;
}

// The list is ordered by raw number, so the lowest matching one wins. The test gets the button's
// current status; -1 means that no button passed, and the ID queries below hand that -1 to the
// mapping.
int32_t PxGamepad::firstRawWhere(bool (*test)(int32_t state)) const {
    for (const rt::Ref<PxGamepadButton>& b : buttons)
        if (b && test(b->current)) return b->ID;
    return -1;
}

// The pressed query asks for the released test: a button at rest counts.
int32_t PxGamepad::firstPressedRawID() const { return firstRawWhere(&S::isReleased); }
// These look at the status left by the last update, so calls within one step agree with each
// other.
int32_t PxGamepad::firstJustPressedRawID() const { return firstRawWhere(&S::isJustPressed); }
int32_t PxGamepad::firstJustReleasedRawID() const { return firstRawWhere(&S::isJustReleased); }
int32_t PxGamepad::firstPressedID() const { return mapping->getID(firstPressedRawID()); }
int32_t PxGamepad::firstJustPressedID() const { return mapping->getID(firstJustPressedRawID()); }
int32_t PxGamepad::firstJustReleasedID() const { return mapping->getID(firstJustReleasedRawID()); }

// --- axes -------------------------------------------------------------------

double PxGamepad::getAxisValue(int32_t rawID) const {
    // The value comes straight from the device with no dead zone applied. A missing or disabled
    // device, or a number outside its controls, reads as 0.
    if (rawID == -1) return 0;
    double value = 0;
    platform::GameInputDevice* device = _device.get();
    if (device && device->enabled && rawID >= 0 && rawID <= device->numControls() - 1)
        value = device->getControlAt(rawID)->value;
    // Only stick axes are flipped, so a trigger or button value keeps the sign the device gave it.
    if (isAxisForAnalogStick(rawID) && mapping->isAxisFlipped(rawID)) value *= -1;
    return value;
}

// Judges one axis alone, and a value exactly on the dead zone counts as 0. Values above it are
// returned as they are, not rescaled to start from zero.
double PxGamepad::getAnalogAxisValueIndependent(int32_t rawID) const {
    const double v = getAxisValue(rawID);
    return std::abs(v) > get_deadZone() ? v : 0;
}

// Judges the stick by its distance from the centre. With a dead zone of 0.15, x 0.12 and y 0.1 lie
// about 0.156 out, so both axes report their values, where the independent test would turn each
// into 0.
double PxGamepad::getAnalogAxisValueCircular(const PxGamepadAnalogStick* stick, int32_t rawID) const {
    if (!stick) return 0;
    const double x = getAxisValue(stick->x);
    const double y = getAxisValue(stick->y);
    return std::sqrt(x * x + y * y) > get_deadZone() ? getAxisValue(rawID) : 0;
}

double PxGamepad::getAnalogXAxisValue(const PxGamepadAnalogStick* stick) const {
    if (!stick) return 0;
    return deadZoneMode == PxGamepadDeadZoneMode::CIRCULAR ? getAnalogAxisValueCircular(stick, stick->x)
                                                           : getAnalogAxisValueIndependent(stick->x);
}

double PxGamepad::getAnalogYAxisValue(const PxGamepadAnalogStick* stick) const {
    if (!stick) return 0;
    return deadZoneMode == PxGamepadDeadZoneMode::CIRCULAR ? getAnalogAxisValueCircular(stick, stick->y)
                                                           : getAnalogAxisValueIndependent(stick->y);
}

// A mapping that returns no stick for the ID gives 0 on both axes.
double PxGamepad::getXAxis(int32_t inputID) const { return getAnalogXAxisValue(mapping->getAnalogStick(inputID)); }
double PxGamepad::getYAxis(int32_t inputID) const { return getAnalogYAxisValue(mapping->getAnalogStick(inputID)); }

rt::Ref<PxBasePoint> PxGamepad::getAnalogAxes(int32_t inputID) const {
    return PxPoint::get(getXAxis(inputID), getYAxis(inputID));
}

// Uses the single-axis test whatever deadZoneMode says; the circular test needs a stick with both
// its axes.
double PxGamepad::getAxis(int32_t inputID) const {
    return getAnalogAxisValueIndependent(mapping->getRawID(inputID));
}
double PxGamepad::getAxisRaw(int32_t rawID) const { return getAnalogAxisValueIndependent(rawID); }

double PxGamepad::applyAxisFlip(double value, int32_t axisID) const {
    return mapping->isAxisFlipped(axisID) ? value * -1 : value;
}

// Compares raw axis numbers with the current mapping's sticks, so the answer can change with the
// model. The left stick is tried first and wins if both name the same axis.
PxGamepadAnalogStick* PxGamepad::getAnalogStickByAxis(int32_t axisID) const {
    PxGamepadAnalogStick* left = mapping->leftStick.get();
    if (left && (axisID == left->x || axisID == left->y)) return left;
    PxGamepadAnalogStick* right = mapping->rightStick.get();
    if (right && (axisID == right->x || axisID == right->y)) return right;
    return nullptr;
}

bool PxGamepad::isAxisForAnalogStick(int32_t axisID) const { return getAnalogStickByAxis(axisID) != nullptr; }

// Both readings are flipped alike, so old and new are compared in the same orientation. Each
// direction is then checked on its own: a jump from 0.8 to -0.8 on x releases right in the first
// call and presses left in the second.
void PxGamepad::handleAxisMove(int32_t axisIndex, double newValue, double oldValue) {
    newValue = applyAxisFlip(newValue, axisIndex);
    oldValue = applyAxisFlip(oldValue, axisIndex);
    const PxGamepadAnalogStick* stick = getAnalogStickByAxis(axisIndex);
    if (!stick || stick->mode == PxAnalogToDigitalMode::ONLY_ANALOG) return;
    handleAxisMoveSub(stick, axisIndex, newValue, oldValue, 1.0);
    handleAxisMoveSub(stick, axisIndex, newValue, oldValue, -1.0);
}

void PxGamepad::handleAxisMoveSub(const PxGamepadAnalogStick* stick, int32_t axisID, double value, double oldValue,
                                  double sign) {
    if (!stick) return;
    // An axis that is neither x nor y of the stick keeps -1, for which getButton() returns null,
    // so no button is touched.
    int32_t direction = -1;
    if (axisID == stick->x) direction = sign < 0 ? stick->rawLeft : stick->rawRight;
    else if (axisID == stick->y) direction = sign < 0 ? stick->rawUp : stick->rawDown;
    const double t = stick->digitalThreshold;
    const double v = value * sign;
    const double o = oldValue * sign;
    // Exactly on the threshold counts as not pushed in both tests, so each crossing matches one
    // branch and no press is left without its release.
    if (v > t && o <= t) {
        if (rt::Ref<PxGamepadButton> button = getButton(direction)) button->press();
    } else if (v <= t && o > t) {
        if (rt::Ref<PxGamepadButton> button = getButton(direction)) button->release();
    }
}

// A new list on each call: changing it does not alter the pad, though its entries are the pad's
// own buttons. Raw numbers not yet asked for appear as null entries, which keeps index and raw
// number equal.
rt::Ref<rt::Array> PxGamepad::get_buttons() const {
    if (destroyed_) return nullptr;
    auto list = rt::make<rt::Array>();
    list->items.reserve(buttons.size());
    for (const rt::Ref<PxGamepadButton>& b : buttons) list->push(rt::Dynamic(b));
    return list;
}

PxGamepadManager* PxGamepad::get_manager() const { return manager.get(); }

// A copy of the numbers, so writing into the list does not reach the pad; null after destroy().
rt::Ref<rt::Array> PxGamepad::get_axis() const {
    if (destroyed_) return nullptr;
    auto list = rt::make<rt::Array>();
    for (double a : axis) list->push(rt::Dynamic(a));
    return list;
}

PX_REGISTER(PxGamepad, "pixie.input.gamepad.PxGamepad") {
    using P = PxGamepad;
    r.implements<IPxDestroyable>();
    r.field("id", &P::id);
    // Written through the checked setter, so assigning by name also rebuilds the mapping and
    // refuses null; attachment below works the same way.
    r.property("model", &P::model, nullptr, &P::setModelChecked);
    r.field("detectedModel", &P::detectedModel);
    r.field("mapping", &P::mapping);
    r.field("connected", &P::connected);
    r.property("attachment", &P::attachment, nullptr, &P::setAttachmentChecked);
    r.field("deadZoneMode", &P::deadZoneMode);
    r.field("pressed", &P::pressed);
    r.field("released", &P::released);
    r.field("justPressed", &P::justPressed);
    r.field("justReleased", &P::justReleased);
    r.field("analog", &P::analog);
    r.field("motion", &P::motion);
    r.field("pointer", &P::pointer);
    r.property("axis", &P::get_axis);
    r.field("axisActive", &P::axisActive);
    r.property("manager", &P::get_manager);
    r.field("_deadZone", &P::_deadZone);
    r.field("_device", &P::_device);
    r.property("buttons", &P::get_buttons);
    r.property("name", &P::get_name);
    r.property("deadZone", &P::get_deadZone, &P::set_deadZone);
    r.method("update", &P::update);
    r.method("reset", &P::reset);
    r.method("destroy", &P::destroy);
    r.method("toString", &P::toString);
    r.method("createMappingForModel", &P::createMappingForModel);
    r.method("getInputLabel", &P::getInputLabel);
    r.method("checkStatus", &P::checkStatus);
    r.method("checkButtonArrayState", &P::checkButtonArrayState);
    r.method("anyPressed", &P::anyPressed);
    r.method("anyJustPressed", &P::anyJustPressed);
    r.method("anyJustReleased", &P::anyJustReleased);
    r.method("anyButton", &P::anyButton, {rt::Dynamic(S::PRESSED)});
    r.method("anyInput", &P::anyInput);
    r.method("firstPressedID", &P::firstPressedID);
    r.method("firstJustPressedID", &P::firstJustPressedID);
    r.method("firstJustReleasedID", &P::firstJustReleasedID);
    r.method("getButton", &P::getButton);
    r.method("checkStatusRaw", &P::checkStatusRaw);
    r.method("checkButtonArrayStateRaw", &P::checkButtonArrayStateRaw);
    r.method("anyPressedRaw", &P::anyPressedRaw);
    r.method("anyJustPressedRaw", &P::anyJustPressedRaw);
    r.method("anyJustReleasedRaw", &P::anyJustReleasedRaw);
    r.method("firstPressedRawID", &P::firstPressedRawID);
    r.method("firstJustPressedRawID", &P::firstJustPressedRawID);
    r.method("firstJustReleasedRawID", &P::firstJustReleasedRawID);
    r.method("getAxisValue", &P::getAxisValue);
    r.method("getAnalogAxisValueIndependent", &P::getAnalogAxisValueIndependent);
    r.method("getAnalogAxisValueCircular", &P::getAnalogAxisValueCircular);
    r.method("getAnalogXAxisValue", &P::getAnalogXAxisValue);
    r.method("getAnalogYAxisValue", &P::getAnalogYAxisValue);
    r.method("getXAxisRaw", &P::getXAxisRaw);
    r.method("getYAxisRaw", &P::getYAxisRaw);
    r.method("getXAxis", &P::getXAxis);
    r.method("getYAxis", &P::getYAxis);
    r.method("getAnalogAxes", &P::getAnalogAxes);
    r.method("getAxis", &P::getAxis);
    r.method("getAxisRaw", &P::getAxisRaw);
    r.method("applyAxisFlip", &P::applyAxisFlip);
    r.method("isAxisForAnalogStick", &P::isAxisForAnalogStick);
    r.method("getAnalogStickByAxis", &P::getAnalogStickByAxis);
    r.method("handleAxisMove", &P::handleAxisMove);
    r.method("handleAxisMoveSub", &P::handleAxisMoveSub, {rt::Dynamic(1.0)});
    r.constructor<int32_t, PxGamepadManager*, std::optional<PxGamepadModel>>(
        {rt::Dynamic(0), rt::Dynamic(), rt::Dynamic()});
}
