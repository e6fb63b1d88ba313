// Players and their gamepads, with virtual pads connected before set-up.
#include "../pixie/input/actions/ActionsFixture.h"

#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/PlayerSettings.h"

#include <string>
#include <vector>

namespace playersettingstest {

namespace {

using namespace actionstest;

// Collects the lines sent to the trace sink. A function-local static can be reached from the
// sink's captureless lambda, but it outlives each test, so SetUp has to empty it.
std::vector<std::string>& traced() {
    static std::vector<std::string> lines;
    return lines;
}

// Starts every test with the built-in key binds and no players, since the expected input counts
// depend on both. Tests connect their pads first and call init afterwards, because init works from
// the pads the manager already knows.
class PlayerSettingsTest : public ActionsFixture {
protected:
    void SetUp() override {
        ActionsFixture::SetUp();
        ClientPrefs::keyBinds = ClientPrefs::builtInKeyBinds();
        PlayerSettings::reset();
        traced().clear();
        // The sink gets a view, so each line is copied into a string that stays valid after the
        // call.
        rt::setTraceSink([](std::string_view line) { traced().emplace_back(line); });
    }
    void TearDown() override {
        // The sink is removed first, so nothing traced during the rest of the clean-up is
        // collected.
        rt::setTraceSink(nullptr);
        PlayerSettings::reset();
        ActionsFixture::TearDown();
    }
    // Pads connected before the frame in which the manager sees them.
    void connect(int n) {
        for (int i = 0; i < n; ++i) addPad();
        step();
    }
    // Counts the inputs bound to an action, which shows the bindings without pressing anything.
    // The action must exist under that name, as the lookup result is used unchecked.
    static size_t inputCount(const Controls& c, const char* action) {
        return c.byName->get(rt::Dynamic(action)).as<PxActionDigital>()->inputs->items.size();
    }
};

// There is always a first player, with or without a pad; a second one needs a second pad, and a
// third pad adds nobody. Pad 0 goes to the first player and pad 1 to the second.
TEST_F(PlayerSettingsTest, InitMakesPlayersForTheConnectedGamepads) {
    struct Case {
        int pads;
        int players;
        std::vector<int32_t> p1Pads, p2Pads;
    } cases[] = {{0, 1, {}, {}}, {1, 1, {0}, {}}, {2, 2, {0}, {1}}, {3, 2, {0}, {1}}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.pads);
        // The pads of the case before go first, so that the new ones are numbered from 0 again as
        // the table expects.
        for (const auto& pad : pads) removePad(*pad);
        pads.clear();
        connect(k.pads);
        // Without this, init would keep the players of the case before.
        PlayerSettings::reset();
        PlayerSettings::init();

        ASSERT_TRUE(PlayerSettings::player1);
        EXPECT_EQ(PlayerSettings::numPlayers, k.players);
        const Controls& p1 = *PlayerSettings::player1->controls;
        EXPECT_EQ(p1.name, "player0");
        EXPECT_EQ(p1.keyboardScheme.get(), KeyboardScheme::Solo());
        std::vector<int32_t> got;
        for (const auto& v : p1.gamepadsAdded->items) got.push_back(v.asInt());
        EXPECT_EQ(got, k.p1Pads);
        // Keyboard accept (space, enter) plus the pad's A and START.
        EXPECT_EQ(inputCount(p1, "accept"), 2 + 2 * k.p1Pads.size());

        if (k.players < 2) {
            EXPECT_FALSE(PlayerSettings::player2);
            continue;
        }
        ASSERT_TRUE(PlayerSettings::player2);
        const Controls& p2 = *PlayerSettings::player2->controls;
        EXPECT_EQ(PlayerSettings::player2->id, 1);
        EXPECT_EQ(p2.name, "player1");
        EXPECT_EQ(p2.keyboardScheme.get(), KeyboardScheme::None());
        EXPECT_EQ(p2.gamepadsAdded->length(), 1);
        EXPECT_EQ(p2.gamepadsAdded->get(0).asInt(), 1);
        EXPECT_EQ(inputCount(p2, "accept"), 2u); // gamepad 1 only, no keys
    }
}

// A second init reuses player 1 but adds its pad once more, so one connected pad is listed twice.
// Only reset makes init build new controls.
TEST_F(PlayerSettingsTest, SecondInitKeepsPlayersAndBindsAgainResetStartsOver) {
    connect(1);
    PlayerSettings::init();
    rt::Ref<Controls> first = PlayerSettings::player1->controls;
    PlayerSettings::init();
    EXPECT_EQ(PlayerSettings::numPlayers, 1);
    EXPECT_EQ(PlayerSettings::player1->controls, first);
    EXPECT_EQ(first->gamepadsAdded->length(), 2);
    EXPECT_EQ(inputCount(*first, "back"), 2u + 2u);

    PlayerSettings::numAvatars = 3;
    PlayerSettings::reset();
    EXPECT_FALSE(PlayerSettings::player1);
    // The avatar count survives reset, which is why the test puts it back to 0 itself at the end.
    EXPECT_EQ(PlayerSettings::numAvatars, 3);
    PlayerSettings::init();
    EXPECT_EQ(PlayerSettings::numPlayers, 1);
    // The reference in first keeps the old controls alive, so the new ones cannot have the same
    // address by chance.
    EXPECT_NE(PlayerSettings::player1->controls, first);
    PlayerSettings::numAvatars = 0;
}

// With one active pad init looks in slot 0, which is empty here, and throws. initAtStartup meets
// the same error but traces it and returns false, leaving player 1 usable from the keyboard.
TEST_F(PlayerSettingsTest, OnePadInSlotOneFailsInitButStartUpTracesAndGoesOn) {
    connect(2);
    removePad(*pads[0]); // slot 0 empties, the second pad keeps slot 1
    step();
    ASSERT_EQ(PxG::gamepads->get_numActiveGamepads(), 1);

    try {
        PlayerSettings::init();
        ADD_FAILURE() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_EQ(std::string(e.what()), "Unexpected null gamepad. id:0");
    }
    // Player 1 was made before the failure and stays.
    ASSERT_TRUE(PlayerSettings::player1);
    EXPECT_EQ(PlayerSettings::player1->controls->gamepadsAdded->length(), 0);

    PlayerSettings::reset();
    EXPECT_FALSE(PlayerSettings::initAtStartup());
    ASSERT_EQ(traced().size(), 1u);
    // The search starts at the colon because the traced line has other text before the message.
    EXPECT_NE(traced()[0].find(": Unexpected null gamepad. id:0"), std::string::npos) << traced()[0];
    ASSERT_TRUE(PlayerSettings::player1);
    EXPECT_EQ(PlayerSettings::numPlayers, 1);
    // The keyboard still plays.
    keyDown(PxKey::SPACE);
    step();
    EXPECT_TRUE(PlayerSettings::player1->controls->get_ACCEPT());

    // With pads where they belong the same call succeeds quietly.
    for (const auto& pad : pads) removePad(*pad);
    pads.clear();
    step();
    PlayerSettings::reset();
    // Drops the line from the failed start, so that an empty list afterwards speaks for this call
    // alone.
    traced().clear();
    EXPECT_TRUE(PlayerSettings::initAtStartup());
    EXPECT_TRUE(traced().empty());
}

// Goes through class, method and property names only, as a script would. O is not among the solo
// scheme's accept keys, space and enter, so ACCEPT turning true shows that the scheme passed by
// name took effect.
TEST_F(PlayerSettingsTest, ReachableByName) {
    const rt::ClassInfo& cls = PlayerSettings::staticClass();
    rt::callMethod(rt::Dynamic::fromClass(&cls), "init");
    rt::Dynamic p1 = rt::getStatic(cls, "player1");
    ASSERT_TRUE(p1.as<PlayerSettings>());
    rt::Dynamic duo[] = {rt::Dynamic(KeyboardScheme::Duo(false))};
    rt::callMethod(p1, "setKeyboardScheme", duo);
    keyDown(PxKey::O);
    step();
    EXPECT_TRUE(rt::getProperty(rt::getProperty(p1, "controls"), "ACCEPT").asBool());
    EXPECT_TRUE(rt::getStatic(cls, "onAvatarAdd").as<PxSignal1>());
}

} // namespace

} // namespace playersettingstest
