// Scripts steering a running play screen: colour texts as numbers, random
// draws with exclusion texts, the character groups and characters by kind,
// characters made ahead of a change, events fired by hand, and camera
// shakes, flashes and fades by camera name.
#include "ScriptPlayFixture.h"
#include "ScriptTestHost.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxSpriteGroup.h"
#include "pixie/math/PxRandom.h"
#include "source/Boyfriend.h"
#include "source/Character.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Tests on a running play screen whose random generator is replaced by one with a fixed seed, so
// the draws repeat from run to run. They steer the screen through eval and exec, then check its
// own objects through s.
class ScriptGameplay : public playtest::ScriptPlayTest {
protected:
    void SetUp() override {
        ScriptPlayTest::SetUp();
        PxG::random = rt::make<PxRandom>(1234);
    }
    // Every value `code` gives in `times` evaluations.
    std::set<double> draws(const std::string& code, int times = 300) {
        // A set drops repeats, so the tests compare which values can come up, not how often. If
        // four values are equally likely, 300 draws miss a given one with a chance of 0.75 to the
        // power 300.
        std::set<double> seen;
        for (int i = 0; i < times; ++i) seen.insert(eval(code).asFloat());
        return seen;
    }
    static std::string currentAnim(Character& c) {
        // With no current animation the name reads as empty, so a check that it differs from
        // "singLEFT" also passes when nothing is playing.
        PxAnimation* anim = c.animation->get_curAnim();
        return anim ? anim->name : "";
    }
};

TEST_F(ScriptGameplay, ColourTextsReachScriptsAsSignedNumbers) {
    // Six digits without 0x come back opaque: 0xFFFF0000 read as a signed 32-bit number is
    // 4294901760 - 4294967296 = -65536. With 0x, as in the next check, no alpha is added and
    // 0x0000FF00 stays 65280.
    EXPECT_EQ(eval("getColorFromHex('FF0000')"), rt::Dynamic(-65536));
    EXPECT_EQ(eval("getColorFromHex('0x00FF00')"), rt::Dynamic(65280));
    EXPECT_EQ(eval("getColorFromHex('red')"), rt::Dynamic(255));
    EXPECT_EQ(eval("getColorFromHex('0x')"), rt::Dynamic(0));
    EXPECT_EQ(eval("getColorFromHex('FFFFFFFF')"), rt::Dynamic(-1)) << "past eight digits the low 32 bits";
}

TEST_F(ScriptGameplay, RandomIntegersLeaveOutTheExcludedAndZeroByDefault) {
    EXPECT_EQ(draws("getRandomInt(0, 3)"), (std::set<double>{1, 2, 3})) << "the empty exclusion text reads 0";
    EXPECT_EQ(draws("getRandomInt(0, 3, '5')"), (std::set<double>{0, 1, 2, 3}));
    EXPECT_EQ(draws("getRandomInt(1, 4, '2, 3')"), (std::set<double>{1, 4}));
    // The pieces read as 1, 2 and 0, which leaves only 3 of the range 0 to 3.
    EXPECT_EQ(draws("getRandomInt(0, 3, '0x1,2 , x')"), (std::set<double>{3})) << "hexadecimal, blanks, 0 for no number";
    // Only the lower end is given and no exclusion text, so 0 has to be missing here too. The
    // upper end is not checked.
    for (double v : draws("getRandomInt(-5)")) {
        EXPECT_GE(v, -5);
        EXPECT_NE(v, 0);
    }
    EXPECT_EQ(draws("getRandomInt(7, 7)"), (std::set<double>{7}));

    // A single argument of 2 gives draws between 1 and 2, so the end left out acts as 1 even
    // though it lies below the one given.
    for (double v : draws("getRandomFloat(2)")) {
        EXPECT_GT(v, 1);
        EXPECT_LT(v, 2);
    }
    EXPECT_EQ(draws("getRandomFloat(0.5, 0.5, 'x')"), (std::set<double>{0.5})) << "a piece that is no number excludes nothing";
    // The "and 1 or 0" turns Lua's boolean into a number, because draws() collects its results
    // with asFloat.
    EXPECT_EQ(draws("getRandomBool(0) and 1 or 0"), (std::set<double>{0}));
    EXPECT_EQ(draws("getRandomBool(100) and 1 or 0"), (std::set<double>{1}));
    EXPECT_EQ(draws("getRandomBool() and 1 or 0"), (std::set<double>{0, 1}));
}

