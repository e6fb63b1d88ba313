// The glyph text over the generated "alphabet" atlas: both glyph sets, the
// immediate and typed layouts, line breaks, the typing sound and the menu
// glide, and a picture of a menu.

// The game tests' one copy of the PNG writer the screenshots use.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#undef STB_IMAGE_WRITE_IMPLEMENTATION
#include "GeneratedContentGL.h"

#include "pixie/animation/PxAnimation.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/system/SoundFixture.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/util/PxTimer.h"
#include "source/AlphaCharacter.h"
#include "source/Alphabet.h"

#include <cctype>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using contenttest::ContentTest;

// Glyph frame prefixes, written out from the glyph rules independently of
// the widget, so a slip on either side shows.
std::string boldPrefix(const std::string& c) {
    if (std::isalpha(static_cast<unsigned char>(c[0])))
        return std::string(1, char(std::toupper(static_cast<unsigned char>(c[0])))) + " bold";
    if (std::isdigit(static_cast<unsigned char>(c[0]))) return "bold" + c;
    if (c == "!") return "EXCLAMATION POINT bold";
    if (c == "'") return "APOSTRAPHIE bold";
    if (c == "?") return "QUESTION MARK bold";
    if (c == ".") return "PERIOD bold";
    return "bold " + c;
}
std::string normalPrefix(const std::string& c) {
    if (std::islower(static_cast<unsigned char>(c[0]))) return c + " lowercase";
    if (std::isupper(static_cast<unsigned char>(c[0]))) return c + " capital";
    if (c == "!") return "exclamation point";
    if (c == "'") return "apostraphie";
    if (c == "?") return "question mark";
    if (c == ".") return "period";
    if (c == "#") return "hashtag";
    if (c == ",") return "comma";
    return c;
}

// Every character that has a glyph: both letter cases, digits, symbols.
std::vector<std::string> everyCharacter() {
    std::vector<std::string> all;
    for (char c : AlphaCharacter::alphabet) all.emplace_back(1, c), all.emplace_back(1, char(std::toupper(c)));
    for (char c : AlphaCharacter::numbers + AlphaCharacter::symbols) all.emplace_back(1, c);
    return all;
}

AlphaCharacter* glyph(Alphabet& text, int i) { return text.lettersArray->at(i); }
int32_t glyphCount(Alphabet& text) { return text.get_length(); }

// The names of the frames an animation plays.
std::vector<std::string> clipFrameNames(AlphaCharacter& g) {
    std::vector<std::string> names;
    PxAnimation* clip = g.animation->get_curAnim();
    for (int32_t i = 0; clip && i < clip->get_numFrames(); ++i) names.push_back(g.frames->frames->at(clip->frameAt(i))->name.value_or(""));
    return names;
}

class AlphabetTest : public ContentTest {};

TEST_F(AlphabetTest, EveryCharacterOfBothSetsPlaysItsOwnGlyphFromTheAtlas) {
    for (const std::string& c : everyCharacter()) {
        for (bool bold : {true, false}) {
            SCOPED_TRACE((bold ? "bold " : "normal ") + c);
            auto text = rt::make<Alphabet>(0, 0, c, bold);
            if (bold && c == "_") {
                EXPECT_EQ(glyphCount(*text), 0) << "a space in bold text";
                continue;
            }
            ASSERT_EQ(glyphCount(*text), 1);
            AlphaCharacter& g = *glyph(*text, 0);
            ASSERT_NE(g.animation->get_curAnim(), nullptr);
            EXPECT_EQ(g.animation->get_name(), c);
            EXPECT_FALSE(g.animation->get_curAnim()->paused);
            EXPECT_EQ(g.animation->get_curAnim()->frameRate, 24);
            EXPECT_TRUE(g.animation->get_curAnim()->looped);
            // Only the glyph's own frames: its prefix and a frame number.
            const std::string prefix = bold ? boldPrefix(c) : normalPrefix(c);
            const std::vector<std::string> names = clipFrameNames(g);
            ASSERT_FALSE(names.empty());
            for (const std::string& name : names) {
                ASSERT_EQ(name.rfind(prefix, 0), 0u) << name;
                const std::string rest = name.substr(prefix.size());
                EXPECT_TRUE(!rest.empty() && rest.find_first_not_of("0123456789") == std::string::npos) << name;
            }
        }
    }
}

