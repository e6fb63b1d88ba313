// Logical controls: actions answering keys and gamepads frame by frame, the
// binding operations, keyboard schemes and display names.
#include "../pixie/input/actions/ActionsFixture.h"

#include "pixie/input/actions/PxActionInputDigitalMouse.h"
#include "pixie/input/actions/PxActionManager.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "pixie/input/gamepad/PxGamepadInputID.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "runtime/Enum.h"
#include "source/ClientPrefs.h"
#include "source/Controls.h"

#include <functional>
#include <string>
#include <vector>

namespace controlstest {

namespace {

using namespace actionstest;
using G = PxGamepadInputID;
using K = PxKey;
using Lines = std::vector<std::string>;

rt::Ref<rt::Array> keys(std::initializer_list<int32_t> codes) {
    auto a = rt::make<rt::Array>();
    for (int32_t c : codes) a->push(c);
    return a;
}

// An action's inputs as "k<code>/<trigger>" and "g<pad>:<button>/<trigger>".
Lines inputsOf(const Controls& c, const char* actionName) {
    // The name must be one the set registered, since the pointer is used unchecked. Order and
    // duplicates are kept, because the binding tests depend on both. Any device other than the
    // keyboard is written in the gamepad form.
    Lines out;
    auto* action = c.byName->get(rt::Dynamic(actionName)).as<PxActionDigital>();
    for (const auto& in : action->inputs->items) {
        std::string t = "/" + std::to_string(in->trigger);
        if (in->device == PxInputDevice::KEYBOARD) out.push_back("k" + std::to_string(in->inputID) + t);
        else out.push_back("g" + std::to_string(in->deviceID) + ":" + std::to_string(in->inputID) + t);
    }
    return out;
}

std::vector<int32_t> intsOf(const rt::Ref<rt::Array>& a) {
    std::vector<int32_t> out;
    for (const auto& v : a->items) out.push_back(v.asInt());
    return out;
}

// Adds a fresh key binding table to the action fixture. Solo reads that static table when it is
// applied, and KeyboardSchemes edits one of its lists in place, so a leftover table would change
// the keys other tests expect.
class ControlsTest : public ActionsFixture {
protected:
    void SetUp() override {
        ActionsFixture::SetUp();
        ClientPrefs::keyBinds = ClientPrefs::builtInKeyBinds();
    }
    void TearDown() override {
        ClientPrefs::keyBinds = ClientPrefs::builtInKeyBinds();
        ActionsFixture::TearDown();
    }
};

TEST_F(ControlsTest, HeldPressedAndReleasedOverFramesFromKeysReadByName) {
    // Solo takes its keys from ClientPrefs::keyBinds: A and LEFT for the left lane, SPACE and
    // ENTER for accept.
    auto controls = rt::make<Controls>("player0", KeyboardScheme::Solo());
    struct Frame {
        bool held, pressed, released, accept;
    };
    std::vector<Frame> seen;
    // Read during the step as screens do, twice, by name as scripts do.
    PxG::signals->postUpdate->add(rt::Callback<void()>([&] {
        Frame f{controls->get_NOTE_LEFT(), controls->get_NOTE_LEFT_P(), controls->get_NOTE_LEFT_R(),
                controls->get_ACCEPT()};
        // Reading the same action again within a frame must give the same answer; a read that used
        // up the press would fail here.
        EXPECT_EQ(rt::getProperty(controls.get(), "NOTE_LEFT_P").asBool(), f.pressed);
        EXPECT_EQ(controls->checkByName("note_left-press"), f.pressed);
        EXPECT_EQ(rt::getProperty(controls.get(), "ACCEPT").asBool(), f.accept);
        seen.push_back(f);
    }).function());

    keyDown(K::LEFT);
    keyDown(K::ENTER);
    step();
    step();
    step();
    // Only LEFT is let go. ENTER stays down to the end, yet accept is true in the first frame
    // alone, because it is bound to the moment of the press and not to the held state.
    keyUp(K::LEFT);
    step();
    step();
    // Stops the test if a step ran the callback more or less than once, since the loop below
    // indexes five entries.
    ASSERT_EQ(seen.size(), 5u);
    // The first frame is both held and pressed; the release frame is released but no longer held.
    const Frame expected[] = {
        {true, true, false, true}, {true, false, false, false}, {true, false, false, false},
        {false, false, true, false}, {false, false, false, false}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].held, expected[i].held);
        EXPECT_EQ(seen[i].pressed, expected[i].pressed);
        EXPECT_EQ(seen[i].released, expected[i].released);
        EXPECT_EQ(seen[i].accept, expected[i].accept);
    }
    // An unknown name answers false instead of throwing.
    EXPECT_FALSE(controls->checkByName("no such action"));
}

