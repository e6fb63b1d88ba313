// The modifier rows and the gameplay modifiers screen: rows built from
// their arguments over ClientPrefs.gameplaySettings, and the screen in a
// running game with keys held and released on the injected clock.
#include "MenuKeysFixture.h"

#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "source/Alphabet.h"
#include "source/AttachedText.h"
#include "source/CheckboxThingie.h"
#include "source/GameplayChangersSubstate.h"
#include "source/GameplayOption.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using K = PxKey;

// Tests the modifier rows by themselves and then the screen made of them. Both work on one shared
// map, ClientPrefs.gameplaySettings: a row reads its stored value when it is built, and the
// screen's keys write the new one back. Values a test wants to start from therefore go into the
// map before the row or screen is made. The screen tests lay the modifiers over a lobby screen and
// count frames, because value keys sleep for the first five and a held key starts to climb after
// half a second.
class GameplayOptionTest : public ::testing::Test {
protected:
    // Runs on both sides of a test, so that keys added to the shared map or changed there do not
    // reach the next one.
    void SetUp() override { ClientPrefs::staticInit(); }
    void TearDown() override { ClientPrefs::staticInit(); }
    static rt::Dynamic stored(const char* key) { return ClientPrefs::gameplaySettings->get(rt::Dynamic(key)); }
};

