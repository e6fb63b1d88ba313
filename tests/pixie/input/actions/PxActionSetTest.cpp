/*
 * Takes a set of actions through adding, removing, updating, destroying and JSON both ways, then
 * checks the Steam controller interface that a set attaches inputs for. Tests that need key or
 * frame state use the fixture: they send an event, call step() to advance the game, then ask the
 * set or one of its actions. The two JSON tests need no running game and use plain TEST. Removing
 * or destroying an action is observed through its `inputs` list, which is null once the action is
 * destroyed.
 */
#include "ActionsFixture.h"

#include "pixie/input/actions/PxActionInputDigitalSteam.h"
#include "pixie/input/actions/PxActionSet.h"
#include "pixie/input/actions/PxSteamController.h"
#include "runtime/Json.h"

#include <string>
#include <vector>

namespace {

using namespace actionstest;

class PxActionSetTest : public ActionsFixture {};

TEST_F(PxActionSetTest, ListsAreSharedAndHoldEachActionOnce) {
    auto list = rt::make<PxArray<PxActionDigital>>();
    auto set = rt::make<PxActionSet>("menu", list);
    auto accept = rt::make<PxActionDigital>("accept");
    auto aim = rt::make<PxActionAnalog>("aim");
    EXPECT_TRUE(set->add(accept.get()));
    EXPECT_FALSE(set->add(accept.get()));
    // Analog actions go to a list of their own, which the set made since none was passed for it.
    // That is why the digital length below is 1 after two successful adds.
    EXPECT_TRUE(set->add(aim.get()));
    EXPECT_FALSE(set->add(nullptr));
    EXPECT_EQ(list->length(), 1);  // the caller's list
    EXPECT_EQ(set->analogActions->length(), 1);

    auto stranger = rt::make<PxActionDigital>("x");
    EXPECT_FALSE(set->remove(stranger.get()));
    EXPECT_TRUE(stranger->inputs);  // not destroyed
    // With false the action leaves the set but stays alive, so it can be added again. The default,
    // used further down, destroys it as well.
    EXPECT_TRUE(set->remove(accept.get(), false));
    EXPECT_TRUE(accept->inputs);
    set->add(accept.get());
    EXPECT_TRUE(set->remove(accept.get()));
    EXPECT_FALSE(accept->inputs);

    // Destroying the set destroys the actions still in it, here `aim`, and drops its lists. Later
    // calls must cope with the null lists: add() refuses and update() does nothing.
    set->destroy();
    EXPECT_FALSE(set->digitalActions);
    EXPECT_FALSE(aim->inputs);
    EXPECT_FALSE(set->add(stranger.get()));
    set->update();
}

TEST_F(PxActionSetTest, AnInactiveSetUpdatesNoActionButItsActionsStillAnswer) {
    int calls = 0;
    auto set = rt::make<PxActionSet>("player");
    set->add(rt::make<PxActionDigital>("left", [&calls](PxActionDigital*) { ++calls; })->addKey(PxKey::A, S::PRESSED));
    keyDown(PxKey::A);
    step();
    set->update();
    EXPECT_EQ(calls, 1);
    step();
    set->active = false;
    // The key is still held after the second step, so an active set would raise the count to 2.
    // The flag stops only the set's own round: check() on the action does not consult it.
    set->update();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(set->digitalActions->at(0)->check());
}

TEST(PxActionSetJson, WrittenWithTabsAndActionsAsRecords) {
    auto set = rt::make<PxActionSet>("player");
    set->add(rt::make<PxActionDigital>("accept").get());
    // An action is written as its handle, name and type, without its bindings or callback. The
    // handle is -1 until one is assigned, and an empty list stays on one line.
    EXPECT_EQ(set->toJson(),
              "{\n"
              "\t\"name\": \"player\",\n"
              "\t\"digitalActions\": [\n"
              "\t\t{\n"
              "\t\t\t\"steamHandle\": -1,\n"
              "\t\t\t\"name\": \"accept\",\n"
              "\t\t\t\"type\": 0\n"
              "\t\t}\n"
              "\t],\n"
              "\t\"analogActions\": [],\n"
              "\t\"active\": true\n"
              "}");
}

TEST(PxActionSetJson, ReadFromNamesWithMalformedListsReadAsEmpty) {
    struct Row {
        const char* json;
        const char* name;  // null: no set
        std::vector<std::string> digital, analog;
    };
    // Names become text, so the number 7 gives "7" and [5, 1.5, true] gives three actions. A
    // missing or null name, or a root that is no object, gives no set at all, while a list of the
    // wrong shape, such as 12, merely reads as empty.
    const Row rows[] = {
        {R"({"name": "menu", "digitalActions": ["up", "down"]})", "menu", {"up", "down"}, {}},
        {R"({"name": "n", "digitalActions": [5, 1.5, true], "analogActions": ["aim"]})", "n", {"5", "1.5", "true"}, {"aim"}},
        {R"({"name": 7, "digitalActions": null})", "7", {}, {}},
        {R"({"digitalActions": ["up"]})", nullptr, {}, {}},
        {R"({"name": null})", nullptr, {}, {}},
        {R"(null)", nullptr, {}, {}},
        {R"("text")", nullptr, {}, {}},
        {R"([1, 2])", nullptr, {}, {}},
        {R"({"name": "odd", "digitalActions": "up", "analogActions": {"a": 1}})", "odd", {}, {}},
        {R"({"name": "odd", "digitalActions": 12})", "odd", {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.json);
        int calls = 0;
        rt::Ref<PxActionSet> set = PxActionSet::fromJson(rt::Json::parse(row.json),
                                                         [&calls](PxActionDigital*) { ++calls; });
        if (!row.name) {
            EXPECT_FALSE(set);
            continue;
        }
        ASSERT_TRUE(set);
        EXPECT_EQ(set->name, row.name);
        std::vector<std::string> digital, analog;
        for (const auto& a : set->digitalActions->items) digital.push_back(a->name);
        for (const auto& a : set->analogActions->items) analog.push_back(a->name);
        EXPECT_EQ(digital, row.digital);
        EXPECT_EQ(analog, row.analog);
        // The digital callback goes to every digital action.
        for (const auto& a : set->digitalActions->items) EXPECT_TRUE(a->callback);
    }
}

TEST_F(PxActionSetTest, ControllerInterfaceAnswersNothing) {
    EXPECT_EQ(PxSteamController::get_MAX_CONTROLLERS(), 0);
    EXPECT_EQ(PxSteamController::getFirstActiveHandle(), -1);
    EXPECT_EQ(PxSteamController::getDigitalActionHandle(std::string("jump")), -1);
    EXPECT_EQ(PxSteamController::getConnectedControllers()->length(), 0);
    auto data = PxSteamController::getDigitalActionData(0, 0);
    // Writing to one result must not show in the next, so each call has to hand out data that is
    // not shared.
    data->bActive = data->bState = true;
    EXPECT_FALSE(PxSteamController::getDigitalActionData(0, 0)->bActive);
    PxSteamController::init();
    auto before = PxSteamController::controllers;
    before->push(rt::make<PxSteamControllerMetadata>());
    // init() installs a new list instead of emptying the current one, so the entry pushed above
    // does not turn up in it.
    PxSteamController::init();
    EXPECT_NE(PxSteamController::controllers, before);
    EXPECT_EQ(PxSteamController::controllers->length(), 0);

    // So a controller binding never triggers when pressed, and a set attaches
    // inputs only to actions that have a handle.
    auto action = rt::make<PxActionDigital>("jump");
    action->add(rt::make<PxActionInputDigitalSteam>(3, S::RELEASED).get());
    step();
    EXPECT_TRUE(action->check());
    auto set = rt::make<PxActionSet>("s");
    auto withHandle = rt::make<PxActionDigital>("h");
    withHandle->steamHandle = 9;
    set->add(withHandle.get());
    set->add(rt::make<PxActionDigital>("none").get());
    set->attachSteamController(2);
    // Attaching the same controller twice must not double the binding: the length checked below
    // stays 1.
    set->attachSteamController(2);
    ASSERT_EQ(withHandle->inputs->length(), 1);
    EXPECT_EQ(withHandle->inputs->at(0)->deviceID, 2);
    EXPECT_EQ(withHandle->inputs->at(0)->trigger, S::JUST_PRESSED);
    EXPECT_EQ(set->digitalActions->at(1)->inputs->length(), 0);
    // With false the call takes the controller's inputs off again.
    set->attachSteamController(2, false);
    EXPECT_EQ(withHandle->inputs->length(), 0);
}

} // namespace
