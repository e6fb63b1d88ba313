/*
 * Checks the action manager, which keeps a list of action sets and a register of which set each
 * input device uses. A set counts as active through such assignments, and only active sets have
 * their actions evaluated when the manager is updated. The tests follow that chain from adding
 * actions and assigning sets to per-step updates, state switches and pads that come and go, and
 * finish with the JSON form. Sets are addressed by their index in the list, so the order in which
 * a test adds them decides the numbers it uses later.
 */
#include "ActionsFixture.h"

#include "pixie/input/actions/PxActionManager.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "runtime/Json.h"

#include <string>
#include <vector>

namespace pxactionmanagertest {

namespace {

using namespace actionstest;
using D = PxInputDevice;
using ID = PxInputDeviceID;

class PxActionManagerTest : public ActionsFixture {
protected:
    void SetUp() override {
        ActionsFixture::SetUp();
        // Made once the game runs, so it hears this game's gamepads and switches.
        manager = rt::make<PxActionManager>();
    }

    // Members outlive TearDown(), so unless a test clears it, this reference is released only
    // after the game has been taken down.
    rt::Ref<PxActionManager> manager;

    // A manager holding sets named a, b, c (nothing assigned).
    void threeSets() {
        // The pointer comes from a temporary reference, so after this statement the set lives on
        // through the manager's own list.
        for (const char* name : {"a", "b", "c"}) manager->addSet(rt::make<PxActionSet>(name).get());
    }
    // Flags come in list order, so position i belongs to the set with index i.
    std::vector<bool> activeFlags() const {
        std::vector<bool> flags;
        for (const auto& set : manager->sets->items) flags.push_back(set->active);
        return flags;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& set : manager->sets->items) out.push_back(set->name);
        return out;
    }
};

TEST_F(PxActionManagerTest, FirstActionMakesADefaultSetForEveryDevice) {
    auto accept = rt::make<PxActionDigital>("accept");
    // With no set in the manager yet, this creates "default" at index 0 and assigns it to every
    // device, even to a gamepad id such as 5 that is not connected.
    EXPECT_TRUE(manager->addAction(accept.get()));
    ASSERT_EQ(manager->get_numSets(), 1);
    PxActionSet* set = manager->getSet(0);
    EXPECT_EQ(set, manager->defaultSet.get());
    EXPECT_EQ(set->name, "default");
    EXPECT_TRUE(set->active);
    EXPECT_EQ(set->digitalActions->at(0), accept.get());
    EXPECT_EQ(manager->getSetActivatedForDevice(D::MOUSE), set);
    EXPECT_EQ(manager->getSetActivatedForDevice(D::KEYBOARD), set);
    EXPECT_EQ(manager->getSetActivatedForDevice(D::GAMEPAD, 5), set);
    EXPECT_EQ(manager->getSetActivatedForDevice(D::ALL), set);

    // An action already in the set is refused.
    EXPECT_FALSE(manager->addAction(accept.get()));
    manager->addSet(rt::make<PxActionSet>("other").get());
    // Only indices 0 and 1 exist now, so 3 and -1 are both out of range.
    EXPECT_FALSE(manager->addAction(rt::make<PxActionDigital>("x").get(), 3));
    EXPECT_FALSE(manager->addAction(rt::make<PxActionDigital>("x").get(), -1));
    auto list = rt::make<rt::Array>();
    list->push(rt::Dynamic(rt::make<PxActionDigital>("p")));
    list->push(rt::Dynamic(rt::make<PxActionAnalog>("q")));
    EXPECT_TRUE(manager->addActions(list, 1));
    // An empty list counts as success, since no element failed.
    EXPECT_TRUE(manager->addActions(rt::make<rt::Array>(), 1));
    list->push(rt::Dynamic(5));
    // The list again holds p and q, which set 1 already has, and now also a number that is no
    // action.
    EXPECT_FALSE(manager->addActions(list, 1));

    EXPECT_EQ(manager->getSetIndex("other"), 1);
    EXPECT_EQ(manager->getSetIndex("none"), -1);
    EXPECT_EQ(manager->getSetName(1), "other");
    EXPECT_EQ(manager->getSetName(2), "");
    EXPECT_EQ(manager->getSet(-1), nullptr);
    // The local reference keeps the action's memory alive, which is why its inputs can still be
    // looked at after the removal destroyed it.
    EXPECT_TRUE(manager->removeAction(accept.get(), 0));
    EXPECT_FALSE(accept->inputs);  // destroyed
    EXPECT_FALSE(manager->removeAction(accept.get(), 7));
}

TEST_F(PxActionManagerTest, SetsAreActiveExactlyWhileSomethingIsAssignedToThem) {
    threeSets();
    EXPECT_EQ(activeFlags(), (std::vector<bool>{false, false, false}));

    // The steps run in order on one manager, so each row's flags depend on the assignments left by
    // the rows before it; moving or removing a row can change what later rows should expect.
    struct Step {
        const char* what;
        bool activate;  // else deactivate
        int32_t set;
        D device;
        int32_t deviceID;
        std::vector<bool> active;
    };
    // While all gamepads are assigned to set 2, giving gamepad 1 to set 0 does not activate set 0.
    // Assigning every device to set 0 afterwards replaces the earlier assignment, so set 2 goes
    // inactive.
    const Step steps[] = {
        {"keyboard", true, 0, D::KEYBOARD, ID::ALL, {true, false, false}},
        {"gamepad 2", true, 1, D::GAMEPAD, 2, {true, true, false}},
        {"gamepad 0 too", true, 1, D::GAMEPAD, 0, {true, true, false}},
        {"mouse", true, 2, D::MOUSE, ID::ALL, {true, true, true}},
        {"no gamepad holds set 1", false, 1, D::NONE, ID::NONE, {false, false, false}},
        {"all gamepads", true, 2, D::GAMEPAD, ID::ALL, {false, false, true}},
        {"one gamepad while all are assigned", true, 0, D::GAMEPAD, 1, {false, false, true}},
        {"a set number out of range", true, 9, D::MOUSE, ID::ALL, {false, false, true}},
        {"every device", true, 0, D::ALL, ID::ALL, {true, false, false}},
        {"deactivate clears other sets too", false, 1, D::NONE, ID::ALL, {false, false, false}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The device matters only when activating; deactivateSet() takes just the set and a device
        // id.
        if (s.activate) manager->activateSet(s.set, s.device, s.deviceID);
        else manager->deactivateSet(s.set, s.deviceID);
        EXPECT_EQ(activeFlags(), s.active);
    }
}

TEST_F(PxActionManagerTest, SetFoundForADevice) {
    threeSets();
    // No pad is connected yet: an assignment is stored by id and does not need the device to be
    // present.
    manager->activateSet(1, D::GAMEPAD, 0);
    EXPECT_EQ(manager->getSetActivatedForDevice(D::GAMEPAD, 0), manager->getSet(1));
    EXPECT_EQ(manager->getSetActivatedForDevice(D::GAMEPAD, 1), nullptr);
    EXPECT_EQ(manager->getSetActivatedForDevice(D::GAMEPAD, ID::NONE), nullptr);
    // Gamepad ids skipped over hold no set.
    manager->activateSet(2, D::GAMEPAD, 3);
    // The list is indexed by gamepad id, so storing id 3 stretches it to four entries, 0 to 3, and
    // leaves 1 and 2 empty.
    EXPECT_EQ(manager->register_->gamepadSets->length(), 4);
    EXPECT_EQ(manager->getSetActivatedForDevice(D::GAMEPAD, 2), nullptr);
    EXPECT_EQ(manager->getSetActivatedForDevice(D::GAMEPAD, 3), manager->getSet(2));
    // An id no gamepad can have does not grow the list.
    manager->activateSet(2, D::GAMEPAD, 2000000000);
    EXPECT_EQ(manager->register_->gamepadSets->length(), 4);

    // FIRST_ACTIVE means the pad in use, if any.
    EXPECT_EQ(manager->getSetActivatedForDevice(D::GAMEPAD, ID::FIRST_ACTIVE), nullptr);
    platform::GameInputDevice& pad = addPad();
    pad.setButton(PAD_A, true);
    step();
    // The held button makes pad 0 the one in use, and id 0 was given set 1 above.
    EXPECT_EQ(manager->getSetActivatedForDevice(D::GAMEPAD, ID::FIRST_ACTIVE), manager->getSet(1));
    manager->activateSet(0, D::GAMEPAD, ID::FIRST_ACTIVE);
    // FIRST_ACTIVE was resolved to id 0 when the set was activated, so asking for id 0 directly
    // finds the new set.
    EXPECT_EQ(manager->getSetActivatedForDevice(D::GAMEPAD, 0), manager->getSet(0));

    // An all-gamepads assignment answers for every id.
    manager->activateSet(2, D::GAMEPAD, ID::ALL);
    // Gamepad 0 had set 0 of its own a moment ago; the assignment to all gamepads takes precedence
    // over it.
    EXPECT_EQ(manager->getSetActivatedForDevice(D::GAMEPAD, 0), manager->getSet(2));
    EXPECT_EQ(manager->getSetActivatedForDevice(D::STEAM_CONTROLLER, 0), nullptr);
}

// Two running sums are kept modulo 255, the second adding up the first, and are combined as first
// | second << 8. For 1, 2, 3 the first runs 1, 3, 6 and the second 1, 4, 10. For 300 both are 300
// - 255 = 45.
TEST(ActionSetRegister, CheapChecksumKeepsTheDividendsSign) {
    auto r = rt::make<ActionSetRegister>();
    auto list = [](std::initializer_list<int> values) {
        auto a = rt::make<rt::Array>();
        for (int v : values) a->push(rt::Dynamic(v));
        return a;
    };
    EXPECT_EQ(r->cheapChecksum(nullptr), 0);
    EXPECT_EQ(r->cheapChecksum(list({1, 2, 3})), 6 | (10 << 8));
    EXPECT_EQ(r->cheapChecksum(list({300})), 45 | (45 << 8));
    // The sums are -2 and -3, as the remainder keeps the sign. The product stands in for -3 << 8,
    // since shifting a negative number left is undefined before C++20.
    EXPECT_EQ(r->cheapChecksum(list({-1, -1})), -2 | (-3 * 256));
    // 127 + 2147483647 wraps to a negative sum.
    EXPECT_EQ(r->cheapChecksum(list({2147483647, 2147483647})), -2);
}

TEST_F(PxActionManagerTest, RegisteredWithTheInputsItUpdatesActiveSetsEveryStep) {
    int calls = 0;
    auto count = [&calls](PxActionDigital*) { ++calls; };
    PxG::inputs->add(manager);
    // Being the first action, it lands in the new default set, which is active at once. PRESSED
    // also holds in the step where the key goes down, so every step with the key held adds one
    // call.
    manager->addAction(rt::make<PxActionDigital>("up", count)->addKey(PxKey::UP, S::PRESSED));
    auto idle = rt::make<PxActionSet>("idle");
    idle->add(rt::make<PxActionDigital>("down", count)->addKey(PxKey::UP, S::PRESSED));
    // This set watches the same key but is assigned to no device; if it were updated too, the
    // first step would already count 2.
    manager->addSet(idle.get());
    keyDown(PxKey::UP);
    step();
    EXPECT_EQ(calls, 1);
    step();
    EXPECT_EQ(calls, 2);
}

TEST_F(PxActionManagerTest, ACallbackMayDestroyWhatIsBeingUpdated) {
    // The first action's callback destroys the manager, and with it every
    // set, while the manager walks them.
    int later = 0;
    // ANY with RELEASED is met while no key is down, so both actions would trigger in the first
    // step without any injected input.
    manager->addAction(rt::make<PxActionDigital>("quit", [this](PxActionDigital*) { manager->destroy(); })
                           ->addKey(PxKey::ANY, S::RELEASED));
    manager->addAction(rt::make<PxActionDigital>("next", [&later](PxActionDigital*) { ++later; })
                           ->addKey(PxKey::ANY, S::RELEASED));
    PxG::inputs->add(manager);
    step();
    EXPECT_FALSE(manager->sets);
    // The walk must stop once the manager is destroyed, although the second action's condition
    // holds as well.
    EXPECT_EQ(later, 0);
    // One more step must also get through with the manager already destroyed.
    step();
}

TEST_F(PxActionManagerTest, StateSwitchPolicies) {
    struct Row {
        ResetPolicy policy;
        std::vector<std::string> left;
    };
    const Row rows[] = {
        {ResetPolicy::DEFAULT_SET_ONLY, {"kept"}},
        {ResetPolicy::ALL_SETS, {}},
        {ResetPolicy::NONE, {"default", "kept"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(rt::toDynamic(row.policy).toString());
        manager = rt::make<PxActionManager>();
        manager->resetOnStateSwitch = row.policy;
        auto action = rt::make<PxActionDigital>("a");
        // Order fixes the indices: this makes the default set at 0, so "kept" becomes 1, the
        // number activated for the mouse below.
        manager->addAction(action.get());
        auto kept = rt::make<PxActionSet>("kept");
        manager->addSet(kept.get());
        manager->activateSet(1, D::MOUSE, ID::ALL);
        // Holds the set past the reset, so that the next checks can see whether it was destroyed
        // or left alone.
        rt::Ref<PxActionSet> defaultSet = manager->defaultSet;

        PxG::switchState(rt::make<PxState>());
        step();
        EXPECT_EQ(names(), row.left);
        EXPECT_EQ(!defaultSet->digitalActions, row.policy != ResetPolicy::NONE);
        EXPECT_EQ(!manager->defaultSet, row.policy != ResetPolicy::NONE);
        // Removal re-marks: the sets left keep their assignments.
        if (!row.left.empty()) { EXPECT_TRUE(manager->sets->items.back()->active); }
    }
    // A destroyed manager ignores the switch.
    manager->destroy();
    manager->onStateSwitched();
    manager->update();
    // The last row's policy kept both sets, so the count of 0 comes from destroy() and not from
    // the switch.
    EXPECT_EQ(manager->get_numSets(), 0);
}

TEST_F(PxActionManagerTest, GamepadsComingAndGoing) {
    std::vector<std::string> events;
    // The returned callback outlives this call, so it copies kind, while events is shared by
    // reference with the test.
    auto record = [&events](const std::string& kind) {
        return rt::Callback<void(rt::Dynamic, rt::Dynamic, rt::Dynamic)>(
                   [&events, kind](rt::Dynamic device, rt::Dynamic id, rt::Dynamic model) {
                       events.push_back(kind + " " + device.toString() + " " + id.toString() + " " +
                                        model.toString());
                   })
            .function();
    };
    manager->deviceConnected->add(record("connected"));
    manager->deviceDisconnected->add(record("disconnected"));
    platform::GameInputDevice& first = addPad();
    platform::GameInputDevice& second = addPad("Wireless Controller");
    // A pad without an active set leaves silently.
    removePad(second);
    // This creates the default set for every device, so gamepad 0 has an active set when it leaves
    // and its departure is reported, unlike that of gamepad 1.
    manager->addAction(rt::make<PxActionDigital>("a").get());
    removePad(first);
    EXPECT_EQ(events, (std::vector<std::string>{"connected GAMEPAD 0 xinput", "connected GAMEPAD 1 ps4",
                                                "disconnected GAMEPAD 0 xinput"}));

    // A manager that is gone is no longer called.
    events.clear();
    manager = nullptr;
    // Had the released manager still been listening, this pad would add a "connected" entry.
    addPad();
    EXPECT_TRUE(events.empty());
}

TEST_F(PxActionManagerTest, JsonFile) {
    auto accept = rt::make<PxActionDigital>("accept");
    manager->addAction(accept.get());
    manager->addAction(rt::make<PxActionDigital>("back").get());
    const std::string text = manager->exportToJson();
    EXPECT_EQ(text,
              "{\n"
              "\t\"actionSets\": [\n"
              "\t\t{\n"
              "\t\t\t\"name\": \"default\",\n"
              "\t\t\t\"analogActions\": [],\n"
              "\t\t\t\"digitalActions\": [\n"
              "\t\t\t\t\"accept\",\n"
              "\t\t\t\t\"back\"\n"
              "\t\t\t]\n"
              "\t\t}\n"
              "\t]\n"
              "}");

    // Read back: names only, no assignments.
    auto copy = rt::make<PxActionManager>();
    // The return value is the number of sets added.
    EXPECT_EQ(copy->initFromJson(rt::Json::parse(text)), 1);
    ASSERT_EQ(copy->get_numSets(), 1);
    PxActionSet* set = copy->getSet(0);
    EXPECT_EQ(set->name, "default");
    ASSERT_EQ(set->digitalActions->length(), 2);
    EXPECT_EQ(set->digitalActions->at(1)->name, "back");
    EXPECT_FALSE(set->active);
    // A set that is merely named "default" in the file does not become the manager's default set.
    EXPECT_FALSE(copy->defaultSet);

    struct Row {
        const char* json;
        int32_t added;
    };
    // In the last row only "a" and "c" count: an entry without a name, a number and a null are
    // skipped, while a digitalActions value that is no list does not cost "c" its place.
    const Row rows[] = {
        {"null", 0},
        {R"({})", 0},
        {R"({"actionSets": null})", 0},
        {R"({"actionSets": "default"})", 0},
        {R"({"actionSets": {"name": "x"}})", 0},
        {R"({"actionSets": [{"name": "a"}, {"digitalActions": ["b"]}, 3, null, {"name": "c", "digitalActions": 4}]})", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        auto fresh = rt::make<PxActionManager>();
        EXPECT_EQ(fresh->initFromJson(rt::Json::parse(row.json)), row.added);
        EXPECT_EQ(fresh->get_numSets(), row.added);
    }
}

} // namespace

} // namespace pxactionmanagertest