TEST_F(GameplayOptionTest, AMissingValueIsCreatedWithTheDefaultItsTypeGives) {
    // kNoDefault stands for "no default given", so the row picks one from its type: false, 0, 1
    // for a percentage, the first choice, or an empty text when there are no choices. "Percent"
    // with a capital matches none of these and keeps the marker itself.
    const struct {
        const char* type;
        rt::Ref<rt::Array> options;
        rt::Dynamic expected;
    } cases[] = {
        {"bool", nullptr, rt::Dynamic(false)},
        {"int", nullptr, rt::Dynamic(0)},
        {"float", nullptr, rt::Dynamic(0)},
        {"percent", nullptr, rt::Dynamic(1)},
        {"string", GameplayOption::choices({"first", "second"}), rt::Dynamic("first")},
        {"string", nullptr, rt::Dynamic("")},
        // Only the exact spellings have a default of their own.
        {"Percent", nullptr, rt::Dynamic(GameplayOption::kNoDefault)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The pass before has created this key, and a stored value is never replaced by a default,
        // so it must go for the next type to show its own.
        ClientPrefs::gameplaySettings->remove(rt::Dynamic("fresh"));
        auto row = rt::make<GameplayOption>("Fresh", "fresh", std::string(c.type), rt::Dynamic(GameplayOption::kNoDefault),
                                            c.options);
        EXPECT_EQ(row->defaultValue, c.expected);
        EXPECT_EQ(stored("fresh"), c.expected) << "the missing key is created";
    }
    // A stored value is kept, and a null type reads as "bool".
    ClientPrefs::gameplaySettings->set(rt::Dynamic("fresh"), rt::Dynamic(true));
    // The stored true and the default false differ here on purpose: the default is known to the
    // row, but the map keeps what the player had.
    auto row = rt::make<GameplayOption>("Fresh", "fresh", std::nullopt);
    EXPECT_EQ(row->type, "bool");
    EXPECT_EQ(row->defaultValue, rt::Dynamic(false));
    EXPECT_EQ(stored("fresh"), rt::Dynamic(true));
}

TEST_F(GameplayOptionTest, PercentRowsTakeTheirOwnStepsAndChoiceRowsFindTheirChoice) {
    // A percentage is held as a fraction, so a step of 0.01 is one percent and the range is 0 to
    // 1.
    auto percent = rt::make<GameplayOption>("P", "p", std::string("percent"));
    EXPECT_EQ(percent->displayFormat, "%v%");
    EXPECT_EQ(percent->changeValue, rt::Dynamic(0.01));
    EXPECT_EQ(percent->minValue, rt::Dynamic(0));
    EXPECT_EQ(percent->maxValue, rt::Dynamic(1));
    EXPECT_EQ(percent->scrollSpeed, 0.5);
    EXPECT_EQ(percent->decimals, 2);

    auto plain = rt::make<GameplayOption>("F", "f", std::string("float"));
    EXPECT_EQ(plain->displayFormat, "%v");
    EXPECT_EQ(plain->changeValue, rt::Dynamic(1));
    // A plain number has no lower bound until one is set, and null says so; 0 would be a bound.
    EXPECT_TRUE(plain->minValue.isNull());
    EXPECT_EQ(plain->scrollSpeed, 50);
    EXPECT_EQ(plain->decimals, 1);

    ClientPrefs::gameplaySettings->set(rt::Dynamic("scrolltype"), rt::Dynamic("constant"));
    auto type = rt::make<GameplayOption>("Scroll Type", "scrolltype", std::string("string"),
                                         rt::Dynamic("multiplicative"),
                                         GameplayOption::choices({"multiplicative", "constant"}));
    // The row starts at the place of its stored value among the choices: "constant" is the second,
    // so 1.
    EXPECT_EQ(type->curOption, 1);
    // A stored value that is not a choice steps from the first.
    ClientPrefs::gameplaySettings->set(rt::Dynamic("scrolltype"), rt::Dynamic("sideways"));
    type = rt::make<GameplayOption>("Scroll Type", "scrolltype", std::string("string"), rt::Dynamic("multiplicative"),
                                    GameplayOption::choices({"multiplicative", "constant"}));
    EXPECT_EQ(type->curOption, 0);
    // Building the row leaves the unknown value in the map, though stepping will begin from the
    // first choice.
    EXPECT_EQ(stored("scrolltype"), rt::Dynamic("sideways"));
}

TEST_F(GameplayOptionTest, TheTypeIsNormalisedWhenReadAndWrittenBack) {
    // Case and outer spaces are ignored when a type is recognised. Short or long forms become the
    // full name, so "fl" reads "float" and " Str " reads "string"; "Percent" is known and keeps
    // its spelling; unknown or empty text reads "bool".
    const struct {
        const char* stored;
        const char* read;
    } cases[] = {{"fl", "float"},      {"integer", "int"},  {"STR", "string"}, {"Percent", "Percent"},
                 {"xyz", "bool"},      {" Str ", "string"}, {"float", "float"}, {"int", "int"},
                 {"string", "string"}, {"", "bool"}};
    for (const auto& c : cases) {
        auto row = rt::make<GameplayOption>("Row", "row", std::string(c.stored), rt::Dynamic(0));
        // Must come before the look at the field itself: get_type() is what writes the normalised
        // name back into it.
        EXPECT_EQ(row->get_type(), c.read) << c.stored;
        EXPECT_EQ(row->type, c.read) << c.stored;
        EXPECT_EQ(rt::getProperty(rt::Dynamic(row), "type"), rt::Dynamic(c.read)) << c.stored;
    }
}

TEST_F(GameplayOptionTest, TheTextLivesInTheChildAndChangeCallsBack) {
    auto row = rt::make<GameplayOption>("Row", "row", std::string("int"), rt::Dynamic(3));
    // A row has no text of its own. Without a child, reading gives none and a text that is set is
    // dropped, not kept for a child attached later.
    EXPECT_FALSE(row->get_text());
    row->set_text(std::string("ignored"));
    EXPECT_FALSE(row->get_text());
    row->change(); // no callback: nothing happens

    auto child = rt::make<AttachedText>("old");
    row->setChild(child);
    // Set by name, as a script would do it, and it still has to go through the setter and reach
    // the child.
    rt::setProperty(rt::Dynamic(row), "text", rt::Dynamic("7 beats"));
    EXPECT_EQ(child->text, "7 beats");
    EXPECT_EQ(row->get_text(), std::optional<std::string>("7 beats"));

    int calls = 0;
    row->onChange = [&calls] { ++calls; };
    row->change();
    EXPECT_EQ(calls, 1);
}

// --- the screen ------------------------------------------------------------------------------

class ModifiersTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys.setUp("tamblo_modifiers_");
        keys.open(rt::make<PlayLobby>());
    }
    void TearDown() override { keys.tearDown(); }

    // Opens the screen and waits out the five frames in which value keys are ignored. Tests about
    // those first frames call keys.over() themselves.
    rt::Ref<GameplayChangersSubstate> openModifiers() {
        auto screen = keys.over(rt::make<GameplayChangersSubstate>());
        keys.frames(5); // the value keys wake up
        return screen;
    }
    // "(none)" stands both for an unknown row and for one without a text, such as the rows with a
    // check box.
    static std::string text(GameplayChangersSubstate& s, const char* name) {
        GameplayOption* row = s.getOptionByName(name);
        return row && row->get_text() ? *row->get_text() : std::string("(none)");
    }
    static rt::Dynamic value(const char* key) { return ClientPrefs::gameplaySettings->get(rt::Dynamic(key)); }
    // Moves the selection down to the row of that name.
    void select(GameplayChangersSubstate& s, const char* name) {
        // Goes down only, and at most seven times, once round all the rows, so a wrong name fails
        // and does not loop. The assertion ends just this helper; the calling test goes on.
        for (int i = 0; i < 7 && s.curOption->name != name; ++i) keys.tap(K::DOWN), keys.step();
        ASSERT_EQ(s.curOption->name, name);
    }

    menutest::MenuKeys keys;
};

