// SDL's game controllers through virtual joysticks: the device list, names,
// scaled axes, buttons by position and the added and removed events.
#include "platform/app/GameInput.h"

#include "platform/app/Application.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::GameInput;
using platform::GameInputDevice;

// Drives the controller code from end to end: a virtual joystick is attached to SDL, pump() passes
// SDL's queued events to the application, and the tests then read the device list and control
// values through GameInput. The list is reached through static calls, so teardown stops the
// controllers after every fixture test. A change made to a virtual pad shows up in GameInput only
// after a pump. The last test needs none of this and sets values on a device directly.
class GameInputTest : public ::testing::Test {
protected:
    struct Pad {
        int index;
        SDL_Joystick* joystick;
    };

    void TearDown() override {
        // The handles go first: shutting down SDL's joystick subsystem frees open joysticks, and
        // closing one after that would use a dead pointer.
        for (SDL_Joystick* j : opened_) SDL_JoystickClose(j);
        GameInput::stopControllers();
    }

    // A virtual pad laid out as a game controller (SDL gives it the standard
    // mapping), with one button more than the engine exposes.
    static int attach(const char* name) {
        SDL_VirtualJoystickDesc desc;
        SDL_zero(desc);
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = 16;
        desc.name = name;
        // Gives SDL's device index, or -1 on failure, which the callers assert against.
        return SDL_JoystickAttachVirtualEx(&desc);
    }
    SDL_Joystick* open(int index) {
        SDL_Joystick* j = SDL_JoystickOpen(index);
        opened_.push_back(j);
        return j;
    }
    // SDL's events through the application, as its loop delivers them.
    void pump() {
        // Polling also makes SDL update its joysticks, which turns a virtual pad's new state into
        // events; the loop runs until the queue is empty.
        SDL_Event e;
        while (SDL_PollEvent(&e)) app_.handleEvent(e);
    }
    static std::vector<std::string> names() {
        std::vector<std::string> n;
        for (int i = 0; i < GameInput::numDevices(); ++i) n.push_back(GameInput::getDeviceAt(i)->name);
        return n;
    }

private:
    platform::Application app_;
    std::vector<SDL_Joystick*> opened_;
};

TEST_F(GameInputTest, ControllersAreListedInConnectionOrderAndLeaveTheListBeforeTheirEvent) {
    ASSERT_TRUE(GameInput::startControllers());
    auto input = rt::make<GameInput>();
    std::vector<std::string> events;
    input->addEventListener(platform::GameInputEvent::DEVICE_ADDED, [&](platform::Event& e) {
        events.push_back("added " + static_cast<platform::GameInputEvent&>(e).device->name);
    });
    input->addEventListener(platform::GameInputEvent::DEVICE_REMOVED, [&](platform::Event& e) {
        auto& ev = static_cast<platform::GameInputEvent&>(e);
        // The count is read while the event is being delivered, so "1 left" proves that the device
        // was off the list before its listeners ran.
        events.push_back("removed " + ev.device->name + " with " + std::to_string(GameInput::numDevices()) + " left");
    });

    int first = attach("Pro Controller");
    ASSERT_GE(first, 0) << SDL_GetError();
    pump();
    ASSERT_GE(attach("Xbox 360 Controller"), 0);
    pump();
    EXPECT_EQ(names(), (std::vector<std::string>{"Pro Controller", "Xbox 360 Controller"}));

    // Takes the device index, still valid here because the first pad was attached first and
    // nothing has been removed yet.
    SDL_JoystickDetachVirtual(first);
    pump();
    EXPECT_EQ(names(), (std::vector<std::string>{"Xbox 360 Controller"}));
    EXPECT_EQ(events, (std::vector<std::string>{"added Pro Controller", "added Xbox 360 Controller",
                                                "removed Pro Controller with 1 left"}));
    // One device remains, at index 0, so index 1 is just past the end and gives null.
    EXPECT_EQ(GameInput::getDeviceAt(1), nullptr);
}