TEST_F(AlphabetTest, AGlyphWithoutFramesKeepsTheAtlasFirstFrame) {
    // The bold set has no underscore: bold text never asks for it.
    auto g = rt::make<AlphaCharacter>(0, 0, 1.0);
    g->createBoldSymbol("_");
    EXPECT_EQ(g->animation->get_curAnim(), nullptr);
    EXPECT_FALSE(g->animation->exists("_"));
    ASSERT_TRUE(g->frame);
    EXPECT_EQ(g->frame->name, g->frames->frames->at(0)->name);
}

TEST_F(AlphabetTest, NoAtlasFrameStartsWithAnotherGlyphsPrefix) {
    rt::Ref<PxAtlasFrames> atlas = Paths::getSparrowAtlas(std::string("alphabet"));
    ASSERT_TRUE(atlas);
    // Both letter cases share one bold prefix.
    std::set<std::string> prefixes;
    for (const std::string& c : everyCharacter()) {
        if (c != "_") prefixes.insert(boldPrefix(c));
        prefixes.insert(normalPrefix(c));
    }
    for (int32_t i = 0; i < atlas->get_numFrames(); ++i) {
        const std::string name = atlas->frames->at(i)->name.value_or("");
        int owners = 0;
        for (const std::string& p : prefixes)
            if (name.rfind(p, 0) == 0) ++owners;
        EXPECT_EQ(owners, 1) << name;
    }
}

TEST_F(AlphabetTest, ImmediateLayoutSpacesUnderscoresAndDroppedCharacters) {
    for (double size : {1.0, 0.5}) {
        SCOPED_TRACE(size);
        // Bold: a space or an underscore is 40 × size between glyph boxes.
        for (const char* spaced : {"A B", "A_B"}) {
            auto text = rt::make<Alphabet>(100, 50, spaced, true, false, 0.05, size);
            ASSERT_EQ(glyphCount(*text), 2) << spaced;
            EXPECT_DOUBLE_EQ(glyph(*text, 1)->x, glyph(*text, 0)->x + glyph(*text, 0)->get_width() + 40 * size);
            EXPECT_DOUBLE_EQ(glyph(*text, 0)->x, 100);
            EXPECT_DOUBLE_EQ(glyph(*text, 0)->y, 50) << "bold glyphs hang from the text's top";
        }
        // Normal: the underscore is a glyph, and glyphs touch box to box.
        auto normal = rt::make<Alphabet>(100, 50, "A_B", false, false, 0.05, size);
        ASSERT_EQ(glyphCount(*normal), 3);
        for (int i = 0; i < 3; ++i) {
            AlphaCharacter& g = *glyph(*normal, i);
            if (i > 0) {
                EXPECT_DOUBLE_EQ(g.x, glyph(*normal, i - 1)->x + glyph(*normal, i - 1)->get_width());
            }
            EXPECT_DOUBLE_EQ(g.y + g.get_height(), 50 + 110) << "normal glyphs stand on one line";
        }
        // Characters without a glyph take no room.
        auto dropped = rt::make<Alphabet>(0, 0, "ab&c/é", false, false, 0.05, size);
        ASSERT_EQ(glyphCount(*dropped), 3);
        EXPECT_DOUBLE_EQ(glyph(*dropped, 2)->x, glyph(*dropped, 1)->x + glyph(*dropped, 1)->get_width());
        EXPECT_EQ(glyph(*dropped, 2)->animation->get_name(), "c");
    }
}

TEST_F(AlphabetTest, GlyphsShareTheOneCachedAtlasTexture) {
    auto first = rt::make<Alphabet>(0, 0, "ONE", true);
    const size_t cached = PxG::bitmap->_cache.size();
    auto second = rt::make<Alphabet>(0, 0, "two more", false);
    EXPECT_EQ(PxG::bitmap->_cache.size(), cached);
    EXPECT_EQ(glyph(*second, 0)->graphic, glyph(*first, 0)->graphic);
}

TEST_F(AlphabetTest, GlyphWidthIsTheAtlasFirstFrameTimesTheTextSize) {
    auto big = rt::make<AlphaCharacter>(0, 0, 1.0);
    auto small = rt::make<AlphaCharacter>(0, 0, 0.5);
    EXPECT_DOUBLE_EQ(small->get_width(), std::floor(big->get_width() * 0.5));
    EXPECT_TRUE(big->antialiasing);
    ClientPrefs::globalAntialiasing = false;
    EXPECT_FALSE(rt::make<AlphaCharacter>(0, 0, 1.0)->antialiasing);
}

