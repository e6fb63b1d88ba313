/*
 * Checks when an action evaluates its inputs, what it caches and how each kind of binding reads
 * its device. The usual path is to bind inputs, put a device in some state, call step() to start a
 * new frame and then ask check(). A repeated check() in the same frame returns the cached answer,
 * so a step belongs before each new expectation. Probe inputs log their calls, which shows order
 * and count, while the other tests bind keys, mouse, plain objects or gamepads. The last test
 * covers text forms and matching.
 */
#include "ActionsFixture.h"

#include "pixie/input/PxInput.h"
#include "pixie/input/actions/PxActionAnalog.h"
#include "pixie/input/actions/PxActionDigital.h"
#include "pixie/input/actions/PxActionInputDigitalGamepad.h"
#include "pixie/input/actions/PxActionInputDigitalKeyboard.h"
#include "pixie/input/actions/PxInputDeviceObject.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/input/mouse/PxMouseButtonID.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"

#include <string>
#include <vector>

namespace {

using namespace actionstest;
using G = PxGamepadInputID;

// Records its updates and checks in a shared log and answers `answer`.
class ProbeInput : public PxActionInputDigital {
public:
    ProbeInput(std::string tag, std::vector<std::string>& log, bool answer = true)
        : PxActionInputDigital(PxInputDevice::OTHER, 0, S::PRESSED), tag(std::move(tag)), log(log), answer(answer) {}
    void update() override { log.push_back(tag + ".update"); }
    bool check(PxAction*) override {
        log.push_back(tag + ".check");
        return answer;
    }
    std::string tag;
    // Held by reference, so the log must outlive the probe. The tests declare it before the
    // action, and locals are destroyed in reverse order.
    std::vector<std::string>& log;
    bool answer;
};

class PxActionTest : public ActionsFixture {};

TEST_F(PxActionTest, EvaluatesOncePerFrameEventEvenAcrossTwoSteps) {
    std::vector<std::string> log;
    int calls = 0;
    auto action = rt::make<PxActionDigital>("accept", [&calls](PxActionDigital*) { ++calls; });
    action->add(rt::make<ProbeInput>("a", log).get());

    std::vector<bool> answers;
    // Asking from postUpdate puts check() inside the game's own update, so it runs once per game
    // step and not once per step() call.
    PxG::signals->postUpdate->add(rt::Callback<void()>([&] { answers.push_back(action->check()); }).function());
    // Two game steps per frame event.
    PxG::set_updateFramerate(120);
    step();
    // With a single answer the test would prove nothing about a second game step in the same
    // frame, so it stops here.
    ASSERT_GE(answers.size(), 2u);
    EXPECT_EQ(answers, std::vector<bool>(answers.size(), true));
    EXPECT_EQ(log, (std::vector<std::string>{"a.update", "a.check"}));
    // The callback runs on every true answer, the cached ones too.
    EXPECT_EQ(calls, static_cast<int>(answers.size()));
    // Cleared so that the next check() can be counted alone.
    calls = 0;
    EXPECT_TRUE(action->triggered);

    // A further check in the same frame neither updates nor asks.
    static_cast<ProbeInput*>(action->inputs->at(0))->answer = false;
    // The probe would now say false, but the answer cached for this frame is still true. The log
    // stays at 2 entries, and the callback runs once more.
    EXPECT_TRUE(action->check());
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(calls, 1);
    // No check() follows, since the postUpdate listener is still in place and asks during the
    // step. That evaluation sees the probe's false and adds an update and a check, taking the log
    // from 2 to 4.
    step();
    EXPECT_FALSE(action->triggered);
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(PxActionTest, InputsAreWalkedNewestFirstAllOfThemAndDestroyedOnesDropped) {
    std::vector<std::string> log;
    auto action = rt::make<PxActionDigital>("a");
    auto oldest = rt::make<ProbeInput>("old", log, true);
    auto middle = rt::make<ProbeInput>("mid", log, false);
    auto newest = rt::make<ProbeInput>("new", log, true);
    // add() skips an input that is already bound: the second `oldest` leaves the length at 3 and
    // does not move it to the newest end, as the order in the log shows.
    action->add(oldest.get())->add(middle.get())->add(newest.get())->add(oldest.get());
    ASSERT_EQ(action->inputs->length(), 3);

    step();
    EXPECT_TRUE(action->check());
    // No early stop after the newest one triggered.
    EXPECT_EQ(log, (std::vector<std::string>{"new.update", "new.check", "mid.update", "mid.check", "old.update",
                                             "old.check"}));

    // A binding destroyed while bound leaves at the next evaluation, unasked.
    log.clear();
    newest->destroy();
    // destroy() on an input does not reach the action's list. The entry stays until check() walks
    // the inputs, so the list can hold destroyed ones between evaluations.
    EXPECT_TRUE(action->checkExists(newest.get()));
    step();
    EXPECT_TRUE(action->check());
    EXPECT_EQ(log, (std::vector<std::string>{"mid.update", "mid.check", "old.update", "old.check"}));
    EXPECT_FALSE(action->checkExists(newest.get()));
}

TEST_F(PxActionTest, RemovingAndDestroyingBindings) {
    std::vector<std::string> log;
    auto action = rt::make<PxActionDigital>("a");
    auto a = rt::make<ProbeInput>("a", log);
    auto b = rt::make<ProbeInput>("b", log);
    auto stranger = rt::make<ProbeInput>("s", log);
    action->add(a.get())->add(b.get());

    // A null input is accepted and changes nothing.
    action->remove(nullptr, true);
    action->remove(stranger.get(), true);
    EXPECT_TRUE(stranger->destroyed);  // destroyed though never bound
    EXPECT_EQ(action->inputs->length(), 2);

    // With false the inputs are unbound but stay alive, so the next line can bind them again. The
    // default, used after that, destroys them too.
    action->removeAll(false);
    EXPECT_EQ(action->inputs->length(), 0);
    EXPECT_FALSE(a->destroyed);
    action->add(a.get())->add(b.get());
    action->removeAll();
    EXPECT_TRUE(a->destroyed && b->destroyed);

    // After destroy: no list, nothing evaluated, binding starts a new list.
    action->add(a.get());
    action->destroy();
    EXPECT_FALSE(action->inputs);
    // The list is null after destroy(), and both removeAll() and check() have to accept that.
    action->removeAll();
    step();
    EXPECT_FALSE(action->check());
    action->addGenericInput(b.get());
    EXPECT_EQ(action->inputs->length(), 1);
}

TEST_F(PxActionTest, KeyTriggersFollowTheKeyboardStepByStep) {
    struct Row {
        int32_t trigger;
        std::vector<bool> expected;  // per step: pressed, held, released, after
    };
    // Z goes down before step 1 and up before step 3. JUST_PRESSED holds in step 1 alone and
    // JUST_RELEASED in step 3 alone, while PRESSED covers steps 1 and 2 and RELEASED steps 3 and
    // 4, the steps of change included. The 7 is no known trigger and is never true.
    const Row rows[] = {
        {S::PRESSED, {true, true, false, false}},
        {S::JUST_PRESSED, {true, false, false, false}},
        {S::RELEASED, {false, false, true, true}},
        {S::JUST_RELEASED, {false, false, true, false}},
        {7, {false, false, false, false}},
    };
    std::vector<rt::Ref<PxActionDigital>> actions;
    // addKey() hands back the action itself. The Ref stored here takes hold before the temporary
    // from make() ends with the statement, and so keeps the action alive.
    for (const Row& row : rows) actions.push_back(rt::make<PxActionDigital>("k")->addKey(PxKey::Z, row.trigger));
    std::vector<std::vector<bool>> seen(actions.size());
    auto sample = [&] {
        // Every action is asked once in each step, so all rows see the same key history.
        for (size_t i = 0; i < actions.size(); ++i) seen[i].push_back(actions[i]->check());
    };
    keyDown(PxKey::Z);
    step();
    sample();
    step();
    sample();
    keyUp(PxKey::Z);
    step();
    sample();
    step();
    sample();
    for (size_t i = 0; i < actions.size(); ++i) {
        SCOPED_TRACE(rows[i].trigger);
        EXPECT_EQ(seen[i], rows[i].expected);
    }

    // ANY follows whichever key is down.
    rt::Ref<PxActionDigital> any = rt::make<PxActionDigital>("any")->addKey(PxKey::ANY, S::PRESSED);
    // Z was released earlier and no other key is down, so ANY has nothing to find yet.
    step();
    EXPECT_FALSE(any->check());
    keyDown(PxKey::SPACE);
    step();
    EXPECT_TRUE(any->check());
}

TEST_F(PxActionTest, MouseButtonsAndWheel) {
    rt::Ref<PxActionDigital> middle = rt::make<PxActionDigital>("m")->addMouse(PxMouseButtonID::MIDDLE, S::PRESSED);
    // An unknown button must answer false even for RELEASED. Otherwise a wrong number would look
    // like a button that is permanently up.
    rt::Ref<PxActionDigital> bogus = rt::make<PxActionDigital>("b")->addMouse(-4, S::RELEASED);
    // The flag picks the direction: false follows negative deltas, such as the -3 below, and true
    // follows positive ones, such as the 2 near the end.
    rt::Ref<PxActionDigital> down = rt::make<PxActionDigital>("d")->addMouseWheel(false, S::JUST_PRESSED);
    rt::Ref<PxActionDigital> up = rt::make<PxActionDigital>("u")->addMouseWheel(true, S::PRESSED);

    mouseEvent(platform::MouseEvent::MIDDLE_MOUSE_DOWN);
    mouseEvent(platform::MouseEvent::MOUSE_WHEEL, -3);
    step();
    EXPECT_TRUE(middle->check());
    EXPECT_FALSE(bogus->check());
    EXPECT_TRUE(down->check());
    EXPECT_FALSE(up->check());

    // The wheel turned on: still pressed, so not just pressed any more.
    mouseEvent(platform::MouseEvent::MOUSE_WHEEL, -1);
    mouseEvent(platform::MouseEvent::MIDDLE_MOUSE_UP);
    step();
    EXPECT_FALSE(middle->check());
    EXPECT_FALSE(down->check());

    // A delta of 0 releases; turning the other way triggers the other binding.
    step();
    EXPECT_FALSE(down->check());
    mouseEvent(platform::MouseEvent::MOUSE_WHEEL, 2);
    step();
    EXPECT_TRUE(up->check());
    EXPECT_FALSE(down->check());
}

TEST_F(PxActionTest, AnyPressableObject) {
    // A plain input object with no device behind it. The test writes its state straight into
    // `current`.
    auto button = rt::make<PxInput>(0);
    struct Row {
        int32_t trigger;
        bool up, justPressed, held, justReleased;
    };
    // The two just-states count towards the broader ones: PRESSED also accepts JUST_PRESSED, and
    // RELEASED also accepts JUST_RELEASED.
    const Row rows[] = {
        {S::PRESSED, false, true, true, false},
        {S::RELEASED, true, false, false, true},
        {S::JUST_PRESSED, false, true, false, false},
        {S::JUST_RELEASED, false, false, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.trigger);
        rt::Ref<PxActionDigital> action = rt::make<PxActionDigital>("i")->addInput(button.get(), row.trigger);
        // Sets the state and steps before asking, because without a new frame check() would repeat
        // the previous state's cached answer.
        auto at = [&](int32_t state) {
            button->current = state;
            step();
            return action->check();
        };
        EXPECT_EQ(at(S::RELEASED), row.up);
        EXPECT_EQ(at(S::JUST_PRESSED), row.justPressed);
        EXPECT_EQ(at(S::PRESSED), row.held);
        EXPECT_EQ(at(S::JUST_RELEASED), row.justReleased);
    }
    // Something that is no pressable object binds nothing.
    rt::Ref<PxActionDigital> stray = rt::make<PxActionDigital>("s")->addInput(rt::make<PxActionDigital>("x").get(), S::RELEASED);
    step();
    // RELEASED was chosen so that an object bound by mistake and taken as up would show here as
    // true.
    EXPECT_FALSE(stray->check());
}

TEST_F(PxActionTest, GamepadJustPressedFiresOnceWhenAskedEveryOtherFrame) {
    platform::GameInputDevice& pad = addPad();
    rt::Ref<PxActionDigital> action = rt::make<PxActionDigital>("a")->addGamepad(G::A, S::JUST_PRESSED);
    step();
    pad.setButton(PAD_A, true);
    std::vector<bool> seen;
    for (int frame = 0; frame < 8; ++frame) {
        step();
        // Only frames 1, 3, 5 and 7 ask, which gives four answers. The pad takes in the press in
        // frame 0, when nobody asks, yet the answer in frame 1 is true: the binding judges a press
        // by the change since its last evaluation, not since the last frame.
        if (frame % 2 == 1) seen.push_back(action->check());
    }
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false, false}));

    // Released and pressed again between two evaluations: fires again.
    pad.setButton(PAD_A, false);
    step();
    step();
    // This evaluation takes note of the release, so that the next press counts as new.
    EXPECT_FALSE(action->check());
    pad.setButton(PAD_A, true);
    step();
    step();
    EXPECT_TRUE(action->check());
}