TEST_F(ModifiersTest, SevenRowsOverTheDimmedMenu) {
    ClientPrefs::gameplaySettings->set(rt::Dynamic("practice"), rt::Dynamic(true));
    ClientPrefs::gameplaySettings->set(rt::Dynamic("scrollspeed"), rt::Dynamic(4.5));
    rt::Ref<GameplayChangersSubstate> s = keys.over(rt::make<GameplayChangersSubstate>());

    // The dimming sprite has to be the first member: members are drawn in order, and later it
    // would cover the rows.
    auto* dim = dynamic_cast<PxSprite*>(s->members->at(0));
    ASSERT_TRUE(dim);
    EXPECT_EQ(dim->alpha, 0.6);
    EXPECT_EQ(dim->get_width(), 1280);

    const struct {
        const char* name;
        const char* variable;
        const char* type;
        const char* text;
    } rows[] = {
        {"Scroll Type", "scrolltype", "string", "multiplicative"},
        // Stored above the multiplicative bound: shown, not clamped.
        {"Scroll Speed", "scrollspeed", "float", "4.5X"},
        {"Health Gain Multiplier", "healthgain", "float", "1X"},
        {"Health Loss Multiplier", "healthloss", "float", "1X"},
        {"Instakill on Miss", "instakill", "bool", "(none)"},
        {"Practice Mode", "practice", "bool", "(none)"},
        {"Botplay", "botplay", "bool", "(none)"},
    };
    ASSERT_EQ(s->optionsArray->length(), 7);
    ASSERT_EQ(s->grpOptions->length, 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(rows[i].name);
        GameplayOption* row = s->row(i);
        EXPECT_EQ(row->name, rows[i].name);
        EXPECT_EQ(row->variable, rows[i].variable);
        EXPECT_EQ(row->get_type(), rows[i].type);
        EXPECT_EQ(text(*s, rows[i].name), rows[i].text);
        Alphabet* label = s->grpOptions->member(i);
        EXPECT_TRUE(label->isBold);
        EXPECT_EQ(label->textSize, 0.8);
        EXPECT_EQ(label->targetY, i);
        // Rows with a check box start further right, at 200 instead of 120, to leave room for the
        // box.
        EXPECT_EQ(label->xAdd, std::string(rows[i].type) == "bool" ? 200 : 120);
        EXPECT_EQ(label->alpha, i == 0 ? 1 : 0.6);
    }
    ASSERT_EQ(s->checkboxGroup->length, 3);
    for (int i = 0; i < 3; ++i) {
        CheckboxThingie* box = s->checkboxGroup->member(i);
        // A box carries the index of its row and not its own place in the group. The three boxes
        // belong to rows 4, 5 and 6, so box 1 is "Practice Mode", the one switched on above.
        EXPECT_EQ(box->ID, 4 + i);
        EXPECT_EQ(box->offsetY, -60);
        EXPECT_EQ(box->sprTracker.get(), s->grpOptions->member(4 + i));
        EXPECT_EQ(box->daValue, i == 1) << "only practice is on";
    }
    ASSERT_EQ(s->grpTexts->length, 4);
    // The four rows with a value come first, so for them the index of the text and that of the row
    // are the same; the boxes have no such match.
    AttachedText* speed = s->grpTexts->member(1);
    EXPECT_TRUE(speed->isBold);
    EXPECT_EQ(speed->textSize, 0.8);
    // The label's width is measured again after it moved: the same up to
    // the rounding of its glyphs' new positions.
    EXPECT_NEAR(speed->offsetX, s->grpOptions->member(1)->get_width() + 80, 1e-9);
    // The value copies the brightness of its label, so it is 1 on the selected row and 0.6 on this
    // one.
    EXPECT_TRUE(speed->copyAlpha);
    EXPECT_EQ(s->grpTexts->member(0)->alpha, 1);
    EXPECT_EQ(speed->alpha, 0.6);
    EXPECT_EQ(s->curOption.get(), s->row(0));
    // The map's other modifiers stay as they were.
    EXPECT_EQ(value("songspeed"), rt::Dynamic(1));
    EXPECT_EQ(value("opponentplay"), rt::Dynamic(false));
}