TEST_F(AlphabetTest, NudgedSymbolsMoveByTheirFixedAmounts) {
    // dx from the previous glyph's right edge; the drawing offset's x is set
    // to offsetX, or (period) moved by it from the hitbox's.
    struct Case {
        const char* text;
        double size, dx, dy, offsetX;
        bool offsetMoves;
    } cases[] = {
        {"A)", 0.5, -40, -2.5, 6, false}, // 20 ÷ size to the left
        {"A)", 1, -20, -5, 12, false},
        {"A(", 1, -65, -5, -58, false},
        {"A.", 1, 5, 45, 3, true},
        {"A'", 1, 0, -20, 0, true},
        {"A-", 1, 0, 20, 0, true},
    };
    // Typed glyphs take the same nudges, 3 pixels further apart and one
    // 55-pixel row down.
    for (const Case& c : cases) {
        for (bool typed : {false, true}) {
            SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.size) + (typed ? " typed" : ""));
            auto text = rt::make<Alphabet>(0, 0, c.text, true, typed, 0, c.size);
            ASSERT_EQ(glyphCount(*text), 2);
            auto& a = dynamic_cast<AlphaCharacter&>(*text->member(0));
            auto& s = dynamic_cast<AlphaCharacter&>(*text->member(1));
            EXPECT_DOUBLE_EQ(s.x, a.x + a.get_width() + c.dx + (typed ? 3 : 0));
            EXPECT_DOUBLE_EQ(s.y, c.dy + (typed ? 55 : 0));
            const double hitboxOffset = -0.5 * (s.get_width() - s.frameWidth);
            EXPECT_NEAR(s.offset->x(), c.offsetX + (c.offsetMoves ? hitboxOffset : 0), 1e-9);
        }
    }
    // The normal set lifts its apostrophe and dash off the line.
    auto normal = rt::make<Alphabet>(0, 0, "a'-", false);
    EXPECT_DOUBLE_EQ(glyph(*normal, 1)->y, 110 - glyph(*normal, 1)->get_height() - 20);
    EXPECT_DOUBLE_EQ(glyph(*normal, 2)->y, 110 - glyph(*normal, 2)->get_height() - 16);
}

TEST_F(AlphabetTest, ChangeTextLaysTheNewGlyphsOutWhereTheTextIs) {
    auto text = rt::make<Alphabet>(300, 40, "OLD", true);
    rt::Ref<AlphaCharacter> old = glyph(*text, 0);
    text->changeText("NEW!");
    EXPECT_EQ(text->text, "NEW!");
    EXPECT_EQ(glyphCount(*text), 4) << "the old glyphs left the group";
    EXPECT_EQ(text->lettersArray->length(), 4);
    EXPECT_FALSE(old->exists) << "destroyed";
    EXPECT_DOUBLE_EQ(text->x, 300);
    EXPECT_DOUBLE_EQ(glyph(*text, 0)->x, 300);
    text->changeText("");
    EXPECT_TRUE(text->finishedText);
    EXPECT_EQ(glyphCount(*text), 0);
}

TEST_F(AlphabetTest, MenuRowsCloseTheirShareOfTheGapEachFrame) {
    auto row = rt::make<Alphabet>(0, 0, "ROW", true);
    row->isMenuItem = true;
    row->targetY = 2;
    const double targetY = 0.48 * 720 + 312, targetX = 2 * 20 + 90;
    double y = 0, x = 0;
    for (int frame = 0; frame < 3; ++frame) {
        row->update(1.0 / 60);
        y += (targetY - y) * 0.16;
        x += (targetX - x) * 0.16;
        EXPECT_NEAR(row->y, y, 1e-9);
        EXPECT_NEAR(row->x, x, 1e-9);
        EXPECT_NEAR(glyph(*row, 0)->y, y, 1e-9) << "the glyphs move with the row";
    }
    // A long frame lands on the slot; a fixed x wins over the glide.
    row->forceX = 500;
    row->update(1.0);
    EXPECT_DOUBLE_EQ(row->y, targetY);
    EXPECT_DOUBLE_EQ(row->x, 500);
}

