#pragma once
// A running game with the keyboard, the mouse and the gamepad manager, plus
// helpers that inject their input: keys and mouse events through the stage,
// gamepads as devices of the platform's game-input list.
#include "../InputHarness.h"

#include "pixie/input/PxInputStatus.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/input/mouse/PxMouse.h"
#include "platform/app/GameInput.h"
#include "platform/display/Event.h"

#include <vector>

namespace actionstest {

using S = PxInputStatus;

class ActionsFixture : public inputtest::InputHarness {
protected:
    void TearDown() override {
        for (const auto& pad : pads) platform::GameInput::removeDevice(pad.get());
        pads.clear();
        InputHarness::TearDown();
    }

    void keyDown(int code) { key(platform::KeyboardEvent::KEY_DOWN, code); }
    void keyUp(int code) { key(platform::KeyboardEvent::KEY_UP, code); }
    void mouseEvent(const char* type, int delta = 0) { send(type, delta); }

    // A connected pad; its buttons and axes are set directly.
    platform::GameInputDevice& addPad(const char* name = "Xbox 360 Controller") {
        auto pad = rt::make<platform::GameInputDevice>("pad" + std::to_string(pads.size()), name);
        pads.push_back(pad);
        platform::GameInput::addDevice(pad);
        return *pad;
    }
    void removePad(platform::GameInputDevice& pad) { platform::GameInput::removeDevice(&pad); }

    std::vector<rt::Ref<platform::GameInputDevice>> pads;
};

// Game-input button numbers (the platform's order).
enum PadButton { PAD_A = 0, PAD_B = 1, PAD_DPAD_UP = 11, PAD_DPAD_DOWN = 12, PAD_DPAD_LEFT = 13, PAD_DPAD_RIGHT = 14 };

} // namespace actionstest