TEST_F(ModifiersTest, UpAndDownWrapAroundTheRows) {
    rt::Ref<GameplayChangersSubstate> s = openModifiers();
    keys.tap(K::UP);
    EXPECT_EQ(s->curSelected, 6);
    EXPECT_EQ(s->grpOptions->member(6)->alpha, 1);
    // targetY is a row's distance from the selection, so with row 6 selected row 0 stands at 0 - 6
    // = -6.
    EXPECT_EQ(s->grpOptions->member(0)->targetY, -6);
    keys.tap(K::DOWN);
    EXPECT_EQ(s->curSelected, 0);
    EXPECT_EQ(s->curOption->name, "Scroll Type");
}

TEST_F(ModifiersTest, HoldingRightStepsOnceThenClimbsAfterHalfASecond) {
    if (!keys.audio) GTEST_SKIP() << "no loopback audio device";
    rt::Ref<GameplayChangersSubstate> s = openModifiers();
    select(*s, "Health Gain Multiplier");
    keys.frames(20);

    keys.press(K::RIGHT);
    keys.step();
    EXPECT_EQ(text(*s, "Health Gain Multiplier"), "1.1X");
    EXPECT_EQ(value("healthgain"), rt::Dynamic(1.1));
    // With the frame of the press this is 31 frames, right at the half second, and the value must
    // still be the 1.1 of the single step.
    keys.frames(30); // 0.5 s held in all
    EXPECT_EQ(text(*s, "Health Gain Multiplier"), "1.1X");
    // 24 frames are 0.4 s, and at 2.5 a second that adds 1.0 to the 1.1.
    keys.frames(24); // 0.4 s of climbing at 2.5 a second
    EXPECT_NEAR(value("healthgain").asFloat(), 2.1, 0.05);
    EXPECT_EQ(keys.playing("scrollMenu"), 0) << "the climb is silent";
    // Another 1.5 s would add 3.75 and end near 5.85, so this shows the bound: the value stops at
    // exactly 5.
    keys.frames(90);
    EXPECT_EQ(text(*s, "Health Gain Multiplier"), "5X");
    EXPECT_EQ(value("healthgain"), rt::Dynamic(5));

    keys.release(K::RIGHT);
    keys.step();
    EXPECT_EQ(keys.playing("scrollMenu"), 1) << "a long hold ends with a tick";
    EXPECT_EQ(s->holdTime, 0);

    // A short press ticks for its step only.
    keys.frames(30);
    // This press lasts 21 frames, under the half second, so there is no climb and no tick at the
    // release. From 5, one step of 0.1 gives 4.9.
    keys.press(K::LEFT);
    keys.step();
    EXPECT_EQ(text(*s, "Health Gain Multiplier"), "4.9X");
    keys.frames(20);
    keys.release(K::LEFT);
    keys.step();
    EXPECT_EQ(keys.playing("scrollMenu"), 0);
}

TEST_F(ModifiersTest, AKeyHeldFromBeforeTheKeysWokeUpClimbsFromTheRowsValue) {
    // Opened without the usual wait, so that the press below falls into the sleeping frames.
    rt::Ref<GameplayChangersSubstate> s = keys.over(rt::make<GameplayChangersSubstate>());
    keys.tap(K::DOWN);
    keys.tap(K::DOWN); // "Health Gain Multiplier", still asleep
    keys.press(K::RIGHT);
    // Three frames use up the rest of the sleep, and thirty more are the half second before a
    // climb. The press counts as new only in its first frame, which was asleep, so the single step
    // is lost.
    keys.frames(3 + 30);
    EXPECT_EQ(value("healthgain"), rt::Dynamic(1)) << "the press came too early to step";
    // 0.2 s at 2.5 a second adds 0.5 to the 1 the row holds.
    keys.frames(12);
    // 0.2 s of climbing from 1, not from nothing.
    EXPECT_NEAR(value("healthgain").asFloat(), 1.5, 0.1);
    // Carried to another row, the hold climbs from that row's own value.
    keys.tap(K::DOWN);
    // With the frame of the tap this is about 0.1 s on the new row, adding 0.25 to its own 1. Had
    // the climbing value been carried over, it would be near 1.75.
    keys.frames(5);
    EXPECT_NEAR(value("healthloss").asFloat(), 1.25, 0.1);
    keys.release(K::RIGHT);
}