// Typed text: a timer manager the test advances, and the loopback sound
// device for the typing sound.
class TypedAlphabetTest : public soundtest::SoundTest {
protected:
    void SetUp() override {
        soundtest::SoundTest::SetUp();
        if (IsSkipped()) return;
        world.setUp();
        savedTimers = PxTimer::globalManager;
        PxTimer::globalManager = rt::make<PxTimerManager>();
        Alphabet::soundDialog = nullptr;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            PxTimer::globalManager->clear();
            PxTimer::globalManager = savedTimers;
            Alphabet::soundDialog = nullptr;
            world.tearDown();
        }
        soundtest::SoundTest::TearDown();
    }
    void step() {
        PxTimer::globalManager->update(1.0 / 60);
        frame();
    }
    int playingSounds() {
        int n = 0;
        for (int32_t i = 0; i < PxG::sound->list->length; ++i)
            if (auto* s = PxG::sound->list->member(i); s && s->get_playing()) ++n;
        return n;
    }

    contenttest::ContentWorld world;
    rt::Ref<PxTimerManager> savedTimers;
};

AlphaCharacter* typedGlyph(Alphabet& text, int i) { return dynamic_cast<AlphaCharacter*>(text.member(i)); }

TEST_F(TypedAlphabetTest, LineBreaksStartTheNextRowAtNinetyAndTheThirdRowLiftsTheTextOnce) {
    auto text = rt::make<Alphabet>(10, 200, "ab\\ncd", false, true, 0);
    ASSERT_TRUE(text->finishedText);
    ASSERT_EQ(text->get_length(), 4);
    EXPECT_EQ(text->lettersArray->length(), 0) << "typed glyphs are not listed";
    AlphaCharacter& c = *typedGlyph(*text, 2);
    EXPECT_EQ(c.animation->get_name(), "c");
    EXPECT_DOUBLE_EQ(c.x - text->x, 90);
    EXPECT_EQ(c.row, 1);
    EXPECT_DOUBLE_EQ(c.y + c.get_height(), 200 + 110 + 60);
    AlphaCharacter& b = *typedGlyph(*text, 1);
    EXPECT_DOUBLE_EQ(b.x, typedGlyph(*text, 0)->x + typedGlyph(*text, 0)->get_width() + 3);

    // Bold rows step 55 from the top; the third row lifts the whole text by
    // 24, a fourth does not again.
    for (const char* typedText : {"A\\nB\\nC", "A\\nB\\nC\\nD"}) {
        SCOPED_TRACE(typedText);
        auto rows = rt::make<Alphabet>(0, 300, typedText, true, true, 0);
        EXPECT_DOUBLE_EQ(rows->y, 276);
        EXPECT_DOUBLE_EQ(typedGlyph(*rows, 0)->y, 300 + 55 - 24);
        EXPECT_DOUBLE_EQ(typedGlyph(*rows, 1)->y, 300 + 110 - 24);
    }
    // A break closing the text finishes it.
    EXPECT_TRUE(rt::make<Alphabet>(0, 0, "ab\\n", false, true, 0)->finishedText);
}

TEST_F(TypedAlphabetTest, ALongLineBreaksAtTheFirstSpacePastTheWrapWidth) {
    std::string words;
    for (int i = 0; i < 12; ++i) words += "WORD ";
    auto text = rt::make<Alphabet>(0, 0, words, true, true, 0);
    int32_t firstOnRowTwo = -1;
    for (int32_t i = 0; i < text->get_length(); ++i)
        if (typedGlyph(*text, i)->row == 1) {
            firstOnRowTwo = i;
            break;
        }
    ASSERT_GT(firstOnRowTwo, 0);
    EXPECT_DOUBLE_EQ(typedGlyph(*text, firstOnRowTwo)->x, 90) << "the row starts over, the space consumed";
    EXPECT_EQ(firstOnRowTwo % 4, 0) << "breaks fall between words";
    EXPECT_GE(typedGlyph(*text, firstOnRowTwo - 1)->x - 90, 0.65 * 1280 - 200);
}