TEST_F(PxActionTest, GamepadDeviceSelection) {
    // No pad at all: whichever pad is in use is up.
    rt::Ref<PxActionDigital> pressed = rt::make<PxActionDigital>("p")->addGamepad(G::A, S::PRESSED);
    rt::Ref<PxActionDigital> released = rt::make<PxActionDigital>("r")->addGamepad(G::A, S::RELEASED);
    rt::Ref<PxActionDigital> anyPad = rt::make<PxActionDigital>("all")->addGamepad(G::A, S::PRESSED, PxInputDeviceID::ALL);
    // No pad has ID 1 yet. A binding may be made early and starts to work once that pad connects.
    rt::Ref<PxActionDigital> second = rt::make<PxActionDigital>("1")->addGamepad(G::A, S::PRESSED, 1);
    step();
    EXPECT_FALSE(pressed->check());
    EXPECT_TRUE(released->check());
    EXPECT_FALSE(anyPad->check());

    platform::GameInputDevice& first = addPad();
    platform::GameInputDevice& other = addPad();
    other.setButton(PAD_A, true);
    step();
    // The held button on the second pad is found in three ways: as the pad in use, among all pads,
    // and by ID 1.
    EXPECT_TRUE(pressed->check());
    EXPECT_TRUE(anyPad->check());
    EXPECT_TRUE(second->check());

    // A specific pad that goes away keeps its last state.
    removePad(other);
    step();
    EXPECT_TRUE(second->check());
    // This binding is not tied to one pad, so it does not hold on to the state of the removed one.
    // The first pad has nothing pressed.
    EXPECT_FALSE(pressed->check());

    // ANY: some button in the state. With RELEASED it holds while some
    // control of the pad is up, which a held button does not change.
    rt::Ref<PxActionDigital> anyDown = rt::make<PxActionDigital>("d")->addGamepad(G::ANY, S::PRESSED, 0);
    rt::Ref<PxActionDigital> anyUp = rt::make<PxActionDigital>("u")->addGamepad(G::ANY, S::RELEASED, 0);
    step();
    EXPECT_FALSE(anyDown->check());
    EXPECT_TRUE(anyUp->check());
    first.setButton(PAD_B, true);
    step();
    EXPECT_TRUE(anyDown->check());
    EXPECT_TRUE(anyUp->check());
}

