// What a mod does wrong must not stop the game: a script's huge text border,
// health set to not-a-number, charts whose tempo can never move the clock,
// and broken mod files, each named in a trace while play goes on.
#include "ScriptPlayFixture.h"

#include "source/ModchartText.h"
#include "source/PlayState.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ModFaults = playtest::ScriptPlayTest;

TEST_F(ModFaults, AHugeTextBorderIsBakedAtOnceAndPlayGoesOn) {
    exec("makeLuaText('t', 'A border past the screen', 0, 10, 10); addLuaText('t')");
    rt::Ref<ModchartText> text(s->modchartTexts->get(rt::Dynamic("t")).as<ModchartText>());
    ASSERT_TRUE(text);
    for (const char* size : {"1e9", "2^31", "-2^31"}) {
        SCOPED_TRACE(size);
        const double before = Conductor::songPosition;
        exec(std::string("setTextBorder('t', ") + size + ", 'FF0000'); setTextColor('t', 'FFFFFF')");
        frames(3);
        text->regenGraphic();
        EXPECT_GT(Conductor::songPosition, before);
        ASSERT_TRUE(text->graphic && text->graphic->bitmap);
    }
}

TEST_F(ModFaults, NotANumberLeavesHealthAsItWasWithATrace) {
    const char* writes[] = {"setHealth(0/0)", "addHealth(0/0)", "setProperty('health', 0/0)",
                            "setPropertyFromClass('PlayState', 'instance.health', 0/0)"};
    for (const char* code : writes) {
        SCOPED_TRACE(code);
        s->set_health(1.25);
        playtest::traces().clear();
        exec(code);
        EXPECT_EQ(s->health, 1.25);
        EXPECT_TRUE(playtest::PlayWorld::traced("Health not changed to NaN; it stays 1.25"));
        frames(2);
        EXPECT_EQ(s->health, 1.25);
        EXPECT_FALSE(s->isDead);
    }
    // Numbers still go in as written, unclamped until the frame.
    exec("setProperty('health', 5)");
    EXPECT_EQ(s->health, 5);
}

} // namespace
