#pragma once
// Gamepads on devices the test writes control values into directly: the
// devices join the platform's list like SDL's and leave it at the end.
#include "pixie/input/gamepad/PxGamepad.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "platform/app/GameInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class GamepadFixture : public ::testing::Test {
protected:
    void TearDown() override {
        for (const auto& d : devices_) platform::GameInput::removeDevice(d.get());
        if (manager_) manager_->destroy();
    }

    rt::Ref<platform::GameInputDevice> connect(const std::string& name) {
        auto device = rt::make<platform::GameInputDevice>("test-" + std::to_string(devices_.size()), name);
        devices_.push_back(device);
        platform::GameInput::addDevice(device);
        return device;
    }
    void disconnect(const rt::Ref<platform::GameInputDevice>& device) {
        platform::GameInput::removeDevice(device.get());
    }

    PxGamepadManager& manager() {
        if (!manager_) manager_ = rt::make<PxGamepadManager>();
        return *manager_;
    }

    // A pad of the model on a device of its own, outside any manager.
    rt::Ref<PxGamepad> padOn(PxGamepadModel model, rt::Ref<platform::GameInputDevice>& device) {
        device = rt::make<platform::GameInputDevice>("loose", "pad");
        device->enabled = true;
        auto pad = rt::make<PxGamepad>(0, nullptr, model);
        pad->_device = device;
        return pad;
    }

private:
    std::vector<rt::Ref<platform::GameInputDevice>> devices_;
    rt::Ref<PxGamepadManager> manager_;
};
