#pragma once
// Game controllers as the engine reads them.
//
// The connected devices form one list in the order they connected; a device
// that goes away leaves it (the later ones move down) before "deviceRemoved"
// is sent, and a new one is appended before "deviceAdded". Every GameInput
// object hears both events; the list itself is shared.
//
// A device has 21 controls: the six axes (left stick x and y, right stick x
// and y, left and right trigger; sticks -1..1 with y down, triggers 0..1),
// then the 15 buttons 0 or 1 in the order A, B, X, Y, BACK, GUIDE, START,
// LEFT_STICK, RIGHT_STICK, LEFT_SHOULDER, RIGHT_SHOULDER, DPAD_UP,
// DPAD_DOWN, DPAD_LEFT, DPAD_RIGHT. Face buttons go by position (A is the
// bottom one, whatever it is labelled). Higher SDL buttons (paddles, share,
// touch pad) are not exposed: the engine numbers its fake stick-direction
// buttons right after the 21 controls, and an extra control there would
// collide with them.
//
// SDL's game controllers feed the list once startControllers() ran and the
// application hands it SDL's events; tests may add and remove devices of
// their own.
#include "platform/display/EventDispatcher.h"

#include <array>
#include <cstdint>
#include <string>

union SDL_Event;

namespace platform {

struct GameInputControl {
    double value = 0;
};

class GameInputDevice : public rt::Object {
public:
    static constexpr int NUM_AXES = 6;
    static constexpr int NUM_BUTTONS = 15;
    static constexpr int NUM_CONTROLS = NUM_AXES + NUM_BUTTONS;

    GameInputDevice(std::string id, std::string name);
    ~GameInputDevice() override;

    // The platform's identifier of the device and its name as reported.
    const std::string id;
    const std::string name;
    // Set by whoever uses the device; readers of values may consult it.
    bool enabled = false;

    int numControls() const { return NUM_CONTROLS; }
    // Null outside 0 .. numControls() - 1.
    GameInputControl* getControlAt(int index);

    // What the platform (or a test) writes: an axis 0..5, clamped to its
    // range, or a button 0..14; other numbers are ignored.
    void setAxis(int axis, double value);
    void setButton(int button, bool down);

private:
    friend class GameInput;
    void close();

    std::array<GameInputControl, NUM_CONTROLS> controls_{};
    void* controller_ = nullptr; // SDL_GameController, while connected
    int32_t instanceId_ = -1;    // SDL's joystick instance, -1 for other devices
};

class GameInputEvent : public Event {
public:
    static constexpr const char* DEVICE_ADDED = "deviceAdded";
    static constexpr const char* DEVICE_REMOVED = "deviceRemoved";

    GameInputEvent(std::string type, rt::Ref<GameInputDevice> device)
        : Event(std::move(type)), device(std::move(device)) {}

    rt::Ref<GameInputDevice> device;
};

class GameInput : public EventDispatcher {
public:
    GameInput();
    ~GameInput() override;

    static int numDevices();
    // Null outside 0 .. numDevices() - 1.
    static GameInputDevice* getDeviceAt(int index);

    // Appends a device (unless listed) and sends "deviceAdded".
    static void addDevice(const rt::Ref<GameInputDevice>& device);
    // Takes a listed device out of the list, then sends "deviceRemoved";
    // false when it was not listed.
    static bool removeDevice(GameInputDevice* device);

    // Starts SDL's game controllers (once) and lists those already
    // connected. False, with the reason traced, when SDL cannot: the game
    // then runs without gamepads.
    static bool startControllers();
    // Closes and unlists SDL's devices (with their removal events) and stops
    // SDL's game controllers.
    static void stopControllers();
    // Applies one SDL game-controller event (device added or removed, axis,
    // button); false for every other event. A device already listed is not
    // added again: SDL announces the devices present when it starts too.
    static bool handleEvent(const SDL_Event& event);

private:
    static GameInputDevice* findByInstance(int32_t instance);
    static void openController(int index);
};

} // namespace platform
