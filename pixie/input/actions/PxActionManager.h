#pragma once
// An input manager that owns a list of action sets, updates them every game
// step once it is in PxG.inputs, and activates them by assigning sets to
// devices (ActionSetRegister). It reports gamepads connecting and leaving,
// drops sets at state switches as resetOnStateSwitch says, and writes its
// sets to JSON and reads them back (set and action names only).
//
// The first addAction on an empty manager makes a set "default" assigned to
// the mouse, the keyboard and all gamepads. Every change re-marks which sets
// are active.
#include "pixie/input/IPxInputManager.h"
#include "pixie/input/actions/ActionSetRegister.h"
#include "pixie/input/actions/PxActionSet.h"
#include "pixie/input/actions/ResetPolicy.h"
#include "pixie/util/PxSignal.h"
#include "runtime/Reflect.h"

#include <string>

class PxGamepad;

class PxActionManager : public rt::Object, public IPxInputManager {
    PX_CLASS(PxActionManager, rt::Object)
public:
    using SetList = ActionSetRegister::SetList;

    PxActionManager();
    ~PxActionManager() override;

    // Owned; the index is the set number; null after destroy().
    SetList sets = rt::make<PxArray<PxActionSet>>();
    rt::Ref<ActionSetRegister> register_ = rt::make<ActionSetRegister>();
    rt::Ref<PxActionSet> defaultSet;
    // (device kind, device id, model text)
    rt::Ref<PxSignal3> deviceDisconnected = rt::make<PxSignal3>();
    rt::Ref<PxSignal3> deviceConnected = rt::make<PxSignal3>();
    // (list of actions); never dispatched here.
    rt::Ref<PxSignal1> inputsChanged = rt::make<PxSignal1>();
    ResetPolicy resetOnStateSwitch = ResetPolicy::DEFAULT_SET_ONLY;

    int32_t get_numSets() const { return sets ? sets->length() : 0; }

    void update() override;
    void reset() override {}
    void onFocus() override {}
    void onFocusLost() override {}
    void destroy() override;

    // -1 when the set is already listed.
    int32_t addSet(PxActionSet* set);
    bool removeSet(PxActionSet* set, bool destroy = true);
    PxActionSet* getSet(int32_t index) const;
    int32_t getSetIndex(const std::string& name) const;
    std::string getSetName(int32_t index) const;

    bool addAction(PxAction* action, int32_t setIndex = 0);
    bool addActions(const rt::Ref<rt::Array>& actions, int32_t setIndex = 0);
    bool removeAction(PxAction* action, int32_t setIndex);

    void activateSet(int32_t setIndex, PxInputDevice device, int32_t deviceID);
    void deactivateSet(int32_t setIndex, int32_t deviceID = PxInputDeviceID::ALL);
    PxActionSet* getSetActivatedForDevice(PxInputDevice device, int32_t deviceID = PxInputDeviceID::ALL) const;
    void onChange();

    void onDeviceConnected(PxGamepad* gamepad);
    void onDeviceDisconnected(PxGamepad* gamepad);
    void onSteamConnected(int32_t handle);
    void onSteamDisconnected(int32_t handle);
    void onStateSwitched();
    void updateSteamControllers() {}
    void updateSteamOrigins() {}

    std::string exportToJson() const;
    // The number of sets added. Data without a list of sets adds none; an
    // entry that makes no set is skipped.
    int32_t initFromJson(const rt::Dynamic& data, const PxActionDigital::Callback& callbackDigital = nullptr,
                         const PxActionAnalog::Callback& callbackAnalog = nullptr);

private:
    // The set number the register assigns to a device, or -1.
    int32_t assignedSet(PxInputDevice device, int32_t deviceID) const;
    // Whether the set assigned to a device exists and is active.
    bool hasActiveSet(PxInputDevice device, int32_t deviceID) const;

    // The listeners this manager added, taken off again when it goes away.
    struct Listening {
        rt::Weak<PxBaseSignal> signal;
        rt::Ref<rt::Function> listener;
    };
    std::vector<Listening> listening_;
    void listen(const rt::Ref<PxBaseSignal>& signal, rt::Ref<rt::Function> listener);
};
