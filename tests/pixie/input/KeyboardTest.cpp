#include "InputHarness.h"

#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/system/replay/CodeValuePair.h"
#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/app/Window.h"
#include "platform/display/Event.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <tuple>

namespace {

using gametest::GameHarness;
using platform::KeyboardEvent;
using S = PxInputStatus;

rt::Ref<rt::Array> codes(std::initializer_list<int> list) {
    auto a = rt::make<rt::Array>();
    for (int c : list) a->push(rt::Dynamic(c));
    return a;
}

class KeyboardTest : public inputtest::InputHarness {
protected:
    void down(int keyCode, int charCode = -1) { key(KeyboardEvent::KEY_DOWN, keyCode, charCode); }
    void up(int keyCode, int charCode = -1) { key(KeyboardEvent::KEY_UP, keyCode, charCode); }
    int32_t state(int code) { return PxG::keys->getKey(code)->current; }
    PxKeyboard& keys() { return *PxG::keys; }
};

// What the step after a series of events between two steps sees.
TEST_F(KeyboardTest, EventsBetweenTwoStepsReadAsOneStateAtTheNextStep) {
    struct Case {
        const char* what;
        bool heldBefore;
        std::vector<bool> events;  // true: key-down
        int32_t nextStep, stepAfter;
    };
    const Case cases[] = {
        {"press", false, {true}, S::JUST_PRESSED, S::PRESSED},
        {"press and release", false, {true, false}, S::JUST_RELEASED, S::RELEASED},
        {"two key-downs", false, {true, true}, S::PRESSED, S::PRESSED},
        {"release and press again", true, {false, true}, S::JUST_PRESSED, S::PRESSED},
        {"repeats of a held key", true, {true, true, true}, S::PRESSED, S::PRESSED},
        {"key-up of a key that is up", false, {false}, S::RELEASED, S::RELEASED},
        {"release", true, {false}, S::JUST_RELEASED, S::RELEASED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        keys().reset();
        step();
        step();
        if (c.heldBefore) {
            down(PxKey::Q);
            step();
            step();
            ASSERT_EQ(state(PxKey::Q), S::PRESSED);
        }
        for (bool d : c.events) d ? down(PxKey::Q) : up(PxKey::Q);
        step();
        EXPECT_EQ(state(PxKey::Q), c.nextStep);
        EXPECT_EQ(keys().justPressed->check(PxKey::Q), c.nextStep == S::JUST_PRESSED);
        step();
        EXPECT_EQ(state(PxKey::Q), c.stepAfter);
    }
}

// Where the game keeps taps (its menus), a press released before any step
// saw it is still just pressed for one step and just released in the next.
// Each script is events between steps: 'd' key-down, 'u' key-up, '|' a step,
// after which the key's state is read; `keep` is what keepTaps answers.
TEST_F(KeyboardTest, KeptTapsReadJustPressedThenJustReleased) {
    using Reads = std::vector<int32_t>;
    struct Case {
        const char* what;
        bool keep;
        const char* script;
        Reads reads;
    };
    const int32_t JP = S::JUST_PRESSED, P = S::PRESSED, JR = S::JUST_RELEASED, R = S::RELEASED;
    const Case cases[] = {
        {"a tap", true, "du|||", {JP, JR, R}},
        {"a tap while taps are not kept", false, "du||", {JR, R}},
        {"down, up, down again", true, "dud||u|", {JP, P, JR}},
        {"a press the last step saw, then released", true, "d|u||", {JP, JR, R}},
        {"a held key released", true, "d||u||", {JP, P, JR, R}},
        {"a second tap before the first's release was seen", true, "du|du|||", {JP, JP, JR, R}},
        {"two taps a step apart", true, "du||du|||", {JP, JR, JP, JR, R}},
        {"a key-up of a key that is up", true, "u|", {R}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        keys().reset();
        step();
        step();
        bool keep = c.keep;
        keys().keepTaps = [&keep] { return keep; };
        Reads reads;
        int justPressedSteps = 0;
        for (const char* e = c.script; *e; ++e) {
            if (*e == 'd') down(PxKey::Q);
            if (*e == 'u') up(PxKey::Q);
            if (*e != '|') continue;
            step();
            reads.push_back(state(PxKey::Q));
            justPressedSteps += keys().justPressed->check(PxKey::Q);
        }
        EXPECT_EQ(reads, c.reads);
        EXPECT_EQ(justPressedSteps, std::count(c.reads.begin(), c.reads.end(), JP));
    }
    keys().keepTaps = nullptr;
}

// A waiting tap is let go by a reset (a state switch, a lost focus) and by
// screens that stop keeping taps before its release is due.
TEST_F(KeyboardTest, AKeptTapEndsReleasedWhateverComesBetween) {
    bool keep = true;
    keys().keepTaps = [&keep] { return keep; };
    down(PxKey::Q);
    up(PxKey::Q);
    keys().reset();
    step();
    EXPECT_EQ(state(PxKey::Q), S::JUST_RELEASED);
    step();
    EXPECT_EQ(state(PxKey::Q), S::RELEASED);

    down(PxKey::Q);
    up(PxKey::Q);
    keep = false;
    step();
    EXPECT_EQ(state(PxKey::Q), S::JUST_PRESSED);
    step();
    EXPECT_EQ(state(PxKey::Q), S::JUST_RELEASED);
    step();
    EXPECT_EQ(state(PxKey::Q), S::RELEASED);

    // The keyboard disabled after the tap: its release still comes.
    keep = true;
    down(PxKey::Q);
    up(PxKey::Q);
    keys().enabled = false;
    step();
    step();
    EXPECT_EQ(state(PxKey::Q), S::JUST_RELEASED);
    keys().enabled = true;
    keys().keepTaps = nullptr;
}

// Gameplay judges a press in its own stage listener, added after the
// keyboard's: the first key-down must already read just pressed there, a
// repeat pressed.
TEST_F(KeyboardTest, ALaterListenerSeesTheStateThisEventMade) {
    std::vector<bool> justPressed;
    stage->addEventListener(KeyboardEvent::KEY_DOWN, [&](platform::Event& e) {
        auto& k = static_cast<KeyboardEvent&>(e);
        justPressed.push_back(keys().checkStatus(k.keyCode, S::JUST_PRESSED));
        EXPECT_TRUE(keys().checkStatus(k.keyCode, S::PRESSED));
    });
    down(PxKey::D);
    step();
    down(PxKey::D);  // the platform's repeat
    down(PxKey::D);
    EXPECT_EQ(justPressed, (std::vector<bool>{true, false, false}));
}

TEST_F(KeyboardTest, ListedKeysEndAtTheKeyboardEvenWhileItIsDisabled) {
    int later = 0;
    stage->addEventListener(KeyboardEvent::KEY_DOWN, [&](platform::Event&) { ++later; });
    keys().preventDefaultKeys = codes({PxKey::TAB});
    down(PxKey::TAB);
    down(PxKey::ENTER);
    EXPECT_EQ(later, 1);
    step();
    EXPECT_TRUE(keys().justPressed->check(PxKey::TAB));

    keys().enabled = false;
    up(PxKey::TAB);
    EXPECT_EQ(later, 1);
    step();
    EXPECT_TRUE(keys().pressed->check(PxKey::TAB));  // disabled: the release was not taken
    keys().enabled = true;
    keys().preventDefaultKeys = nullptr;  // a null list stops nothing
    up(PxKey::TAB);
    down(PxKey::TAB);
    EXPECT_EQ(later, 2);
}

// charCode, keyCode -> the key the event presses (NONE: none at all).
TEST_F(KeyboardTest, PlatformQuirksAreCorrectedByCharAndKeyCode) {
    const std::tuple<int, int, int32_t> cases[] = {
        {0, 65, PxKey::END},        {0, 69, PxKey::NONE},        {0, 64, PxKey::INSERT},
        {48, 64, PxKey::NUMPADZERO}, {57, 73, PxKey::NUMPADNINE}, {47, 79, PxKey::SLASH},
        {0, 80, PxKey::F1},         {0, 90, PxKey::F11},          {49, 38, PxKey::ONE},
        {126, 233, PxKey::GRAVEACCENT}, {0, 266, PxKey::DELETE},  {97, 65, PxKey::A},
        {0, 13, PxKey::ENTER},      {0, 500, PxKey::NONE},
    };
    for (auto [charCode, keyCode, expected] : cases) {
        SCOPED_TRACE(std::to_string(charCode) + "_" + std::to_string(keyCode));
        keys().reset();
        step();
        step();
        down(keyCode, charCode);
        EXPECT_EQ(keys().firstJustPressed(), expected);
        EXPECT_EQ(keys().getIsDown()->length(), expected == PxKey::NONE ? 0 : 1);
    }
}

TEST_F(KeyboardTest, AnyNoneAndKeyArrayQueries) {
    EXPECT_TRUE(keys().pressed->get_NONE());
    EXPECT_FALSE(keys().justReleased->get_ANY());
    EXPECT_FALSE(keys().released->get_NONE());
    EXPECT_FALSE(keys().checkStatus(PxKey::NONE, S::RELEASED));
    EXPECT_TRUE(keys().checkStatus(PxKey::ANY, S::RELEASED));
    EXPECT_FALSE(keys().anyPressed(nullptr));
    EXPECT_FALSE(keys().anyPressed(codes({})));
    EXPECT_TRUE(keys().anyPressed(codes({PxKey::NONE})));
    EXPECT_EQ(keys().firstJustPressed(), -1);

    down(PxKey::A);
    step();
    auto& pressed = *keys().pressed;
    EXPECT_TRUE(pressed.check(PxKey::A) && pressed.get_ANY());
    EXPECT_FALSE(pressed.get_NONE());
    EXPECT_TRUE(keys().released->get_ANY());
    EXPECT_FALSE(keys().released->check(PxKey::A));
    EXPECT_TRUE(keys().anyPressed(codes({PxKey::ANY})));
    EXPECT_FALSE(keys().anyPressed(codes({PxKey::NONE})));
    EXPECT_FALSE(keys().anyJustPressed(codes({0, 500})));
    EXPECT_TRUE(keys().anyJustPressed(codes({0, PxKey::B, PxKey::A})));
    // A status outside -1..2 never qualifies, not even for ANY.
    EXPECT_FALSE(keys().checkStatus(PxKey::ANY, 7));
    EXPECT_FALSE(keys().checkKeyArrayState(codes({PxKey::ANY, PxKey::A}), 7));
    EXPECT_EQ(keys().firstPressed(), PxKey::A);
    EXPECT_FALSE(keys().checkStatus(0, S::RELEASED));
    EXPECT_EQ(keys().getKey(PxKey::NONE), nullptr);

    KeyboardEvent e(KeyboardEvent::KEY_DOWN, 0, 0);
    EXPECT_TRUE(keys().inKeyArray(codes({PxKey::ANY}), e));
    EXPECT_FALSE(keys().inKeyArray(nullptr, e));
}

// A state switch and a focus loss release held keys: they read just
// released once, even while still physically held, and the next repeat
// presses them afresh.
TEST_F(KeyboardTest, ResetAndFocusLossReleaseHeldKeys) {
    down(PxKey::LEFT);
    step();
    step();
    keys().reset();
    step();
    EXPECT_TRUE(keys().justReleased->check(PxKey::LEFT));
    EXPECT_FALSE(keys().justReleased->check(PxKey::RIGHT));  // up before: stays released
    step();
    down(PxKey::LEFT);  // repeat of the still-held key
    step();
    EXPECT_TRUE(keys().justPressed->check(PxKey::LEFT));

    stage->setActive(false);
    stage->setActive(true);
    step();
    EXPECT_TRUE(keys().justReleased->check(PxKey::LEFT));
}

TEST_F(KeyboardTest, KeyListsAnswerEveryNameByReflection) {
    down(PxKey::SCROLL_LOCK);
    step();
    for (const PxKeyName& k : PxKey::keys())
        EXPECT_EQ(rt::getProperty(keys().pressed.get(), k.name).asBool(), k.value == PxKey::SCROLL_LOCK) << k.name;
    EXPECT_TRUE(rt::getProperty(keys().justPressed.get(), "ANY").asBool());
    EXPECT_TRUE(rt::getProperty(rt::getProperty(PxG::keys.get(), "released"), "ENTER").asBool());
    EXPECT_EQ(keys()._keyListArray.size(), 99u);
}

TEST_F(KeyboardTest, RecordAndPlayback) {
    EXPECT_EQ(keys().record(), nullptr);  // nothing held: null, not empty
    down(PxKey::W);
    down(PxKey::C);
    auto rec = keys().record();
    ASSERT_TRUE(rec);
    ASSERT_EQ(rec->length(), 2);
    // Key-array order: letters in the alphabet's order.
    auto* first = dynamic_cast<CodeValuePair*>(rec->items[0].asObject());
    EXPECT_EQ(first->code, PxKey::C);
    EXPECT_EQ(first->value, S::JUST_PRESSED);

    keys().reset();
    keys().playback(rec);
    EXPECT_EQ(state(PxKey::W), S::JUST_PRESSED);
}

// After destroy the keyboard no longer listens: events for it go nowhere.
TEST_F(KeyboardTest, DestroyedKeyboardHearsNothing) {
    rt::Ref<PxKeyboard> kb = PxG::keys;
    kb->destroy();
    down(PxKey::A);
    EXPECT_EQ(kb->getKey(PxKey::A), nullptr);
    EXPECT_FALSE(kb->pressed->get_ANY());
}

// The real road of a key press: SDL events through the application's key
// translation to the keyboard. Our platform gives letters their character
// whatever the modifiers, so Ctrl+A and Ctrl+P never meet the rows that read
// charCode 0 with a letter's code as END or F1.
class KeyboardThroughSdl : public GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        platform::setClock(clock);
        app = std::make_unique<platform::Application>();
        app->windowAttributes.width = 64;
        app->windowAttributes.height = 48;
        app->createWindow();
        app->renderFrames = false;
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        game = rt::make<PxGame>(64, 48, &PxState::staticClass(), 60, 60, true);
        app->stage()->addChild(game);
    }
    void TearDown() override {
        app->stage()->removeChildren();
        GameHarness::TearDown();
        app.reset();
        platform::setClock(nullptr);
    }
    void pushKey(Uint32 type, SDL_Keycode sym, SDL_Scancode sc, Uint16 mod) {
        SDL_Event e{};
        e.type = type;
        e.key.windowID = app->window()->id();
        e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = sc;
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    std::shared_ptr<platform::ManualClock> clock = std::make_shared<platform::ManualClock>();
    std::unique_ptr<platform::Application> app;
};

TEST_F(KeyboardThroughSdl, CtrlWithALetterReadsTheLetter) {
    pushKey(SDL_KEYDOWN, SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
    pushKey(SDL_KEYDOWN, SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL);
    pushKey(SDL_KEYDOWN, SDLK_p, SDL_SCANCODE_P, KMOD_LCTRL);
    app->stepFrame();
    PxKeyboard& keys = *PxG::keys;
    for (int code : {PxKey::CONTROL, PxKey::A, PxKey::P}) EXPECT_TRUE(keys.pressed->check(code)) << code;
    EXPECT_FALSE(keys.pressed->check(PxKey::END));
    EXPECT_FALSE(keys.pressed->check(PxKey::F1));

    pushKey(SDL_KEYUP, SDLK_a, SDL_SCANCODE_A, KMOD_LCTRL);
    app->stepFrame();
    EXPECT_TRUE(keys.justReleased->check(PxKey::A));
}

TEST(PxKey, NameTables) {
    const std::pair<const char*, int32_t> names[] = {
        {"a", 65}, {"Enter", 13}, {"enter", 13}, {"SCROLL_LOCK", 145}, {"scroll lock", -1}, {" A", -1},
        {"any", -2}, {"NONE", -1}, {"", -1}, {"f12", 123}, {"numpadslash", 111},
    };
    for (auto [text, code] : names) EXPECT_EQ(PxKey::fromString(text), code) << text;

    EXPECT_EQ(PxKey::toString(13), "ENTER");
    EXPECT_EQ(PxKey::toString(-2), "ANY");
    EXPECT_EQ(PxKey::toString(-1), std::nullopt);
    EXPECT_EQ(PxKey::toString(0), std::nullopt);
    for (const PxKeyName& k : PxKey::keys()) EXPECT_EQ(PxKey::toString(PxKey::fromString(k.name)), k.name);
    EXPECT_EQ(PxKey::get_fromStringMap()->size(), 100u);
    EXPECT_EQ(PxKey::get_toStringMap()->size(), 100u);  // every code distinct

    // By name, as scripts call them.
    const rt::ClassInfo& cls = PxKey::staticClass();
    EXPECT_EQ(rt::getStatic(cls, "NUMPADNINE").asInt(), 105);
    const rt::Dynamic keyClass = rt::Dynamic::fromClass(&cls);
    const std::vector<rt::Dynamic> nullText{rt::Dynamic()}, noKey{rt::Dynamic(-1)};
    EXPECT_EQ(rt::callMethod(keyClass, "fromString", nullText).asInt(), -1);
    EXPECT_TRUE(rt::callMethod(keyClass, "toString", noKey).isNull());
}

TEST(PxInput, StateTableOfEventsAndUpdates) {
    // current before -> after press, release, update (with last = current).
    const std::tuple<int32_t, int32_t, int32_t, int32_t> rows[] = {
        {S::RELEASED, S::JUST_PRESSED, S::RELEASED, S::RELEASED},
        {S::JUST_PRESSED, S::PRESSED, S::JUST_RELEASED, S::PRESSED},
        {S::PRESSED, S::PRESSED, S::JUST_RELEASED, S::PRESSED},
        {S::JUST_RELEASED, S::JUST_PRESSED, S::RELEASED, S::RELEASED},
    };
    for (auto [before, afterPress, afterRelease, afterUpdate] : rows) {
        PxInput in(1);
        in.current = in.last = before;
        in.press();
        EXPECT_EQ(in.current, afterPress);
        EXPECT_EQ(in.last, before);
        in.current = in.last = before;
        in.release();
        EXPECT_EQ(in.current, afterRelease);
        in.current = in.last = before;
        in.update();
        EXPECT_EQ(in.current, afterUpdate);
        EXPECT_EQ(in.last, afterUpdate);
    }
    PxInput in(1);
    in.press();
    EXPECT_TRUE(in.hasState(S::JUST_PRESSED) && in.hasState(S::PRESSED));
    EXPECT_FALSE(in.hasState(3));
}

} // namespace
