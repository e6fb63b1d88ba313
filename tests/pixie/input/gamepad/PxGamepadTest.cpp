#include "pixie/input/gamepad/PxGamepad.h"

#include "pixie/input/PxInputStatus.h"
#include "pixie/input/gamepad/PxGamepadAnalogStick.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/id/XInputID.h"
#include "pixie/input/gamepad/lists/PxGamepadAnalogList.h"
#include "pixie/input/gamepad/lists/PxGamepadButtonList.h"
#include "pixie/input/gamepad/lists/PxGamepadPointerValueList.h"
#include "pixie/input/gamepad/mappings/PxGamepadMapping.h"
#include "runtime/Callback.h"
#include "runtime/Error.h"
#include "tests/pixie/input/gamepad/GamepadFixture.h"

#include <gtest/gtest.h>

namespace {

using G = PxGamepadInputID;
using S = PxInputStatus;

class GamepadTest : public GamepadFixture {
protected:
    rt::Ref<platform::GameInputDevice> device;
    rt::Ref<PxGamepad> pad;

    void use(PxGamepadModel model) { pad = padOn(model, device); }
    void SetUp() override { use(PxGamepadModel::XINPUT); }
    // The platform's axis or button values, then one game step.
    void step() { pad->update(); }
    int32_t state(int32_t raw) {
        PxGamepadButton* b = pad->buttonAt(raw);
        return b ? b->current : -99;
    }
};

TEST_F(GamepadTest, AnAxisExactlyAtTheDeadZoneChangesNothing) {
    // Left stick x (raw 0) against the default dead zone 0.15.
    struct Step {
        double value;
        int32_t state;
    };
    const Step steps[] = {
        {0.15, S::RELEASED},      // at the threshold: not pressed
        {0.16, S::JUST_PRESSED},  // just above
        {0.15, S::PRESSED},       // back at the threshold: not released either
        {-0.15, S::PRESSED},
        {0.14, S::JUST_RELEASED}, // inside
        {-0.2, S::JUST_PRESSED},  // either direction counts
    };
    for (const Step& s : steps) {
        device->setAxis(0, s.value);
        step();
        EXPECT_EQ(state(0), s.state) << s.value;
    }
    device->setButton(0, true); // A, raw 6
    step();
    EXPECT_TRUE(pad->justPressed->get_ANY());
    EXPECT_TRUE(pad->checkStatus(G::A, S::JUST_PRESSED));
    EXPECT_EQ(pad->buttonAt(6)->value, 1.0);
}

TEST_F(GamepadTest, StickDirectionsPressOnCrossingTheThreshold) {
    const int32_t right = XInputID::LEFT_ANALOG_STICK()->rawRight; // 24
    const int32_t left = XInputID::LEFT_ANALOG_STICK()->rawLeft;   // 23
    device->setAxis(0, 0.4);
    step();
    EXPECT_EQ(pad->buttonAt(right), nullptr); // never crossed: not even made
    device->setAxis(0, 0.6);
    step();
    EXPECT_EQ(state(right), S::JUST_PRESSED);
    EXPECT_TRUE(pad->justPressed->check(G::LEFT_STICK_DIGITAL_RIGHT));
    step();
    EXPECT_EQ(state(right), S::PRESSED);
    device->setAxis(0, 0.5); // not above the threshold
    step();
    EXPECT_EQ(state(right), S::JUST_RELEASED);

    device->setAxis(0, 0.6);
    step();
    step();
    device->setAxis(0, -0.7); // across in one step
    step();
    EXPECT_EQ(state(right), S::JUST_RELEASED);
    EXPECT_EQ(state(left), S::JUST_PRESSED);
    EXPECT_TRUE(pad->pressed->check(G::LEFT_STICK_DIGITAL_LEFT));
}

TEST_F(GamepadTest, StickModesAndFlippedAxes) {
    // A stick that only gives analog values never makes direction buttons.
    auto analogOnly = PxGamepadAnalogStick::withDirections(0, 1, 21, 22, 23, 24, PxAnalogToDigitalMode::ONLY_ANALOG);
    pad->mapping->leftStick = analogOnly;
    device->setAxis(0, 0.9);
    step();
    EXPECT_EQ(pad->buttonAt(24), nullptr);
    EXPECT_DOUBLE_EQ(pad->getXAxis(G::LEFT_ANALOG_STICK), 0.9);

    // PS Vita sticks point up: the y axes read negated, and the digital
    // directions follow the negated value.
    use(PxGamepadModel::PSVITA);
    device->setAxis(1, -0.8);
    step();
    EXPECT_DOUBLE_EQ(pad->getYAxis(G::LEFT_ANALOG_STICK), 0.8);
    EXPECT_TRUE(rt::getProperty(pad->pressed.get(), "LEFT_STICK_DIGITAL_DOWN").asBool());

    // A Wii remote alone turns its d-pad axes into the d-pad buttons: a new
    // pad hands its mapping the NONE attachment.
    use(PxGamepadModel::WII_REMOTE);
    EXPECT_EQ(pad->attachment, PxGamepadAttachment::NONE);
    device->setAxis(0, 1.0);
    step();
    EXPECT_TRUE(rt::getProperty(pad->justPressed.get(), "DPAD_RIGHT").asBool());
}

TEST_F(GamepadTest, DeadZoneModes) {
    struct Case {
        PxGamepadDeadZoneMode mode;
        double x, y, readX, readY;
    };
    const Case cases[] = {
        {PxGamepadDeadZoneMode::INDEPENDENT_AXES, 0.1, 0.9, 0, 0.9},
        {PxGamepadDeadZoneMode::CIRCULAR, 0.1, 0.9, 0.1, 0.9},
        {PxGamepadDeadZoneMode::CIRCULAR, 0.1, 0.1, 0, 0}, // length about 0.141
    };
    for (const Case& c : cases) {
        pad->deadZoneMode = c.mode;
        device->setAxis(0, c.x);
        device->setAxis(1, c.y);
        EXPECT_DOUBLE_EQ(pad->getXAxis(G::LEFT_ANALOG_STICK), c.readX);
        EXPECT_DOUBLE_EQ(pad->getYAxis(G::LEFT_ANALOG_STICK), c.readY);
        EXPECT_DOUBLE_EQ(rt::getProperty(pad->analog->value.get(), "LEFT_STICK_Y").asFloat(), c.readY);
    }
    // Axes read 0 while the device is disabled.
    device->enabled = false;
    EXPECT_EQ(pad->getAxisValue(1), 0);

    device->enabled = true;
    device->setAxis(4, 0.1);
    EXPECT_EQ(pad->getAxis(G::LEFT_TRIGGER), 0);
    device->setAxis(4, 0.7);
    EXPECT_DOUBLE_EQ(pad->getAxis(G::LEFT_TRIGGER), 0.7);
    EXPECT_EQ(pad->pointer->get_X(), 0); // no pointer on this model
}

TEST_F(GamepadTest, GlobalDeadZoneWinsWhileSet) {
    auto& m = manager();
    pad = rt::make<PxGamepad>(0, &m, PxGamepadModel::XINPUT);
    pad->_device = device;
    device->setAxis(0, 0.4);
    m.globalDeadZone = 0.5;
    pad->set_deadZone(0.3);
    EXPECT_EQ(pad->get_deadZone(), 0.5);
    EXPECT_EQ(pad->getXAxis(G::LEFT_ANALOG_STICK), 0);
    m.globalDeadZone.reset();
    EXPECT_EQ(pad->get_deadZone(), 0.3);
    EXPECT_DOUBLE_EQ(pad->getXAxis(G::LEFT_ANALOG_STICK), 0.4);
}

TEST_F(GamepadTest, QueriesBeforeAndAfterTheFirstUpdate) {
    // No buttons yet.
    EXPECT_TRUE(pad->checkStatus(G::NONE, S::PRESSED));
    EXPECT_FALSE(pad->checkStatus(G::ANY, S::RELEASED));
    EXPECT_FALSE(rt::getProperty(pad->released.get(), "A").asBool()); // not made yet: false, even released
    EXPECT_EQ(pad->firstPressedRawID(), -1);

    step();
    EXPECT_TRUE(rt::getProperty(pad->released.get(), "A").asBool());
    EXPECT_EQ(pad->firstPressedRawID(), 0); // the released test: the first button at rest
    EXPECT_EQ(pad->firstJustPressedRawID(), -1);
    EXPECT_EQ(pad->firstJustPressedID(), G::GUIDE); // -1 translated back on this mapping

    // An input the model lacks answers false in every list.
    use(PxGamepadModel::OUYA);
    step();
    for (auto* list : {pad->pressed.get(), pad->released.get(), pad->justPressed.get(), pad->justReleased.get()})
        EXPECT_FALSE(rt::getProperty(list, "BACK").asBool());

    // A just state lasts exactly one step.
    device->setButton(0, true);
    step();
    EXPECT_TRUE(rt::getProperty(pad->justPressed.get(), "A").asBool());
    EXPECT_EQ(pad->firstJustPressedID(), G::A);
    step();
    EXPECT_FALSE(rt::getProperty(pad->justPressed.get(), "A").asBool());
    EXPECT_TRUE(rt::getProperty(pad->pressed.get(), "A").asBool());
    auto ids = rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(G::B), rt::Dynamic(G::A)});
    EXPECT_TRUE(pad->anyPressed(ids));
    EXPECT_FALSE(pad->anyPressed(nullptr));
    EXPECT_TRUE(pad->anyInput());
    pad->reset();
    EXPECT_FALSE(pad->anyInput());
}