TEST_F(ControlsTest, DefaultGamepadPlaysLanesAndConfirmsFromAVirtualPad) {
    auto& pad = addPad();
    step();
    auto controls = rt::make<Controls>("player0");
    controls->addDefaultGamepad(0);
    pad.setButton(PAD_A, true); // A: the down lane and accept
    step();
    EXPECT_TRUE(controls->get_NOTE_DOWN_P());
    EXPECT_TRUE(controls->get_ACCEPT());
    EXPECT_FALSE(controls->get_NOTE_LEFT());
    // The button stays down for a second step, which separates the held lane action from the
    // press-only lane and accept actions.
    step();
    EXPECT_TRUE(controls->get_NOTE_DOWN());
    EXPECT_FALSE(controls->get_NOTE_DOWN_P());
    EXPECT_FALSE(controls->get_ACCEPT());
}

TEST_F(ControlsTest, BuiltWithItsActionsInOrderAndTheControlMapping) {
    auto controls = rt::make<Controls>("player1");
    Lines names;
    for (const auto& a : controls->digitalActions->items) names.push_back(a->name);
    // Eight directions (four menu, four lane) with a held, a press and a release action each make
    // 24, at indexes 0 to 23; accept, back, pause and reset follow.
    ASSERT_EQ(names.size(), 28u);
    EXPECT_EQ(names.front(), "ui_up");
    // The press action of ui_up stands at 4 and not at 1, so the three actions of one direction
    // are not neighbours in the list.
    EXPECT_EQ(names[4], "ui_up-press");
    EXPECT_EQ(names[23], "note_down-release");
    EXPECT_EQ((Lines{names[24], names[25], names[26], names[27]}), (Lines{"accept", "back", "pause", "reset"}));
    EXPECT_EQ(controls->byName->size(), 28u);
    // Without a scheme argument the set starts as None, with no gamepad recorded.
    EXPECT_EQ(controls->keyboardScheme.get(), KeyboardScheme::None());
    EXPECT_EQ(controls->gamepadsAdded->length(), 0);
    EXPECT_FALSE(controls->get_UI_UP_P());

    // For a direction this gives the held action, not its press or release one.
    EXPECT_EQ(controls->getActionFromControl(Control::UI_LEFT)->name, "ui_left");
    EXPECT_EQ(controls->getActionFromControl(Control::RESET)->name, "reset");
    Lines calls;
    // Writes the action's name followed by the trigger it is called with: 1 held, 2 just pressed,
    // -1 just released. A direction calls back three times, a single control such as PAUSE once,
    // with 2.
    Controls::BoundFunc record([&](PxActionDigital* a, int32_t state) { calls.push_back(a->name + std::to_string(state)); });
    rt::Dynamic byName[] = {rt::toDynamic(Control::NOTE_DOWN), rt::Dynamic(record.function())};
    rt::callMethod(controls.get(), "forEachBound", byName);
    controls->forEachBound(Control::PAUSE, record);
    EXPECT_EQ(calls, (Lines{"note_down1", "note_down-press2", "note_down-release-1", "pause2"}));

    // The class-level init adds one action manager, however often it runs.
    Controls::init();
    Controls::init();
    int managers = 0;
    // The cast picks out the action managers, as the list can hold other kinds of input manager;
    // each match adds 1.
    for (const auto& m : PxG::inputs->list) managers += dynamic_cast<PxActionManager*>(m.get()) != nullptr;
    EXPECT_EQ(managers, 1);
}