// Exclusions that leave nothing to draw: the generator's error ends the
// script function, and the song goes on.
TEST_F(ScriptGameplay, ExclusionsCoveringTheRangeFailTheScriptFunctionOnly) {
    // The braces gather both results of pcall into one table: the success flag at index 0 and the
    // error message at index 1 once it is read as an array.
    rt::Dynamic got = eval("{pcall(getRandomInt, 1, 2, '1, 2')}");
    ASSERT_TRUE(got.asArray());
    EXPECT_EQ(got.asArray()->get(0), rt::Dynamic(false));
    EXPECT_NE(got.asArray()->get(1).toString().find("getRandomInt: PxRandom.int"), std::string::npos)
        << got.asArray()->get(1).toString();

    // The assignment to reached comes after the failing call, so it stays unset only if the error
    // really ended the function at that point.
    exec("function onUpdate() getRandomInt(1, 2, '1, 2'); reached = true end");
    const double before = Conductor::songPosition;
    world.frame(17);
    world.frame(17);
    EXPECT_EQ(PxG::game->_state.get(), s.get());
    EXPECT_GT(Conductor::songPosition, before);
    EXPECT_FALSE(host->getBool("reached"));
    EXPECT_TRUE(host->lua) << "the script stays";
}

TEST_F(ScriptGameplay, CharacterGroupsAndCharactersByKind) {
    // Group rows: "dad" and "opponent" the opponent's group, "gf" and
    // "girlfriend" the companion's, anything else the player's.
    const double dadX = s->dad->x;
    // The kind is matched without regard to case. The call places the group, and the member shifts
    // by the group's own change, which is 300 minus its starting DAD_X, instead of landing on 300
    // itself.
    exec("setCharacterX('Opponent', 300)");
    EXPECT_EQ(s->dadGroup->x, 300);
    EXPECT_EQ(s->dad->x - dadX, 300 - s->DAD_X) << "its member moves with it";
    EXPECT_EQ(eval("getCharacterX('dad')"), rt::Dynamic(300));
    exec("setCharacterY('GirlFriend', 55); setCharacterY('anyone', 66)");
    EXPECT_EQ(s->gfGroup->y, 55);
    EXPECT_EQ(s->boyfriendGroup->y, 66);
    EXPECT_EQ(eval("getCharacterY('gf')"), rt::Dynamic(55));
    EXPECT_EQ(eval("getCharacterX()"), rt::Dynamic(s->boyfriendGroup->x));

    // Singing and dancing: "opponent" is the player here.
    ASSERT_TRUE(s->dad->animOffsets->exists(rt::Dynamic("singLEFT")));
    // Both characters are forced into the same pose first, so whichever one leaves it shows whom
    // the dance call reached.
    s->dad->playAnim("singLEFT", true);
    s->boyfriend->playAnim("singLEFT", true);
    exec("characterDance('opponent')");
    EXPECT_NE(currentAnim(*s->boyfriend), "singLEFT");
    EXPECT_EQ(currentAnim(*s->dad), "singLEFT");
    exec("characterDance('DAD')");
    EXPECT_NE(currentAnim(*s->dad), "singLEFT");

    exec("characterPlayAnim('dad', 'singLEFT')");
    EXPECT_EQ(currentAnim(*s->dad), "singLEFT");
    // Back to idle before the offsets go, otherwise the pose left by the earlier call would hide
    // whether the next call was refused. That call is forced, so only the missing offsets can stop
    // it.
    s->dad->playAnim("idle", true);
    s->dad->animOffsets->remove(rt::Dynamic("singLEFT"));
    exec("characterPlayAnim('dad', 'singLEFT', true)");
    EXPECT_NE(currentAnim(*s->dad), "singLEFT") << "no offsets, no animation";
    exec("characterPlayAnim('opponent', 'singUP', true)");
    EXPECT_EQ(currentAnim(*s->boyfriend), "singUP");
}

TEST_F(ScriptGameplay, CharactersMadeAheadByKind) {
    exec("addCharacterToList('pico', 'GF')");
    ASSERT_TRUE(s->gfMap->exists(rt::Dynamic("pico")));
    auto* gf = s->gfMap->get(rt::Dynamic("pico")).as<Character>();
    ASSERT_TRUE(gf);
    // indexOf gives a negative number for an absent member, so zero or more means the character
    // was also added to the companion's group, not just to the map.
    EXPECT_GE(s->gfGroup->group->members->indexOf(gf), 0) << "made as a companion";
    EXPECT_FALSE(gf->isPlayer);

    exec("addCharacterToList('pico', 'opponent')");
    ASSERT_TRUE(s->boyfriendMap->exists(rt::Dynamic("pico"))) << "an opponent's kind name makes a player";
    auto* player = s->boyfriendMap->get(rt::Dynamic("pico")).as<Boyfriend>();
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->isPlayer);
    exec("addCharacterToList('pico', 'dad')");
    EXPECT_TRUE(s->dadMap->exists(rt::Dynamic("pico")));

    // A name leaving the game folders is a missing character: the default one.
    write("../escape_character.json", R"({"image": "characters/nothing", "healthicon": "escaped",
        "position": [0, 0], "animations": []})");
    exec("addCharacterToList('../../../escape_character', 'dad')");
    // The entry is kept under the exact text asked for, even though the character behind it is the
    // default one. The icon name "escaped" marks the written file, so any other icon shows that it
    // was not loaded.
    auto* escaped = s->dadMap->get(rt::Dynamic("../../../escape_character")).as<Character>();
    ASSERT_TRUE(escaped);
    EXPECT_NE(escaped->healthIcon, "escaped");
    EXPECT_TRUE(playtest::PlayWorld::traced("leaves the mods and assets folders"));
}