TEST_F(TypedAlphabetTest, TypingWaitsThenPlacesOneGlyphPerTickEachWithItsSound) {
    auto text = rt::make<Alphabet>(0, 0, "abcd", false, true, 0.05);
    ASSERT_TRUE(Alphabet::soundDialog) << "the generated typing sound";
    std::vector<int> glyphFrames;
    int32_t shown = 0;
    for (int f = 1; f <= 30 && !text->finishedText; ++f) {
        step();
        if (text->get_length() != shown) {
            glyphFrames.push_back(f);
            shown = text->get_length();
            EXPECT_EQ(playingSounds(), 1) << "each glyph's sound stops the previous one";
            EXPECT_TRUE(text->dialogueSound && text->dialogueSound->get_playing());
        }
    }
    // 0.1 s of waiting, then a tick every 0.05 s (3 frames at 60; sums of
    // sixtieths land a frame either side of those times).
    ASSERT_EQ(glyphFrames.size(), 4u);
    EXPECT_TRUE(glyphFrames[0] == 9 || glyphFrames[0] == 10) << glyphFrames[0];
    for (size_t i = 1; i < glyphFrames.size(); ++i) EXPECT_EQ(glyphFrames[i] - glyphFrames[i - 1], 3);
    EXPECT_TRUE(text->finishedText);
    EXPECT_FALSE(text->typeTimer);

    // Speed 0: everything at once and the sound once.
    for (int f = 0; f < 10; ++f) step(); // the last blip ends
    ASSERT_EQ(playingSounds(), 0);
    auto instant = rt::make<Alphabet>(0, 0, "abcd", false, true, 0);
    EXPECT_EQ(instant->get_length(), 4);
    EXPECT_EQ(playingSounds(), 1);

    // killTheTimer stops typing in the middle.
    auto stopped = rt::make<Alphabet>(0, 0, "abcd", false, true, 0.05);
    for (int f = 0; f < 12; ++f) step();
    stopped->killTheTimer();
    const int32_t placed = stopped->get_length();
    for (int f = 0; f < 12; ++f) step();
    EXPECT_EQ(stopped->get_length(), placed);
    EXPECT_FALSE(stopped->finishedText);
}

TEST_F(TypedAlphabetTest, AnUnknownTypingSoundFallsBackToDialogue) {
    Alphabet::setDialogueSound("no such sound");
    ASSERT_TRUE(Alphabet::soundDialog);
    EXPECT_EQ(Alphabet::soundDialog, Paths::sound(std::string("dialogue")));
    Alphabet::setDialogueSound("  ");
    EXPECT_EQ(Alphabet::soundDialog, Paths::sound(std::string("dialogue")));
}

// A menu of three bold rows, glided into their slots and drawn.
using AlphabetMenuRenderTest = contenttest::ContentRenderTest;

TEST_F(AlphabetMenuRenderTest, RowsOfBoldGlyphsSitInTheirSlots) {
    std::vector<rt::Ref<Alphabet>> rows;
    const char* labels[] = {"STORY", "FREEPLAY", "OPTIONS"};
    for (int i = 0; i < 3; ++i) {
        auto row = rt::make<Alphabet>(0, 0, labels[i], true);
        row->isMenuItem = true;
        row->targetY = i - 1;
        row->update(1.0); // a long frame lands on the slot
        rows.push_back(row);
    }
    auto px = gameFrame(*stage, [&] {
        for (auto& r : rows) r->draw();
    });
    pixietest::saveScreenshot(px, "alphabet_menu.png");

    auto count = [&](int x0, int y0, int x1, int y1, auto&& test) {
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, 720); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, 1280); ++x) n += test(at(px, x, y)) ? 1 : 0;
        return n;
    };
    auto white = [](uint32_t c) { return (c & 0xFFFFFF) == 0xFFFFFF; };
    auto lit = [](uint32_t c) { return (c & 0xFFFFFF) != 0; };
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(labels[i]);
        Alphabet& r = *rows[size_t(i)];
        EXPECT_DOUBLE_EQ(r.y, 345.6 + (i - 1) * 156);
        EXPECT_DOUBLE_EQ(r.x, 90 + (i - 1) * 20);
        const int x0 = int(r.x), y0 = int(r.y), x1 = int(r.x + r.get_width()), y1 = int(r.y + r.get_height());
        // White glyph faces inside the row's box...
        EXPECT_GT(count(x0, y0, x1, y1, white), 20 * int(std::string(labels[i]).size()));
        // ...and nothing drawn left of it or in the gap below it.
        EXPECT_EQ(count(0, y0, x0 - 2, y1, lit), 0);
        EXPECT_EQ(count(0, y1 + 2, 1280, int(r.y) + 154, lit), 0);
    }
    // The first glyph is an "S": its face has white on the left near the top.
    Alphabet& story = *rows[0];
    EXPECT_GT(count(int(story.x), int(story.y), int(story.x) + 20, int(story.y) + 40, white), 10);
}

} // namespace