TEST_F(ControlsTest, BindingOperationsLeaveTheseInputLists) {
    using Op = std::function<void(Controls&, Controls&)>;
    const auto Keys = [] { return Device::Keys(); };
    // One operation on a fresh pair of sets, checked through a single action of the first set. The
    // inputs are written as inputsOf gives them and compared in order; gamepadsAdded is the
    // expected list of recorded pad ids.
    struct Case {
        const char* what;
        Op op;
        const char* action;
        Lines inputs;
        std::vector<int32_t> gamepadsAdded;
    } cases[] = {
        {"bind two keys", [](Controls& c, Controls&) { c.bindKeys(Control::NOTE_LEFT, keys({K::A, K::LEFT})); },
         "note_left-release", {"k65/-1", "k37/-1"}, {}},
        {"bind skips NONE", [](Controls& c, Controls&) { c.bindKeys(Control::ACCEPT, keys({K::SPACE, K::NONE})); },
         "accept", {"k32/2"}, {}},
        {"unbind one, ignore unbound",
         [](Controls& c, Controls&) {
             // Q was never bound, so unbinding it does nothing; A goes and LEFT (37) stays.
             c.bindKeys(Control::NOTE_LEFT, keys({K::A, K::LEFT}));
             c.unbindKeys(Control::NOTE_LEFT, keys({K::A, K::Q}));
         },
         "note_left-press", {"k37/2"}, {}},
        {"same key twice, one unbind removes both",
         [](Controls& c, Controls&) {
             c.bindKeys(Control::BACK, keys({K::X}));
             // Binding X again adds a second entry instead of finding the first, so the list is X,
             // X, P before the unbind leaves P (80).
             c.bindKeys(Control::BACK, keys({K::X, K::P}));
             c.unbindKeys(Control::BACK, keys({K::X}));
         },
         "back", {"k80/2"}, {}},
        {"replace a key by itself",
         [&](Controls& c, Controls&) {
             c.setKeyboardScheme(KeyboardScheme::Solo());
             // The arguments are the new key, then the old one. The list keeps its length and
             // order, W (87) then UP (38).
             c.replaceBinding(Control::UI_UP, Keys(), K::W, K::W);
         },
         "ui_up", {"k87/1", "k38/1"}, {}},
        {"replace UP by W",
         [&](Controls& c, Controls&) {
             c.setKeyboardScheme(KeyboardScheme::Solo());
             // UP is exchanged in place without a check for a W already there, so W ends up twice.
             // The release action is inspected to show that a replacement reaches a direction's
             // other actions too.
             c.replaceBinding(Control::UI_UP, Keys(), K::W, K::UP);
         },
         "ui_up-release", {"k87/-1", "k87/-1"}, {}},
        {"replace a gamepad button",
         [](Controls& c, Controls&) {
             c.addDefaultGamepad(0);
             // B (1) becomes Y (3) on pad 0 only through the device argument, again with the new
             // button first.
             c.replaceBinding(Control::BACK, Device::Gamepad(0).get(), G::Y, G::B);
         },
         "back", {"g0:3/2"}, {0}},
        {"default gamepad twice",
         [](Controls& c, Controls&) {
             c.addDefaultGamepad(0);
             // Nothing is checked for an earlier call: the buttons and the pad id are both added a
             // second time.
             c.addDefaultGamepad(0);
         },
         "accept", {"g0:0/2", "g0:7/2", "g0:0/2", "g0:7/2"}, {0, 0}},
        {"remove every gamepad keeps the list",
         [](Controls& c, Controls&) {
             c.addDefaultGamepad(0);
             c.addDefaultGamepad(1);
             // Without an id the inputs of both pads go, but gamepadsAdded still lists them. Code
             // that reads that list must not take it as proof of bound buttons.
             c.removeGamepad();
         },
         "note_up", {}, {0, 1}},
        {"remove gamepad 0",
         [](Controls& c, Controls&) {
             c.addDefaultGamepad(0);
             c.addDefaultGamepad(1);
             // With an id, the pad's entry in gamepadsAdded is removed along with its inputs.
             c.removeGamepad(0);
         },
         "pause", {"g1:7/2"}, {1}},
        {"remove buttons of every pad",
         [](Controls& c, Controls&) {
             c.addDefaultGamepad(0);
             c.addDefaultGamepad(1);
             // -1 matches the button on any pad. Only the given action is changed: A (0) leaves
             // accept on both pads, START (7) stays, and the recorded ids are untouched.
             Controls::removeButtons(c._accept.get(), keys({G::A}), -1);
         },
         "accept", {"g0:7/2", "g1:7/2"}, {0, 1}},
        {"remove buttons of pad 1 leaves pad 0",
         [](Controls& c, Controls&) {
             c.addDefaultGamepad(0);
             // The pad id must match as well as the button, so A on pad 0 survives a removal meant
             // for pad 1.
             Controls::removeButtons(c._accept.get(), keys({G::A}), 1);
         },
         "accept", {"g0:0/2", "g0:7/2"}, {0}},
        {"remove the keyboard device",
         [](Controls& c, Controls&) {
             c.setKeyboardScheme(KeyboardScheme::Solo());
             c.addDefaultGamepad(0);
             // Drops BACKSPACE and ESCAPE from back and leaves the pad's B button.
             c.removeDevice(Device::Keys());
         },
         "back", {"g0:1/2"}, {0}},
        {"copy all twice shares, adds nothing twice",
         [](Controls& c, Controls& src) {
             src.setKeyboardScheme(KeyboardScheme::Solo());
             src.addDefaultGamepad(0);
             c.copyFrom(&src);
             // The second pass meets the very same input objects and skips them. A copy without a
             // device also records pad id 0 just once, unlike the copies limited to one gamepad
             // below.
             c.copyFrom(&src);
         },
         "back", {"k8/2", "k27/2", "g0:1/2"}, {0}},
        {"copy gamepad 1 only, id appended again",
         [](Controls& c, Controls& src) {
             src.setKeyboardScheme(KeyboardScheme::Solo());
             src.addDefaultGamepad(0);
             src.addDefaultGamepad(1);
             c.addDefaultGamepad(1);
             // Duplicates are judged by object, not by button: both inputs are START on pad 1, but
             // each set made its own, so both stay. The source's keys and pad 0 are left out.
             src.copyTo(&c, Device::Gamepad(1).get());
         },
         // Its own START input, then the source's gamepad-1 one.
         "pause", {"g1:7/2", "g1:7/2"}, {1, 1}},
        {"copy gamepad 1 from itself appends the id, adds no input",
         [](Controls& c, Controls&) {
             c.addDefaultGamepad(1);
             // The inputs are already in the list and are skipped, while the id is appended
             // without looking.
             c.copyFrom(&c, Device::Gamepad(1).get());
         },
         "pause", {"g1:7/2"}, {1, 1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto c = rt::make<Controls>("player0");
        auto src = rt::make<Controls>("player1");
        k.op(*c, *src);
        EXPECT_EQ(inputsOf(*c, k.action), k.inputs);
        EXPECT_EQ(intsOf(c->gamepadsAdded), k.gamepadsAdded);
    }
}

TEST_F(ControlsTest, CopiedInputsAreSharedSoRemovalOnOneSideLeavesTheOther) {
    auto src = rt::make<Controls>("player0", KeyboardScheme::Solo());
    auto copy = rt::make<Controls>("player1");
    copy->copyFrom(src.get());
    // Compares pointers: the copy holds the source's input itself, not an equal one.
    EXPECT_EQ(copy->_accept->inputs->at(0), src->_accept->inputs->at(0));
    EXPECT_EQ(copy->keyboardScheme.get(), KeyboardScheme::Solo());
    // The first copy merged Solo into None and became Solo. Merging Solo into Solo gives Custom,
    // even though no input was added.
    copy->copyFrom(src.get());
    EXPECT_EQ(copy->keyboardScheme.get(), KeyboardScheme::Custom());
    // Copying a set into itself records a merge too, and binds nothing twice.
    src->copyFrom(src.get());
    EXPECT_EQ(src->keyboardScheme.get(), KeyboardScheme::Custom());
    // Takes the shared inputs out of the copy's lists only; the source's lists still hold them.
    copy->removeKeyboard();
    EXPECT_EQ(inputsOf(*src, "accept"), (Lines{"k32/2", "k13/2"}));
    // A shared input still answers for the source after leaving the copy.
    keyDown(K::SPACE);
    step();
    EXPECT_TRUE(src->get_ACCEPT());
    EXPECT_FALSE(copy->get_ACCEPT());
}

TEST_F(ControlsTest, KeyboardSchemes) {
    auto c = rt::make<Controls>("player0", KeyboardScheme::Solo());
    EXPECT_EQ(inputsOf(*c, "ui_left"), (Lines{"k65/1", "k37/1"}));
    // The built-in reset bind is R and NONE, and the empty slot produces no input.
    EXPECT_EQ(inputsOf(*c, "reset"), (Lines{"k82/2"}));
    // Each key is listed once, although a direction is bound on three actions.
    EXPECT_EQ(intsOf(c->getInputsFor(Control::UI_UP, Device::Keys())), (std::vector<int32_t>{K::W, K::UP}));
    c->addDefaultGamepad(0);
    // A list passed in is appended to and returned, so the 99 already in it stays in front.
    EXPECT_EQ(intsOf(c->getInputsFor(Control::UI_UP, Device::Gamepad(0).get(), keys({99}))),
              (std::vector<int32_t>{99, G::DPAD_UP, G::LEFT_STICK_DIGITAL_UP}));

    // The table is read when the scheme is applied, not later.
    ClientPrefs::keyBinds->get(rt::Dynamic("accept")).asArray()->set(0, K::Q);
    // The edit changed the table's list in place, but the inputs made earlier still carry SPACE
    // (32).
    EXPECT_EQ(inputsOf(*c, "accept"), (Lines{"k32/2", "k13/2", "g0:0/2", "g0:7/2"}));
    c->setKeyboardScheme(KeyboardScheme::Solo());
    // Applying a scheme first removes the old keys and then appends the new ones, which is why Q
    // (81) and ENTER now follow the gamepad inputs.
    EXPECT_EQ(inputsOf(*c, "accept"), (Lines{"g0:0/2", "g0:7/2", "k81/2", "k13/2"}));
    // With false the old keys are kept, so the two keys of accept come on top of the four inputs
    // present: 6.
    c->setKeyboardScheme(KeyboardScheme::Solo(), false);
    EXPECT_EQ(inputsOf(*c, "accept").size(), 6u);
    // Custom removes the keys and binds none in their place; the gamepad inputs remain.
    c->setKeyboardScheme(KeyboardScheme::Custom());
    EXPECT_EQ(inputsOf(*c, "accept"), (Lines{"g0:0/2", "g0:7/2"}));
    EXPECT_EQ(c->keyboardScheme.get(), KeyboardScheme::Custom());

    // Two players on one keyboard.
    auto left = rt::make<Controls>("player0", KeyboardScheme::Duo(true));
    auto right = rt::make<Controls>("player1", KeyboardScheme::Duo(false));
    keyDown(K::W);
    keyDown(K::ONE);
    keyDown(K::BACKSPACE);
    // All three keys go down in one step, so each must reach only the player whose half of the
    // keyboard it belongs to.
    step();
    EXPECT_TRUE(left->get_UI_UP_P());
    EXPECT_TRUE(left->get_NOTE_UP());
    EXPECT_TRUE(left->get_PAUSE());
    EXPECT_FALSE(left->get_RESET());
    EXPECT_FALSE(right->get_UI_UP());
    EXPECT_TRUE(right->get_RESET());
    // The table holds Q and ENTER for accept at this point, so G (71) and Z (90) do not come from
    // it.
    EXPECT_EQ(inputsOf(*left, "accept"), (Lines{"k71/2", "k90/2"}));

    // Merging records what the set is.
    struct Merge {
        rt::Ref<rt::EnumValue> before, merged;
        // Null means the merge must leave the scheme the same object it was before.
        rt::EnumValue* after;
    } merges[] = {
        {KeyboardScheme::Duo(true), KeyboardScheme::None(), nullptr},
        {KeyboardScheme::None(), KeyboardScheme::Solo(), KeyboardScheme::Solo()},
        {KeyboardScheme::Duo(true), KeyboardScheme::Solo(), KeyboardScheme::Custom()},
    };
    for (const Merge& m : merges) {
        // Set directly, so no keys are bound and only the merge rule is tested: None changes
        // nothing, None takes over what is merged into it, and two differing schemes become
        // Custom.
        c->keyboardScheme = m.before;
        c->mergeKeyboardScheme(m.merged.get());
        EXPECT_EQ(c->keyboardScheme.get(), m.after ? m.after : m.before.get());
    }
}

TEST_F(ControlsTest, DisplayNamesAndTheirErrors) {
    auto c = rt::make<Controls>("player0", KeyboardScheme::Solo());
    // The name shown is that of the first input in the list; ENTER, the second one for accept, is
    // not mentioned.
    EXPECT_EQ(c->getDialogueNameFromToken("accept"), "[SPACE]");
    // The token is put in upper case before the lookup, so its spelling may mix cases; the error
    // below reports jump as JUMP.
    EXPECT_EQ(c->getDialogueNameFromToken("Pause"), "[ENTER]");
    try {
        c->getDialogueNameFromToken("jump");
        // Reached only if the call did not throw; without it a missing error would pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(std::string(e.what()), "No such constructor JUMP in enum Control");
    }
    c->addDefaultGamepad(0);
    c->removeKeyboard();
    // With the keys gone a gamepad input comes first, and its name is put in round brackets
    // instead of square ones.
    EXPECT_EQ(c->getDialogueName(c->_back.get()), "(B)");
    c->_ui_up->addKey(1000, 1); // a code without a name
    EXPECT_EQ(c->getDialogueName(c->_note_up.get()), "(DPAD_UP)");

    auto other = rt::make<Controls>("player1");
    other->_ui_up->addKey(1000, 1);
    // This set has no scheme, so the nameless code is the action's only input. It is shown as null
    // rather than raising an error.
    EXPECT_EQ(other->getDialogueName(other->_ui_up.get()), "[null]");
    // A mouse input is accepted into the action; the error comes only when its name is asked for.
    other->_back->add(rt::make<PxActionInputDigitalMouse>(-1, 2).get());
    try {
        other->getDialogueName(other->_back.get());
        ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(std::string(e.what()), "unhandled device: MOUSE");
    }
}

TEST_F(ControlsTest, EnumsAndControlsAreMadeByName) {
    const rt::EnumInfo* scheme = rt::findEnum("KeyboardScheme");
    const rt::EnumInfo* device = rt::findEnum("Device");
    // Stops here if a name is not registered, as the pointers are used below.
    ASSERT_TRUE(scheme && device && rt::findEnum("Control"));
    rt::Dynamic yes(true), one(1);
    // A constructor with a parameter is compared by content through equals, while Solo, which has
    // none, is compared as the same object further down.
    EXPECT_TRUE(scheme->createByName("Duo", rt::Args(&yes, 1))->equals(*KeyboardScheme::Duo(true)));
    EXPECT_FALSE(KeyboardScheme::Duo(true)->equals(*KeyboardScheme::Duo(false)));
    EXPECT_EQ(scheme->createByName("Solo").get(), KeyboardScheme::Solo());
    EXPECT_TRUE(device->createByName("Gamepad", rt::Args(&one, 1))->equals(*Device::Gamepad(1)));
    // The argument count must fit the constructor: Duo without its argument throws, and so does
    // Keys with one.
    EXPECT_THROW(scheme->createByName("Duo"), rt::Error);
    EXPECT_THROW(device->createByName("Keys", rt::Args(&one, 1)), rt::Error);
    EXPECT_THROW(device->createByName("Mouse"), rt::Error);

    rt::Dynamic args[] = {rt::Dynamic("player0"), rt::Dynamic(KeyboardScheme::Solo())};
    // Builds the set from the class found by name, with the arguments in constructor order.
    rt::Ref<rt::Object> made = rt::findClass("Controls")->create(rt::Args(args, 2));
    ASSERT_TRUE(made);
    EXPECT_EQ(rt::getField(made.get(), "name").asString(), "player0");
    rt::Dynamic query[] = {rt::toDynamic(Control::BACK), rt::Dynamic(Device::Keys())};
    // The optional list is left out here, so the result holds just the two keys for back,
    // BACKSPACE (8) and ESCAPE (27).
    EXPECT_EQ(rt::callMethod(made.get(), "getInputsFor", query).toString(), "[8,27]");
}

} // namespace

} // namespace controlstest
