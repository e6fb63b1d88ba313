// Scripts' tweens and timers on a running play screen with a hand-moved
// clock: one of each per tag, what a tween animates, the eases by name,
// receptor tweens, colour tweens, and the completion hooks with the moment
// each kind forgets its tag.
#include "ScriptPlayFixture.h"
#include "ScriptTestHost.h"

#include "pixie/PxCamera.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/util/PxTimer.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/ModchartSprite.h"
#include "source/ModchartText.h"
#include "source/StrumNote.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using Tweens = playtest::ScriptPlayTest;

// Tells whether a tag is registered, which is not the same as whether its tween runs: a tween can
// go on after its tag has left the registry, as the hook test below shows.
bool hasTag(const rt::Ref<rt::Map>& registry, const std::string& tag) { return registry->exists(rt::Dynamic(tag)); }

// The first tween gets 100 of its 200 ms before the second takes the tag. The ten frames that
// follow last 500 ms, past the end of both, so a first tween still running would add a second log
// entry and pull x towards 100.
TEST_F(Tweens, ASecondStartUnderATagReplacesTheFirstWhichNeverCompletes) {
    auto sprite = rt::make<ModchartSprite>(0, 0);
    s->modchartSprites->set(rt::Dynamic("box"), rt::Dynamic(sprite));
    exec("doTweenX('move', 'box', 100, 0.2, 'linear')");
    frames(2, 50);
    exec("doTweenX('move', 'box', -40, 0.3, 'linear')");
    frames(10, 50);
    EXPECT_EQ(logged(), "tween move");
    EXPECT_DOUBLE_EQ(sprite->x, -40);
    EXPECT_FALSE(hasTag(s->modchartTweens, "move"));
}

// Twenty frames make a full second, yet neither the explicit 0 nor the omitted duration moves the
// target or calls the hook. With no completion to clear it, the tag stays until cancelTween
// removes it.
TEST_F(Tweens, ATweenOfNoDurationNeverRunsAndKeepsItsTag) {
    const double x = s->boyfriend->x;
    exec("doTweenX('still', 'boyfriend', 900, 0, 'linear')");
    exec("doTweenY('unset', 'boyfriend', 900)");
    frames(20, 50);
    EXPECT_EQ(s->boyfriend->x, x);
    EXPECT_EQ(logged(), "");
    EXPECT_TRUE(hasTag(s->modchartTweens, "still"));
    EXPECT_TRUE(hasTag(s->modchartTweens, "unset"));
    exec("cancelTween('still')");
    EXPECT_FALSE(hasTag(s->modchartTweens, "still"));
}

// The hook runs before an object tween forgets its tag, after a colour
// tween does: a tween started under the tag inside the hook is lost to the
// registry in the first case and kept in the second. The completing tween,
// cancelled and destroyed by that start, finishes its completion unharmed.
TEST_F(Tweens, ATweenStartedInTheHookIsForgottenAfterObjectTweensAndKeptAfterColourTweens) {
    auto sprite = rt::make<ModchartSprite>(0, 0);
    s->modchartSprites->set(rt::Dynamic("box"), rt::Dynamic(sprite));
    // This script defines the hook itself, so it has to call note to keep the log in the usual
    // form. The replacements last 5 s, far beyond this test, so they add no log entry of their
    // own.
    exec(R"(
        function onTweenCompleted(tag)
            note('tween ' .. tag)
            if tag == 'a' then doTweenX('a', 'box', 50, 5, 'linear') end
            if tag == 'c' then doTweenColor('c', 'box', '00FF00', 5, 'linear') end
        end
    )");
    exec("doTweenX('a', 'box', 10, 0.1, 'linear')");
    exec("doTweenColor('c', 'box', 'FF0000', 0.1, 'linear')");
    frames(4, 50);
    EXPECT_EQ(logged(), "tween a,tween c");
    EXPECT_FALSE(hasTag(s->modchartTweens, "a"));
    EXPECT_TRUE(hasTag(s->modchartTweens, "c"));
    // The unregistered tween still runs; cancelling its tag reaches nothing.
    exec("cancelTween('a')");
    // The replacement runs from 10 to 50 in 5 s, so 200 ms more add roughly 40 * 0.2 / 5 = 1.6 and
    // x has to be above 10.
    frames(4, 50);
    EXPECT_GT(sprite->x, 10);
}

// Covers the ways a target is found: a dotted path with blanks around the dot, a camera by name,
// and a tag held by both a sprite and a text. In the last case the text moves and the sprite's y
// stays 0.
TEST_F(Tweens, TargetsAreFieldsWithPathsSpritesAndTextsOverThem) {
    exec("doTweenX('scale', 'boyfriend . scale', 3, 0.1, 'linear')");
    auto sprite = rt::make<ModchartSprite>(0, 0);
    auto text = rt::make<ModchartText>(0, 0, "hi", 0);
    s->modchartSprites->set(rt::Dynamic("both"), rt::Dynamic(sprite));
    s->modchartTexts->set(rt::Dynamic("both"), rt::Dynamic(text));
    exec("doTweenY('both', 'both', 77, 0.1, 'linear')");
    exec("doTweenZoom('zoom', 'camHUD', 1.5, 0.1, 'linear')");
    frames(4, 50);
    EXPECT_DOUBLE_EQ(s->boyfriend->scale->x(), 3);
    EXPECT_DOUBLE_EQ(text->y, 77);
    EXPECT_DOUBLE_EQ(sprite->y, 0);
    EXPECT_DOUBLE_EQ(s->camHUD->zoom, 1.5);
    EXPECT_EQ(logged(), "tween scale,tween both,tween zoom");
}

