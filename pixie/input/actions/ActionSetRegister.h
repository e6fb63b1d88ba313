#pragma once
// The action manager's device-to-set assignments: one set number for the
// mouse, the keyboard, all gamepads and all controllers of the controller
// interface, and one per gamepad id and per controller handle; -1 is none.
// A set is active exactly when some device kind or id is assigned to it.
#include "pixie/input/actions/PxActionSet.h"
#include "pixie/input/actions/PxInputDevice.h"
#include "pixie/input/actions/PxInputDeviceID.h"
#include "pixie/util/IPxDestroyable.h"
#include "pixie/util/PxArrayUtil.h"
#include "runtime/Reflect.h"

#include <cstdint>

class ActionSetRegister : public rt::Object, public IPxDestroyable {
    PX_CLASS(ActionSetRegister, rt::Object)
public:
    using SetList = rt::Ref<PxArray<PxActionSet>>;

    // Device ids past this are not stored: a per-device list grows to the
    // id it is given, and no gamepad gets a higher one.
    static constexpr int32_t MAX_DEVICE_ID = 1023;

    ActionSetRegister();

    int32_t mouseSet = -1;
    int32_t keyboardSet = -1;
    int32_t gamepadAllSet = -1;
    int32_t steamControllerAllSet = -1;
    // Int per id; null after destroy().
    rt::Ref<rt::Array> gamepadSets = rt::make<rt::Array>();
    rt::Ref<rt::Array> steamControllerSets = rt::make<rt::Array>();

    void activate(int32_t setIndex, PxInputDevice device, int32_t deviceID = PxInputDeviceID::FIRST_ACTIVE);
    void setActivate(int32_t setIndex, PxInputDevice device, int32_t deviceID = PxInputDeviceID::FIRST_ACTIVE,
                     bool doActivate = true);
    void markActiveSets(const SetList& sets);
    void syncDevice(PxInputDevice device, const SetList& sets);
    // -1 clears every entry, another number the entries holding it.
    void clearSetFromArray(int32_t setIndex, const rt::Ref<rt::Array>& list);
    void update(const SetList& sets);
    void destroy() override;

    int32_t cheapChecksum(const rt::Ref<rt::Array>& list) const;
    void changeSteamControllerActionSet(int32_t handle, int32_t setIndex, const SetList& sets);
    void updateSteam(const SetList&) {}
    void updateSteamInputs(const SetList&) {}
    rt::Ref<rt::Array> updateSteamOrigins(const SetList&) { return rt::make<rt::Array>(); }
    void updateDigitalActionOrigins(const rt::Dynamic&, const rt::Dynamic&) {}
    void updateAnalogActionOrigins(const rt::Dynamic&, const rt::Dynamic&) {}

private:
    // The per-device part of a gamepad or controller assignment.
    void assignPerDevice(int32_t setIndex, int32_t value, int32_t deviceID, int32_t firstActiveID,
                         const rt::Ref<rt::Array>& perDevice, int32_t& allSet);
    static void markSet(int32_t index, const SetList& sets);
};