TEST_F(GamepadTest, WholeStickJustMovedOnlyWhileTheOtherAxisRests) {
    device->setAxis(1, 0.9); // y held out
    step();
    step();
    device->setAxis(0, 0.9); // x just moved
    step();
    EXPECT_TRUE(pad->analog->justMoved->get_LEFT_STICK_X());
    EXPECT_FALSE(pad->analog->justMoved->get_LEFT_STICK());

    device->setAxis(0, 0);
    device->setAxis(1, 0);
    step();
    step();
    device->setAxis(0, 0.9); // x just moved, y resting
    step();
    EXPECT_TRUE(pad->analog->justMoved->get_LEFT_STICK());
}

TEST_F(GamepadTest, LogitechSticksMoveOnlyTheSticksAndFarRawNumbersDoNotGrowTheArray) {
    // The Logitech table's X is raw 0, the platform's left stick x: a pad
    // of that model reads the platform's layout instead.
    use(PxGamepadModel::LOGITECH);
    device->setAxis(0, -0.9);
    step();
    EXPECT_FALSE(pad->pressed->check(G::X));
    EXPECT_TRUE(pad->justPressed->check(G::LEFT_STICK_DIGITAL_LEFT));

    // The OUYA's home button is raw 16777234: asking for it makes a button
    // without an array of that size behind it.
    use(PxGamepadModel::OUYA);
    step();
    rt::Ref<PxGamepadButton> home = pad->getButton(16777234);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->ID, 16777234);
    EXPECT_LE(pad->buttons.size(), size_t(PxGamepad::MAX_STORED_RAW_ID) + 1);
    EXPECT_FALSE(pad->released->check(G::GUIDE));
    EXPECT_EQ(pad->getButton(-1), nullptr);
}