TEST_F(ScriptGameplay, EventsFiredByHandTakeTheirValuesAsTextAndNilAsNull) {
    // The listener has to be attached before the events fire, since it only records calls made
    // while it is there.
    rt::Ref<playtest::ScriptTestHost> listener = playtest::ScriptTestHost::attach(*s);
    exec("triggerEvent('Hey!', 1)");
    exec("triggerEvent('Custom', 2.5, 'two')");
    std::vector<rt::Ref<rt::Array>> heard;
    for (const auto& call : listener->calls)
        if (call.event == "onEvent") heard.push_back(call.args);
    // An assertion that ends the test here, because the lines below index both entries.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0]->get(0), rt::Dynamic("Hey!"));
    EXPECT_EQ(heard[0]->get(1), rt::Dynamic("1"));
    EXPECT_TRUE(heard[0]->get(2).isNull());
    EXPECT_EQ(heard[1]->get(1), rt::Dynamic("2.5"));
    EXPECT_EQ(heard[1]->get(2), rt::Dynamic("two"));
    // The built-in event ran for the companion alone ("1"), for its
    // default time (the missing second value).
    Character* companion = s->dad->curCharacter.starts_with("gf") ? s->dad.get() : s->gf.get();
    ASSERT_TRUE(companion);
    // The test runs no frame after the event, so the timer still holds the full time it was given.
    EXPECT_EQ(companion->heyTimer, 0.6);
    EXPECT_EQ(s->boyfriend->heyTimer, 0);
}

TEST_F(ScriptGameplay, FlashesAndFadesWaitUnlessForcedShakesAlwaysReplace) {
    PxCamera& hud = *s->camHUD;
    hud.flash(0xFFFF0000u, 1);
    // The unforced call must leave both the red colour and the one-second duration of the flash
    // already running. The forced call below replaces both and starts again from full alpha.
    exec("cameraFlash('hud', 'FFFFFF', 0.5, false)");
    EXPECT_EQ(hud._fxFlashColor, 0xFFFF0000u) << "a running flash stays";
    EXPECT_EQ(hud._fxFlashDuration, 1);
    exec("cameraFlash('HUD', 'FFFFFF', 0.5, true)");
    EXPECT_EQ(hud._fxFlashColor, 0xFFFFFFFFu);
    EXPECT_EQ(hud._fxFlashDuration, 0.5);
    EXPECT_EQ(hud._fxFlashAlpha, 1);

    PxCamera& game = *s->camGame;
    game.shake(0.05, 2);
    // A name that matches no camera means the game camera. No force argument is passed, yet the
    // weaker and shorter shake takes over from the running one.
    exec("cameraShake('anything', 0.01, 0.3)");
    EXPECT_EQ(game._fxShakeIntensity, 0.01);
    EXPECT_EQ(game._fxShakeDuration, 0.3);

    PxCamera& other = *s->camOther;
    exec("cameraFade('camOther', '0x80000000', 0.5, false)");
    EXPECT_EQ(other._fxFadeColor, 0x80000000u);
    // Five frames of 17 ms are 85 ms of the 500 ms fade, so it is still running when the second
    // fade is asked for. Leaving out the last argument there counts as not forced.
    for (int i = 0; i < 5; ++i) world.frame(17);
    exec("cameraFade('other', 'FF0000', 0.1)");
    EXPECT_EQ(other._fxFadeColor, 0x80000000u) << "a running fade stays";
    // Forty more frames bring the total to 765 ms, past the fade's end. The fade's alpha reaches 1
    // although the colour's own alpha is only 0x80.
    for (int i = 0; i < 40; ++i) world.frame(17);
    EXPECT_EQ(other._fxFadeAlpha, 1) << "covered at the end";
    for (int i = 0; i < 20; ++i) world.frame(17);
    EXPECT_EQ(other._fxFadeAlpha, 1) << "and it stays covered";
}

} // namespace
