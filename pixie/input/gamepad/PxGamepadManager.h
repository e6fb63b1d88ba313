#pragma once
// PxG.gamepads: follows the platform's game controllers, makes one
// PxGamepad per connected device with a model guessed from the device's
// name, numbers them, updates them once per step and answers questions
// about all of them at once. deviceConnected and deviceDisconnected carry
// the gamepad.
//
// A new device takes the ID of its position in the platform's device list,
// so the pads present at start-up are 0, 1, ... in connection order, and a
// pad that comes back fills the hole it left. When that ID is still held by
// a pad whose device is connected (an earlier pad went away and the later
// ones moved down the list), the new device takes the first free ID
// instead: a connected pad is never handed to another device.
#include "pixie/input/IPxInputManager.h"
#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/util/PxSignal.h"
#include "platform/display/EventDispatcher.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class GameInput;
class GameInputDevice;
class GameInputEvent;
} // namespace platform

class PxGamepadManager : public rt::Object, public IPxInputManager {
    PX_CLASS(PxGamepadManager, rt::Object)
public:
    // IDs from 0 up to this are handed out; createByID refuses others.
    static constexpr int32_t MAX_GAMEPAD_ID = 1023;

    PxGamepadManager();
    ~PxGamepadManager() override;

    // The platform's game-input object every manager listens to (made on
    // first use).
    static const rt::Ref<platform::GameInput>& get__gameInput();

    rt::Ref<PxGamepad> firstActive;
    rt::Ref<PxGamepad> lastActive;
    std::optional<double> globalDeadZone;
    rt::Ref<PxSignal1> deviceConnected = rt::make<PxSignal1>();
    rt::Ref<PxSignal1> deviceDisconnected = rt::make<PxSignal1>();
    // By ID; removed pads leave null slots.
    std::vector<rt::Ref<PxGamepad>> _gamepads;
    // The same pads in connection order; a new pad fills the first hole.
    std::vector<rt::Ref<PxGamepad>> _activeGamepads;

    void onDeviceAdded(platform::GameInputEvent& event);
    void onDeviceRemoved(platform::GameInputEvent& event);
    void addGamepad(platform::GameInputDevice* device);
    void removeGamepad(platform::GameInputDevice* device);
    // The device's position in the platform's list, or -1.
    int32_t findGamepadIndex(platform::GameInputDevice* device) const;
    // The pad at that ID, made when missing; null for an ID outside
    // 0 .. MAX_GAMEPAD_ID.
    PxGamepad* createByID(int32_t gamepadID, std::optional<PxGamepadModel> model = std::nullopt);
    void removeByID(int32_t gamepadID);
    static PxGamepadModel getModelFromDeviceName(const std::optional<std::string>& name);

    // The pad in that place of the connection order (not by ID), or null.
    PxGamepad* getByID(int32_t gamepadID) const;
    PxGamepad* getFirstActiveGamepad() const;
    int32_t getFirstActiveGamepadID() const;
    rt::Ref<rt::Array> getActiveGamepads(const rt::Ref<rt::Array>& gamepadArray = nullptr) const;
    rt::Ref<rt::Array> getActiveGamepadIDs(const rt::Ref<rt::Array>& idsArray = nullptr) const;
    int32_t get_numActiveGamepads() const;
    bool anyButton(int32_t status = 1) const;
    bool anyInput() const;
    bool anyHasState(int32_t buttonID, int32_t status) const;
    bool anyPressed(int32_t buttonID) const;
    bool anyJustPressed(int32_t buttonID) const;
    bool anyJustReleased(int32_t buttonID) const;
    double anyMovedXAxis(const PxGamepadAnalogStick* stick) const;
    double anyMovedYAxis(const PxGamepadAnalogStick* stick) const;

    void update() override;
    void reset() override;
    void onFocus() override {}
    void onFocusLost() override { reset(); }
    // Destroys every pad and stops listening to the platform.
    void destroy() override;

    rt::Ref<rt::Array> get__gamepads() const;
    rt::Ref<rt::Array> get__activeGamepads() const;

private:
    // Where a device's pad goes (see the class comment).
    int32_t slotFor(platform::GameInputDevice* device, int32_t position) const;
    void stopListening();

    platform::ListenerId addedListener_ = 0;
    platform::ListenerId removedListener_ = 0;
    bool destroyed_ = false;
};
