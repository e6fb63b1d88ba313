// Script texts on a running play screen: made, added, removed and replaced
// by tag, restyled and read by tag or by the screen's field name (also
// during the game-over screen), and fonts named by scripts kept inside the
// game's folders.
#include "ScriptPlayFixture.h"

#include "pixie/text/PxText.h"
#include "source/GameOverSubstate.h"
#include "source/ModchartText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace scripttextstest {

namespace {

using Texts = playtest::ScriptPlayTest;

int timesOnScreen(PxTypedGroupBase& list, PxBasic* member) {
    int n = 0;
    if (list.members)
        for (const auto& entry : list.members->items) n += entry.get() == member;
    return n;
}
bool onScreen(PxTypedGroupBase& list, PxBasic* member) { return timesOnScreen(list, member) > 0; }

TEST_F(Texts, MissingNamesAnswerTheirFallbacksAndSettersDoNothing) {
    EXPECT_EQ(eval("getTextSize('nope')"), rt::Dynamic(-1.0));
    EXPECT_EQ(eval("getTextWidth('nope')"), rt::Dynamic(0.0));
    EXPECT_EQ(eval("getTextString('nope') == nil and getTextFont('nope') == nil"), rt::Dynamic(true));
    // A field that is no text counts as missing; so does a path.
    EXPECT_EQ(eval("getTextSize('boyfriend')"), rt::Dynamic(-1.0));
    EXPECT_EQ(eval("getTextSize('scoreTxt.text')"), rt::Dynamic(-1.0));
    host->set("luaDebugMode", rt::Dynamic(true));
    exec("setTextString('nope', 'x'); setTextColor('nope', 'FF0000'); setTextFont('nope', 'vcr.ttf')");
    exec("addLuaText('nope'); removeLuaText('nope')");
    EXPECT_TRUE(shown().empty());
}

TEST_F(Texts, ATextIsMadeUnderItsTagWithoutDotsAddedOnceRemovedAndReplaced) {
    exec("makeLuaText('my.label', 'Hello', 0, 40, 50)");
    auto* made = s->modchartTexts->get(rt::Dynamic("mylabel")).as<ModchartText>();
    ASSERT_TRUE(made);
    rt::Ref<ModchartText> first(made);
    EXPECT_FALSE(s->modchartTexts->exists(rt::Dynamic("my.label")));
    EXPECT_EQ(first->x, 40);
    EXPECT_EQ(first->y, 50);
    EXPECT_FALSE(first->wasAdded);
    EXPECT_FALSE(onScreen(*s, first.get()));
    EXPECT_EQ(eval("getTextString('mylabel')"), rt::Dynamic("Hello"));
    EXPECT_EQ(eval("getTextSize('mylabel')"), rt::Dynamic(16.0));

    exec("addLuaText('mylabel'); addLuaText('mylabel')");
    EXPECT_TRUE(first->wasAdded);
    const int32_t length = s->length;
    EXPECT_EQ(timesOnScreen(*s, first.get()), 1);

    // Taken off the screen and kept, then put back.
    exec("removeLuaText('mylabel', false)");
    EXPECT_FALSE(onScreen(*s, first.get()));
    EXPECT_EQ(s->length, length - 1);
    EXPECT_FALSE(first->wasAdded);
    EXPECT_TRUE(first->exists);
    exec("addLuaText('mylabel')");
    EXPECT_TRUE(onScreen(*s, first.get()));

    // A new text under the tag takes the old one off the screen.
    exec("makeLuaText('mylabel', 'Again', 200, 0, 0)");
    EXPECT_FALSE(onScreen(*s, first.get()));
    EXPECT_FALSE(first->exists);
    rt::Ref<ModchartText> second(s->modchartTexts->get(rt::Dynamic("mylabel")).as<ModchartText>());
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(eval("getTextWidth('mylabel')"), rt::Dynamic(200.0));

    exec("addLuaText('mylabel'); removeLuaText('mylabel')");
    EXPECT_FALSE(onScreen(*s, second.get()));
    EXPECT_FALSE(second->exists);
    EXPECT_FALSE(s->modchartTexts->exists(rt::Dynamic("mylabel")));
}

TEST_F(Texts, SettersRestyleByTagAndGettersReadBack) {
    exec("makeLuaText('t', 'x', 0, 0, 0)");
    rt::Ref<ModchartText> text(s->modchartTexts->get(rt::Dynamic("t")).as<ModchartText>());
    ASSERT_TRUE(text);
    exec("setTextString('t', 'words'); setTextSize('t', 30.9); setTextWidth('t', 321.5)");
    exec("setTextBorder('t', 4, '00FF00'); setTextColor('t', '0x80123456'); setTextItalic('t', true)");
    EXPECT_EQ(text->text, "words");
    EXPECT_EQ(text->get_size(), 30);
    EXPECT_EQ(eval("getTextWidth('t')"), rt::Dynamic(321.5));
    EXPECT_EQ(text->borderSize, 4);
    EXPECT_EQ(text->borderColor, 0xFF00FF00u);
    EXPECT_EQ(text->color & 0xFFFFFFu, 0x123456u);
    EXPECT_TRUE(text->get_italic());

    struct Case {
        const char* argument;
        const char* alignment;
    };
    const Case cases[] = {
        {"' Right '", "right"}, {"'CENTER'", "center"}, {"'justify'", "left"}, {"nil", "left"}, {"'right'", "right"},
    };
    for (const Case& c : cases) {
        exec(std::string("setTextAlignment('t', ") + c.argument + ")");
        EXPECT_EQ(text->get_alignment(), c.alignment) << c.argument;
    }
}

TEST_F(Texts, FontsComeFromTheModsThenTheAssetsAndNeverFromOutside) {
    // What a text reports for a font file: the family of a font the game
    // knows, the path of any other.
    auto fontOf = [](const std::string& path) {
        auto probe = rt::make<PxText>(0, 0, 0, "x");
        probe->set_font(path);
        return rt::Dynamic(probe->get_font());
    };
    exec("makeLuaText('t', 'x', 0, 0, 0)");
    const rt::Dynamic houseFont = eval("getTextFont('t')");
    exec("setTextFont('t', 'pixelnes.ttf')");
    const rt::Dynamic gameFont = fontOf("assets/fonts/pixelnes.ttf");
    EXPECT_EQ(eval("getTextFont('t')"), gameFont);
    EXPECT_NE(gameFont, houseFont);

    write("mods/fonts/pixelnes.ttf", "");
    std::filesystem::copy_file("assets/fonts/pixelnes.ttf", "mods/fonts/pixelnes.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    exec("setTextFont('t', 'pixelnes.ttf')");
    const rt::Dynamic modFont = fontOf("mods/fonts/pixelnes.ttf");
    EXPECT_EQ(eval("getTextFont('t')"), modFont);
    EXPECT_NE(modFont, gameFont);

    // A file name that climbs out of the fonts' folders leaves the font as it was.
    for (const char* file : {"../../assets/fonts/vcr.ttf", "../../../../etc/fonts/x.ttf", "a/../../../b.ttf"}) {
        exec(std::string("setTextFont('t', '") + file + "')");
        EXPECT_EQ(eval("getTextFont('t')"), modFont) << file;
    }
}

TEST_F(Texts, TheScreensOwnTextsAnswerByFieldNameUntilTheGameRewritesThem) {
    exec("setTextString('scoreTxt', 'hello')");
    EXPECT_EQ(s->scoreTxt->text, "hello");
    EXPECT_EQ(eval("getTextString('scoreTxt')"), rt::Dynamic("hello"));
    frames(1);
    EXPECT_EQ(s->scoreTxt->text.rfind("Score: ", 0), 0u) << s->scoreTxt->text;
}

TEST_F(Texts, DuringGameOverTagsResolveAndFieldsAreThePlayScreens) {
    exec("makeLuaText('t', 'alive', 0, 0, 0)");
    s->health = 0;
    ASSERT_TRUE(s->doDeathCheck());
    frames(1);
    auto* over = dynamic_cast<GameOverSubstate*>(s->subState.get());
    ASSERT_TRUE(over);
    ASSERT_TRUE(s->isDead);
    EXPECT_EQ(eval("getTextString('t')"), rt::Dynamic("alive"));
    exec("setTextString('scoreTxt', 'dead')");
    EXPECT_EQ(s->scoreTxt->text, "dead");
    EXPECT_EQ(eval("getTextString('scoreTxt')"), rt::Dynamic("dead"));
    // Added now, the text goes into the game-over screen.
    exec("addLuaText('t')");
    EXPECT_TRUE(onScreen(*over, s->modchartTexts->get(rt::Dynamic("t")).as<PxBasic>()));
}

} // namespace

} // namespace scripttextstest