TEST_F(ModifiersTest, TheScrollTypeSetsTheSpeedsFormatAndBound) {
    ClientPrefs::gameplaySettings->set(rt::Dynamic("scrolltype"), rt::Dynamic("constant"));
    ClientPrefs::gameplaySettings->set(rt::Dynamic("scrollspeed"), rt::Dynamic(5.0));
    rt::Ref<GameplayChangersSubstate> s = openModifiers();
    EXPECT_EQ(text(*s, "Scroll Speed"), "5");

    // From the second of two choices RIGHT goes round to the first. The speed row changes with it
    // at once: 5 is over the new bound and drops to 3, and the text gains its "X".
    keys.tap(K::RIGHT); // to "multiplicative", wrapping
    keys.step();
    EXPECT_EQ(value("scrolltype"), rt::Dynamic("multiplicative"));
    EXPECT_EQ(value("scrollspeed"), rt::Dynamic(3));
    EXPECT_EQ(text(*s, "Scroll Speed"), "3X");

    // Going back raises the bound to 6 but does not bring the old 5 back; the value stays 3 and
    // only the format changes.
    keys.tap(K::LEFT); // back to "constant"
    keys.step();
    EXPECT_EQ(text(*s, "Scroll Speed"), "3");
    keys.tap(K::DOWN);
    keys.press(K::RIGHT);
    // 31 frames cover the first step and the half second, and 180 more are three seconds of
    // climbing, enough to reach the bound of 6.
    keys.frames(31 + 60 * 3);
    keys.release(K::RIGHT);
    keys.step();
    EXPECT_EQ(value("scrollspeed"), rt::Dynamic(6));
    EXPECT_EQ(text(*s, "Scroll Speed"), "6");
}

TEST_F(ModifiersTest, ResetRestoresTheDefaultsAndTheBoxesAnimateOff) {
    ClientPrefs::gameplaySettings->set(rt::Dynamic("scrolltype"), rt::Dynamic("constant"));
    ClientPrefs::gameplaySettings->set(rt::Dynamic("scrollspeed"), rt::Dynamic(5.5));
    ClientPrefs::gameplaySettings->set(rt::Dynamic("healthloss"), rt::Dynamic(2.0));
    for (const char* key : {"instakill", "practice", "botplay"})
        ClientPrefs::gameplaySettings->set(rt::Dynamic(key), rt::Dynamic(true));
    // This key has no row on the screen, so it shows whether the reset walks the rows or wipes the
    // whole map.
    ClientPrefs::gameplaySettings->set(rt::Dynamic("songspeed"), rt::Dynamic(1.5));
    rt::Ref<GameplayChangersSubstate> s = openModifiers();
    // Counts how often a reset reports one row: once, although all seven rows are set.
    int calls = 0;
    s->getOptionByName("Botplay")->onChange = [&calls] { ++calls; };

    keys.tap(K::R);
    keys.step();
    EXPECT_EQ(value("scrolltype"), rt::Dynamic("multiplicative"));
    EXPECT_EQ(value("scrollspeed"), rt::Dynamic(1));
    EXPECT_EQ(value("healthgain"), rt::Dynamic(1));
    EXPECT_EQ(value("healthloss"), rt::Dynamic(1));
    for (const char* key : {"instakill", "practice", "botplay"}) EXPECT_EQ(value(key), rt::Dynamic(false)) << key;
    EXPECT_EQ(value("songspeed"), rt::Dynamic(1.5)) << "not a row here";
    EXPECT_EQ(text(*s, "Scroll Speed"), "1X");
    EXPECT_EQ(text(*s, "Scroll Type"), "multiplicative");
    // The place among the choices has to go back together with the value; otherwise the next step
    // would start from the wrong choice.
    EXPECT_EQ(s->getOptionByName("Scroll Type")->curOption, 0);
    EXPECT_EQ(calls, 1);
    for (int i = 0; i < 3; ++i) {
        CheckboxThingie* box = s->checkboxGroup->member(i);
        EXPECT_FALSE(box->daValue);
        // The box plays its way out first and rests on "unchecked" only when that animation has
        // ended, hence the 30 frames before the second look.
        EXPECT_EQ(box->animation->get_name(), std::optional<std::string>("unchecking"));
    }
    keys.frames(30);
    EXPECT_EQ(s->checkboxGroup->member(0)->animation->get_name(), std::optional<std::string>("unchecked"));
}