TEST_F(Tweens, AMissingTargetOrAPropertyThatIsNoNumberStartsNothing) {
    // Set before the failing calls, because the test looks for the notices they put on screen.
    host->set("luaDebugMode", rt::Dynamic(true));
    exec("doTweenX('gone', 'nobody.scale', 3, 0.1, 'linear')");
    exec("doTweenColor('gone2', 'nobody', 'FF0000', 0.1, 'linear')");
    EXPECT_TRUE(showing("Couldnt find object: nobody.scale"));
    EXPECT_TRUE(showing("Couldnt find object: nobody"));
    // A sprite has no zoom and a number has no x: the game would stop at
    // the tween's first update.
    exec("doTweenZoom('z', 'boyfriend', 2, 0.1, 'linear')");
    exec("doTweenX('n', 'boyfriend.x', 2, 0.1, 'linear')");
    frames(4, 50);
    EXPECT_EQ(logged(), "");
    // A start that fails must leave no tag behind. No completion would follow to remove it.
    for (const char* tag : {"gone", "gone2", "z", "n"}) EXPECT_FALSE(hasTag(s->modchartTweens, tag)) << tag;
}

TEST_F(Tweens, AColourTweenMovesColourAndAlphaTogetherFromTheTargetsOwn) {
    auto sprite = rt::make<ModchartSprite>(0, 0);
    sprite->set_alpha(0.2);
    s->modchartSprites->set(rt::Dynamic("box"), rt::Dynamic(sprite));
    exec("doTweenColor('red', 'box', 'FF0000', 1, 'linear')");
    frames(5, 100);
    EXPECT_NEAR(sprite->alpha, 0.6, 0.01);
    frames(6, 100);
    // The mask drops the top byte, so just the red, green and blue parts are compared.
    EXPECT_EQ(sprite->color & 0xFFFFFFu, 0xFF0000u);
    EXPECT_DOUBLE_EQ(sprite->alpha, 1);
    EXPECT_EQ(logged(), "tween red");
}

// Index 9 in a row of 8 is 9 % 8 = 1. Index -3 does not wrap to 5 but is taken as 0.
TEST_F(Tweens, ReceptorIndicesWrapAroundTheRowAndNegativeOnesAreTheFirst) {
    ASSERT_EQ(s->strumLineNotes->length, 8);
    double x[8];
    // Positions are saved before any tween starts, so the last loop can show that receptors 2 to 7
    // kept their x.
    for (int i = 0; i < 8; ++i) x[i] = s->strumLineNotes->member(i)->x;
    exec("noteTweenX('wrap', 9, 640, 0.1, 'linear')");
    exec("noteTweenAlpha('neg', -3, 0.25, 0.1, 'linear')");
    frames(4, 50);
    EXPECT_DOUBLE_EQ(s->strumLineNotes->member(1)->x, 640);
    EXPECT_DOUBLE_EQ(s->strumLineNotes->member(0)->alpha, 0.25);
    for (int i = 2; i < 8; ++i) EXPECT_EQ(s->strumLineNotes->member(i)->x, x[i]) << i;
    EXPECT_EQ(logged(), "tween wrap,tween neg");
}

class TweensWithoutReceptors : public Tweens {
protected:
    void SetUp() override {
        // Has to be set before the base SetUp runs. With the countdown held, the receptor row is
        // still empty when the test starts.
        beforeSetUp = [](PlayState& screen) { playtest::ScriptTestHost::holdCountdown(screen); };
        Tweens::SetUp();
    }
};

TEST_F(TweensWithoutReceptors, AnEmptyRowEndsTheScriptFunctionAndPlayGoesOn) {
    ASSERT_EQ(s->strumLineNotes->length, 0);
    // Nine seconds is far longer than the test, so this tag can vanish through cancellation but
    // not through completion.
    exec("doTweenX('t', 'boyfriend', 5, 9, 'linear')");
    // The braces gather both results of pcall into one table: false first, then the error message
    // from taking the index modulo a row length of 0.
    const rt::Dynamic got = eval("{pcall(noteTweenY, 't', 0, 10, 1, 'linear')}");
    ASSERT_TRUE(got.asArray());
    EXPECT_EQ(got.asArray()->items[0], rt::Dynamic(false));
    EXPECT_NE(got.asArray()->items[1].toString().find("Mod by 0 Error."), std::string::npos);
    // The tag's earlier tween was cancelled first.
    EXPECT_FALSE(hasTag(s->modchartTweens, "t"));
    // Running frames and evaluating a sum afterwards shows that the error ended one call and left
    // the screen and the script working.
    frames(3);
    EXPECT_EQ(eval("1 + 1"), rt::Dynamic(2.0));
}