TEST_F(GameInputTest, AxesAreScaledAndButtonsKeepThePositionOrder) {
    ASSERT_TRUE(GameInput::startControllers());
    int index = attach("Pro Controller");
    ASSERT_GE(index, 0);
    pump();
    ASSERT_EQ(GameInput::numDevices(), 1);
    GameInputDevice* device = GameInput::getDeviceAt(0);
    // Six axes (controls 0 to 5) and fifteen buttons (6 to 20); the pad's sixteenth button adds
    // none.
    ASSERT_EQ(device->numControls(), 21);
    // SDL's calls that set virtual state take an open joystick, not a device index.
    SDL_Joystick* j = open(index);

    struct AxisCase {
        int axis;
        Sint16 raw;
        double value;
    };
    // Both ends must be exact: dividing by 32768 throughout would turn 32767 into about 0.99997
    // and fail.
    for (const AxisCase& c : {AxisCase{SDL_CONTROLLER_AXIS_LEFTX, -32768, -1.0},
                              AxisCase{SDL_CONTROLLER_AXIS_LEFTY, 32767, 1.0},
                              AxisCase{SDL_CONTROLLER_AXIS_RIGHTX, 0, 0.0},
                              AxisCase{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767, 1.0}}) {
        SDL_JoystickSetVirtualAxis(j, c.axis, c.raw);
        pump();
        EXPECT_DOUBLE_EQ(device->getControlAt(c.axis)->value, c.value) << "axis " << c.axis;
    }
    // A trigger at rest reads 0, never below.
    EXPECT_GE(device->getControlAt(SDL_CONTROLLER_AXIS_TRIGGERLEFT)->value, 0.0);

    // A (the bottom face button) is control 6, D-pad right control 20.
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 1);
    // D-pad right is SDL button 14, and 6 + 14 gives control 20.
    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_DPAD_RIGHT, 1);
    // A button past the fifteen is not a control: nothing changes.
    SDL_JoystickSetVirtualButton(j, 15, 1);
    pump();
    std::vector<double> buttons;
    for (int i = 6; i < device->numControls(); ++i) buttons.push_back(device->getControlAt(i)->value);
    // The first value is control 6 and the last control 20, so only the two mapped presses show.
    EXPECT_EQ(buttons, (std::vector<double>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(device->getControlAt(21), nullptr);

    SDL_JoystickSetVirtualButton(j, SDL_CONTROLLER_BUTTON_A, 0);
    pump();
    EXPECT_EQ(device->getControlAt(6)->value, 0);
}

TEST_F(GameInputTest, AControllerPresentAtStartUpIsAddedOnce) {
    // SDL announces the controllers it finds when it starts, after they were
    // already listed.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0);
    // Works before startControllers() because the test has brought up the joystick subsystem
    // itself.
    ASSERT_GE(attach("PS4 Controller"), 0);
    ASSERT_TRUE(GameInput::startControllers());
    EXPECT_EQ(names(), (std::vector<std::string>{"PS4 Controller"}));
    // Delivers SDL's own announcement of the pad, which must not list it a second time.
    pump();
    EXPECT_EQ(names(), (std::vector<std::string>{"PS4 Controller"}));
    // SDL counts subsystem starts, so this pairs with the test's own init and leaves the other to
    // teardown.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
}

TEST(GameInputDevices, InjectedDevicesClampTheirValues) {
    auto device = rt::make<GameInputDevice>("id", "name");
    device->setAxis(0, -3);
    // Axis 4 is a trigger, whose range starts at 0, so -0.5 becomes 0, while stick axis 0 goes
    // down to -1.
    device->setAxis(4, -0.5);
    device->setButton(14, true);
    // Buttons end at 14 and axes at 5: button 15 would land on control 21, past the end, and axis
    // 6 on the first button's slot.
    device->setButton(15, true);
    device->setAxis(6, 1);
    EXPECT_EQ(device->getControlAt(0)->value, -1);
    EXPECT_EQ(device->getControlAt(4)->value, 0);
    EXPECT_EQ(device->getControlAt(20)->value, 1);
    EXPECT_EQ(device->getControlAt(-1), nullptr);
    // Setting values does not enable a device, and they are stored while it is disabled.
    EXPECT_FALSE(device->enabled);
}

} // namespace
