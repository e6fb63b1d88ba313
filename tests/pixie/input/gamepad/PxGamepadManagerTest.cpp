/*
 * Runs the gamepad manager on devices whose buttons and axes the tests set by hand. A device added
 * to the platform's list becomes a pad with an ID, and update() then reads its controls into the
 * state that the queries answer from. manager() creates the manager on first use, so calling it
 * before or after connect() decides whether a device is announced or found at start-up. The tests
 * follow IDs, the first and last active pads and the two signals as devices come and go.
 */
#include "pixie/input/gamepad/PxGamepadManager.h"

#include "pixie/input/PxInputStatus.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/gamepad/id/XInputID.h"
#include "pixie/input/gamepad/lists/PxGamepadButtonList.h"
#include "runtime/Callback.h"
#include "tests/pixie/input/gamepad/GamepadFixture.h"

#include <gtest/gtest.h>

namespace {

using G = PxGamepadInputID;
using M = PxGamepadModel;

class GamepadManagerTest : public GamepadFixture {
protected:
    // Raw pointers in order of arrival, which keep no pad alive. A test that examines a pad after
    // it has left holds a Ref of its own.
    std::vector<PxGamepad*> connected, disconnected;

    // Must run before connect() if the connections are to be counted: it creates the manager, and
    // a pad found at creation would come before the listeners.
    void listen() {
        manager().deviceConnected->add(
            rt::Callback<void(PxGamepad*)>([this](PxGamepad* g) { connected.push_back(g); }).function());
        manager().deviceDisconnected->add(
            rt::Callback<void(PxGamepad*)>([this](PxGamepad* g) { disconnected.push_back(g); }).function());
    }
};

TEST(GamepadModelFromName, RulesInOrder) {
    struct Case {
        std::optional<std::string> name;
        M model;
    };
    // A name that no rule knows, an empty one and a null one all end as UNKNOWN, so callers can
    // pass on whatever the device reports.
    const Case cases[] = {
        {"Xbox 360 Controller", M::XINPUT},
        {"XInput Controller #1", M::XINPUT},
        {"Xbox One Controller", M::UNKNOWN},
        {"Xbox Wireless Controller", M::PS4}, // "wireless controller" comes first
        {"Wireless Controller", M::PS4},
        {"PS4 Controller", M::PS4},
        {"OUYA Game Controller", M::OUYA},
        {"Logitech Dual Action", M::LOGITECH},
        {"Nintendo RVL-CNT-01-TR", M::WII_REMOTE},
        {"Nintendo RVL-CNT-01", M::WII_REMOTE},
        {"Mayflash Wiimote PC Adapter", M::MAYFLASH_WII_REMOTE},
        {"Joy-Con (L)", M::SWITCH_JOYCON_LEFT}, // the hyphen goes before matching
        {"Joy-Con (R)", M::SWITCH_JOYCON_RIGHT},
        {"Joy-Con L+R", M::SWITCH_PRO},
        {"Nintendo Switch Pro Controller", M::SWITCH_PRO},
        {"MFi_Gamepad", M::MFI},
        {"", M::UNKNOWN},
        {std::nullopt, M::UNKNOWN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PxGamepadManager::getModelFromDeviceName(c.name), c.model) << c.name.value_or("(null)");
}

// Every identifier the pad reads as pressed.
std::vector<int32_t> pressedInputs(const PxGamepad& pad) {
    std::vector<int32_t> ids;
    // The range also covers numbers with no input behind them, such as 22, which have to read as
    // not pressed. Results come in rising order, so expected lists must too.
    for (int32_t id = G::A; id <= G::RIGHT_STICK_DIGITAL_LEFT; ++id)
        if (pad.checkStatus(id, PxInputStatus::PRESSED)) ids.push_back(id);
    return ids;
}

TEST_F(GamepadManagerTest, PadsNamedForModelsOfAnotherLayoutPlayByThePlatformLayout) {
    // Names SDL gives such pads; their models' own tables number buttons
    // over the axes or the d-pad over the triggers, while the platform
    // delivers them in its common layout like every pad.
    struct Case {
        const char* name;
        M model;
        const char* labelA;
        const char* labelGuide;
    };
    const Case cases[] = {
        {"Logitech F310 Gamepad (XInput)", M::LOGITECH, "2", "logitech"},
        {"Logitech Dual Action", M::LOGITECH, "2", "logitech"},
        {"Logitech RumblePad 2", M::LOGITECH, "2", "logitech"},
        {"Mayflash Wiimote PC Adapter", M::MAYFLASH_WII_REMOTE, "a", "home"},
    };
    auto& m = manager();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto device = connect(c.name);
        // The pad that connected last is the last active one, which gives the pad for this device
        // without knowing its ID.
        PxGamepad* pad = m.lastActive.get();
        ASSERT_NE(pad, nullptr);
        EXPECT_EQ(pad->model, c.model);
        EXPECT_EQ(pad->getInputLabel(G::A), c.labelA);
        EXPECT_EQ(pad->getInputLabel(G::GUIDE), c.labelGuide);
        // An update with all controls at rest: connecting alone must not make anything count as
        // just pressed.
        m.update();
        EXPECT_EQ(pad->firstJustPressedID(), -1);

        // The platform's buttons: 0 A, 5 guide, 11 d-pad up; axes: 0 left
        // stick x, 3 right stick y, 4 left trigger.
        struct Input {
            // One of the two is -1, meaning unused. The value below matters to axes alone.
            int button, axis;
            double value;
            std::vector<int32_t> pressed;
        };
        // A stick pushed far enough also presses a direction: -0.9 on axis 0 gives left, and 0.8
        // on axis 3 gives down, since y grows downwards.
        const Input inputs[] = {
            {0, -1, 1, {G::A}},
            {11, -1, 1, {G::DPAD_UP}},
            {5, -1, 1, {G::GUIDE}},
            {-1, 0, -0.9, {G::LEFT_STICK_DIGITAL_LEFT}},
            {-1, 3, 0.8, {G::RIGHT_STICK_DIGITAL_DOWN}},
            {-1, 4, 0.7, {G::LEFT_TRIGGER}},
        };
        for (const Input& in : inputs) {
            if (in.button >= 0) device->setButton(in.button, true);
            else device->setAxis(in.axis, in.value);
            m.update();
            EXPECT_EQ(pressedInputs(*pad), in.pressed) << "button " << in.button << " axis " << in.axis;
            // Back to rest, with an update, before the next input. Axis 0 left at -0.9 would add a
            // stick direction to every later list.
            if (in.button >= 0) device->setButton(in.button, false);
            else device->setAxis(in.axis, 0);
            m.update();
        }
        device->setAxis(0, -0.9);
        device->setAxis(3, 0.8);
        device->setAxis(4, 0.7);
        // No update() lies between the writes and these reads: analog values come from the device
        // at once, while pressed states wait for an update.
        EXPECT_DOUBLE_EQ(pad->getXAxis(G::LEFT_ANALOG_STICK), -0.9);
        EXPECT_DOUBLE_EQ(pad->getYAxis(G::RIGHT_ANALOG_STICK), 0.8);
        EXPECT_DOUBLE_EQ(pad->getAxis(G::LEFT_TRIGGER), 0.7);
        disconnect(device);
    }

    // The adapter's labels follow its attachment; the layout stays.
    auto device = connect("Mayflash Wiimote PC Adapter");
    PxGamepad* pad = m.lastActive.get();
    pad->set_attachment(PxGamepadAttachment::WII_CLASSIC_CONTROLLER);
    EXPECT_EQ(pad->getInputLabel(G::A), "b");
    device->setButton(0, true);
    m.update();
    EXPECT_EQ(pressedInputs(*pad), std::vector<int32_t>{G::A});
}

TEST_F(GamepadManagerTest, PadsPresentAtStartUpAreNumberedInConnectionOrderOnce) {
    auto a = connect("Xbox 360 Controller");
    auto b = connect("PS4 Controller");
    auto& m = manager();
    // Both devices were in the platform's list before the manager existed. A count of 2 shows that
    // each was taken up once.
    ASSERT_EQ(m.get_numActiveGamepads(), 2);
    EXPECT_EQ(m.getByID(0)->_device, a);
    EXPECT_EQ(m.getByID(1)->_device, b);
    EXPECT_EQ(m.getByID(1)->model, M::PS4);
    EXPECT_TRUE(a->enabled);
    EXPECT_EQ(m.firstActive.get(), m.getByID(0));
    EXPECT_EQ(m.lastActive.get(), m.getByID(1));
    EXPECT_EQ(m.getByID(2), nullptr);
    EXPECT_EQ(m.getByID(-1), nullptr);
}

TEST_F(GamepadManagerTest, AConnectedPadIsNeverHandedToAnotherDevice) {
    listen();
    auto a = connect("Xbox 360 Controller");
    auto b = connect("Xbox 360 Controller");
    auto& m = manager();
    PxGamepad* padB = m._gamepads[1].get();
    ASSERT_EQ(connected.size(), 2u);

    disconnect(a);
    ASSERT_EQ(disconnected.size(), 1u);
    EXPECT_EQ(m.getByID(0), nullptr);
    EXPECT_EQ(m.getByID(1), padB);
    EXPECT_EQ(m.firstActive, nullptr); // not moved to B
    EXPECT_EQ(m.lastActive.get(), padB);
    EXPECT_EQ(m.get_numActiveGamepads(), 1);

    // C sits where B now is in the platform's list, but B still holds ID 1:
    // C takes the free ID 0 and B keeps reading its own device.
    auto c = connect("PS4 Controller");
    ASSERT_EQ(connected.size(), 3u);
    PxGamepad* padC = connected.back();
    EXPECT_NE(padC, padB);
    EXPECT_EQ(padC->id, 0);
    EXPECT_EQ(padC->_device, c);
    EXPECT_EQ(padC->model, M::PS4);
    EXPECT_EQ(padB->id, 1);
    EXPECT_EQ(padB->_device, b);
    EXPECT_EQ(m.get_numActiveGamepads(), 2);
    // The newest connection becomes the last active pad, even though it has the lower ID.
    EXPECT_EQ(m.lastActive.get(), padC);
    EXPECT_EQ(m.getByID(0), padC); // the hole in the connection order

    // The press shows which device each pad reads. B's device is now first in the platform's list
    // and C's second, so pads matched by position would show it on C, whose ID is 0.
    b->setButton(0, true);
    m.update();
    EXPECT_TRUE(padB->justPressed->check(G::A));
    EXPECT_FALSE(padC->pressed->check(G::A));
}

TEST_F(GamepadManagerTest, APadThatComesBackFillsItsOldSlot) {
    listen();
    auto a = connect("Xbox 360 Controller");
    auto b = connect("Xbox 360 Controller");
    auto& m = manager();
    // This Ref keeps the old pad alive after it disconnects, so its state can be read and its
    // address cannot be reused by the new pad.
    rt::Ref<PxGamepad> oldB = m._gamepads[1];
    disconnect(b);
    EXPECT_FALSE(oldB->connected);
    EXPECT_EQ(disconnected.back(), oldB.get());
    // B was the last active pad. The field is cleared and does not fall back to A, which is still
    // connected.
    EXPECT_EQ(m.lastActive, nullptr);
    EXPECT_EQ(m.firstActive.get(), m.getByID(0));

    // Added directly, because connect() would make a new device. This one is already on the
    // fixture's list for removal at the end.
    platform::GameInput::addDevice(b);
    PxGamepad* newB = connected.back();
    EXPECT_NE(newB, oldB.get());
    EXPECT_EQ(newB->id, 1);
    EXPECT_EQ(m.getByID(1), newB);
    EXPECT_EQ(m.get_numActiveGamepads(), 2);
}

TEST_F(GamepadManagerTest, QueriesOverAllPads) {
    auto& m = manager();
    EXPECT_FALSE(m.anyJustPressed(G::NONE)); // no pads at all
    EXPECT_FALSE(m.anyInput());

    auto a = connect("Xbox 360 Controller");
    auto b = connect("Xbox 360 Controller");
    m.update();
    // NONE asks for a pad on which nothing was just pressed. Two resting pads satisfy it, whereas
    // without pads there was none to do so.
    EXPECT_TRUE(m.anyJustPressed(G::NONE));
    EXPECT_EQ(m.getFirstActiveGamepad(), nullptr); // connected, but resting
    EXPECT_EQ(m.getFirstActiveGamepadID(), -1);

    b->setButton(1, true); // B
    b->setAxis(2, 0.8);    // right stick x
    m.update();
    EXPECT_TRUE(m.anyJustPressed(G::B));
    EXPECT_FALSE(m.anyJustPressed(G::A));
    EXPECT_TRUE(m.anyButton(PxInputStatus::PRESSED));
    EXPECT_EQ(m.getFirstActiveGamepadID(), 1);
    EXPECT_DOUBLE_EQ(m.anyMovedXAxis(XInputID::RIGHT_ANALOG_STICK().get()), 0.8);
    EXPECT_EQ(m.anyMovedYAxis(XInputID::RIGHT_ANALOG_STICK().get()), 0);

    // The IDs are appended to the caller's array, which is also the return value: [7] becomes [7,
    // 1], as only the second pad is active.
    auto ids = rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(7)});
    rt::Ref<rt::Array> same = m.getActiveGamepadIDs(ids);
    EXPECT_EQ(same, ids);
    ASSERT_EQ(ids->length(), 2);
    EXPECT_EQ(ids->get(1).asInt(), 1);

    // A global dead zone reaches every pad.
    m.globalDeadZone = 0.9;
    // The stick is still at 0.8, which now lies inside the dead zone of 0.9, so it reads as 0
    // without another update().
    EXPECT_EQ(m.anyMovedXAxis(XInputID::RIGHT_ANALOG_STICK().get()), 0);

    m.reset();
    // Button 1 is still down on the device. reset() clears what the pads have recorded, and no
    // update() has read the device since.
    EXPECT_FALSE(m.anyButton(PxInputStatus::PRESSED));
    (void)a;
}

TEST_F(GamepadManagerTest, DestroyDropsThePadsAndStopsListening) {
    connect("Xbox 360 Controller");
    auto& m = manager();
    rt::Ref<PxGamepad> pad = m._gamepads[0];
    // The fixture calls destroy() again at the end of the test, so it has to work on a manager
    // that is already destroyed.
    m.destroy();
    EXPECT_FALSE(pad->connected);
    EXPECT_EQ(m.firstActive, nullptr);
    EXPECT_TRUE(rt::getProperty(&m, "_gamepads").isNull());
    connect("PS4 Controller");
    // The device joined the platform's list after destroy(), and the manager must not take it up.
    EXPECT_EQ(m.get_numActiveGamepads(), 0);
    m.update(); // nothing to do, nothing breaks
}

} // namespace