TEST_F(ModifiersTest, InTheFirstFiveFramesOnlySelectionAndBackAct) {
    // Neither the default 1 nor a bound, so an early RIGHT would show as 2.1 and an early reset as
    // 1.
    ClientPrefs::gameplaySettings->set(rt::Dynamic("healthgain"), rt::Dynamic(2.0));
    rt::Ref<GameplayChangersSubstate> s = keys.over(rt::make<GameplayChangersSubstate>());
    keys.tap(K::DOWN);
    keys.tap(K::DOWN);
    EXPECT_EQ(s->curOption->name, "Health Gain Multiplier");
    keys.tap(K::RIGHT);
    keys.tap(K::R);
    EXPECT_EQ(value("healthgain"), rt::Dynamic(2.0));
    // Two more moves do double duty: they bring the selection from row 2 to row 4 and use up the
    // last sleeping frames.
    keys.tap(K::DOWN);
    keys.tap(K::DOWN);
    EXPECT_EQ(s->nextAccept, 0) << "five frames have passed, the sixth is the first awake";
    keys.tap(K::ENTER); // "Instakill on Miss"
    EXPECT_EQ(value("instakill"), rt::Dynamic(true));

    // A second, newly made screen starts its own count of sleeping frames; the first one is closed
    // before this one is put over the lobby.
    auto again = rt::make<GameplayChangersSubstate>();
    keys.world.game->_state->closeSubState();
    keys.over(again);
    keys.tap(K::ESCAPE);
    keys.step();
    EXPECT_FALSE(keys.world.game->_state->subState) << "BACK closes at once";
}

TEST_F(ModifiersTest, KeysThatDoNotFitTheRowDoNothing) {
    rt::Ref<GameplayChangersSubstate> s = openModifiers();
    // ENTER is for check boxes only, so on a choice or a number it must leave the value as it is.
    keys.tap(K::ENTER); // a choice row
    keys.tap(K::DOWN);
    keys.tap(K::ENTER); // a number row
    EXPECT_EQ(value("scrolltype"), rt::Dynamic("multiplicative"));
    EXPECT_EQ(value("scrollspeed"), rt::Dynamic(1));
    select(*s, "Botplay");
    // A box has nothing to step or climb, so neither arrow may change it, and the hold time must
    // stay 0 so that no climb or closing tick comes from it.
    keys.tap(K::RIGHT);
    keys.tap(K::LEFT);
    keys.step();
    EXPECT_EQ(value("botplay"), rt::Dynamic(false));
    EXPECT_EQ(s->holdTime, 0);
    keys.tap(K::ENTER);
    keys.step();
    EXPECT_EQ(value("botplay"), rt::Dynamic(true));
    // The map and the picture are changed separately, so both are checked; "Botplay" is the third
    // box, index 2.
    EXPECT_TRUE(s->checkboxGroup->member(2)->daValue);
}

TEST_F(ModifiersTest, BackClosesAndSavesTheModifiers) {
    rt::Ref<GameplayChangersSubstate> s = openModifiers();
    select(*s, "Practice Mode");
    keys.tap(K::ENTER);
    keys.tap(K::ESCAPE);
    keys.step();
    EXPECT_FALSE(keys.world.game->_state->subState);
    // Reads the save again from disk, so that the changed map in memory cannot pass for a saved
    // one. The modifiers are stored as one map under "gameplaySettings".
    rt::Ref<PxSave> disk = menutest::MenuKeys::savedOnDisk();
    ASSERT_TRUE(disk->data);
    auto* map = disk->data->get("gameplaySettings").asMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->get(rt::Dynamic("practice")), rt::Dynamic(true));
}

} // namespace