TEST_F(PxActionTest, TextForms) {
    EXPECT_EQ(rt::make<PxActionDigital>("pause")->toString(), "PxAction(DIGITAL) name:pause");
    auto aim = rt::make<PxActionAnalog>("aim");
    // Before its first update an analog action has no position, which reads as null and not as 0.
    EXPECT_EQ(aim->toString(), "PxAction(ANALOG) name:aim x/y:null,null");
    aim->_x = 1.5;
    aim->_y = -2;
    EXPECT_EQ(aim->toString(), "PxAction(ANALOG) name:aim x/y:1.5,-2");
    // No device was given, so the default -2 appears as the device ID. The trigger is written as
    // its number.
    EXPECT_EQ(rt::make<PxActionInputDigitalGamepad>(0, S::JUST_PRESSED)->toString(),
              "PxActionInputDigitalGamepad{inputID:0,trigger:2,deviceID:-2,device:GAMEPAD,type:DIGITAL}");
    EXPECT_EQ(rt::make<PxInputDeviceObject>(PxInputDevice::GAMEPAD, 3)->toString(), "{device:GAMEPAD,id:3,model:}");

    // By name, with the constructor defaults.
    auto made = rt::findClass("pixie.input.actions.PxActionDigital")->create();
    EXPECT_EQ(made->toString(), "PxAction(DIGITAL) name:");
    auto match = rt::make<PxActionDigital>("");
    // Two separate objects match when their name and handle agree. Below, a different handle alone
    // is enough to break the match.
    EXPECT_TRUE(static_cast<PxAction*>(made.get())->match(match.get()));
    match->steamHandle = 4;
    EXPECT_FALSE(static_cast<PxAction*>(made.get())->match(match.get()));
}

} // namespace