TEST_F(GamepadTest, ADestroyedPadAnswersNothing) {
    device->setButton(0, true);
    step();
    pad->destroy();
    EXPECT_FALSE(pad->connected);
    step(); // no crash, nothing made
    EXPECT_TRUE(pad->buttons.empty());
    EXPECT_FALSE(pad->checkStatus(G::A, S::PRESSED));
    EXPECT_EQ(pad->getButton(6), nullptr);
    EXPECT_TRUE(rt::getProperty(pad.get(), "buttons").isNull());
}

TEST_F(GamepadTest, ModelAndAttachmentByName) {
    rt::Dynamic model[] = {rt::toDynamic(PxGamepadModel::PS4)};
    rt::callMethod(pad.get(), "set_model", model);
    EXPECT_EQ(pad->model, PxGamepadModel::PS4);
    EXPECT_EQ(pad->detectedModel, PxGamepadModel::XINPUT);
    EXPECT_EQ(pad->getInputLabel(G::A), std::optional<std::string>("x"));
    rt::Dynamic null[] = {rt::Dynamic()};
    EXPECT_THROW(rt::callMethod(pad.get(), "set_model", null), rt::Error);
    EXPECT_EQ(pad->model, PxGamepadModel::PS4);
    EXPECT_EQ(pad->toString(), "(id: 0 | model: PS4 | deadZone: 0.15)");
}

} // namespace