// --- timers -------------------------------------------------------------------------------

TEST_F(Tweens, TimersCountTheirLoopsDownAndForgetTheTagBeforeTheLastHook) {
    // A second listener looks at the registry while the hook is running, which the log alone could
    // not show.
    auto watcher = playtest::ScriptTestHost::attach(*s);
    std::vector<bool> registered;
    watcher->reply["onTimerCompleted"] = [&](const rt::Ref<rt::Array>& args) {
        registered.push_back(hasTag(s->modchartTimers, args->get(0).toString()));
        return rt::Dynamic(TambloLua::Function_Continue);
    };
    exec("runTimer('three', 0.1, 3)");
    frames(8, 50);
    // An entry reads tag, loops asked for, loops left. Reading the log also empties it, so later
    // checks see new entries alone.
    EXPECT_EQ(logged(), "timer three 3 2,timer three 3 1,timer three 3 0");
    EXPECT_EQ(registered, (std::vector<bool>{true, true, false}));

    // Zero loops means no end. The count left is still loops minus rounds done, so it goes below
    // zero: 0 - 1 = -1, then -2.
    exec("runTimer('ever', 0.1, 0)");
    frames(4, 50);
    exec("cancelTimer('ever')");
    frames(4, 50);
    EXPECT_EQ(logged(), "timer ever 0 -1,timer ever 0 -2");
    EXPECT_FALSE(hasTag(s->modchartTimers, "ever"));

    // Defaults: one second, once.
    exec("runTimer('plain')");
    // Nine frames of 100 ms stop at 0.9 s, before the default second is over; two more reach 1.1 s
    // and pass it.
    frames(9, 100);
    EXPECT_EQ(logged(), "");
    frames(2, 100);
    EXPECT_EQ(logged(), "timer plain 1 0");
}

// A zero length could go off without limit inside one frame. Three frames giving exactly three
// entries shows that it is held to one round per frame.
TEST_F(Tweens, ATimerOfNoLengthWithoutEndGoesOffOncePerFrame) {
    exec("runTimer('tick', 0, 0)");
    frames(3);
    EXPECT_EQ(logged(), "timer tick 0 -1,timer tick 0 -2,timer tick 0 -3");
    exec("cancelTimer('tick')");
    frames(2);
    EXPECT_EQ(logged(), "");
}

TEST_F(Tweens, ATimerRestartedInItsOwnHookIsReplacedAndNeverFiresAgain) {
    // The loops == 5 test tells the original timer from its replacement, which has 1 loop. Without
    // it the hook would restart the timer at each completion.
    exec(R"(
        function onTimerCompleted(tag, loops, left)
            note('timer ' .. tag .. ' ' .. loops .. ' ' .. left)
            if tag == 'again' and loops == 5 then runTimer('again', 0.3, 1) end
        end
    )");
    exec("runTimer('again', 0.1, 5)");
    // The original fires at about 0.1 s and the replacement 0.3 s later, both within these 600 ms.
    // The original's four remaining rounds never come.
    frames(12, 50);
    EXPECT_EQ(logged(), "timer again 5 4,timer again 1 0");
    EXPECT_FALSE(hasTag(s->modchartTimers, "again"));
}

// Eases are compared by function address. Blanks around a name and its case do not matter, and an
// empty or unknown name gives linear instead of failing.
TEST(ScriptEases, NamesIgnoreCaseAndBlanksAndUnknownOnesAreLinear) {
    EXPECT_EQ(TambloLua::getPxEaseByString(" QuadOut "), &PxEase::quadOut);
    EXPECT_EQ(TambloLua::getPxEaseByString("smootherstepinout"), &PxEase::smootherStepInOut);
    EXPECT_EQ(TambloLua::getPxEaseByString("BACKIN"), &PxEase::backIn);
    EXPECT_EQ(TambloLua::getPxEaseByString(""), &PxEase::linear);
    EXPECT_EQ(TambloLua::getPxEaseByString("bogus"), &PxEase::linear);
    EXPECT_EQ(TambloLua::getPxEaseByString("linear"), &PxEase::linear);
    // Every listed name reaches an ease of its own.
    std::set<TambloLua::Ease> distinct;
    for (const char* kind : {"back", "bounce", "circ", "cube", "elastic", "expo", "quad", "quart", "quint", "sine",
                             "smootherstep", "smoothstep"})
        for (const char* form : {"in", "inout", "out"}) distinct.insert(TambloLua::getPxEaseByString(std::string(kind) + form));
    // Twelve kinds in three forms make 36. Two names sharing an ease would shrink the set, and a
    // name not recognised would bring linear into it.
    EXPECT_EQ(distinct.size(), 36u);
    EXPECT_EQ(distinct.count(&PxEase::linear), 0u);
}

} // namespace
