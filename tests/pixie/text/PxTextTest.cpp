// Text sprites without a window: the bitmap's size, lazy regeneration,
// borders read back from the bitmap, the colour baked in, the cache keys
// and the release of replaced bitmaps.
#include "pixie/SpriteFixture.h"

#include "pixie/graphics/frames/PxImageFrame.h"

#include "pixie/graphics/atlas/PxAtlas.h"
#include "pixie/text/PxText.h"
#include "pixie/text/PxTextAlign.h"
#include "platform/text/EngineFonts.h"
#include "platform/text/TextField.h"
#include "runtime/Reflect.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <utility>
#include <vector>

namespace pxtexttest {

namespace {

using Style = PxTextBorderStyle;
using Offsets = std::set<std::pair<int, int>>;

constexpr uint32_t kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000;

class PxTextTest : public pixietest::SpriteFixture {
protected:
    static rt::Ref<PxText> text(const std::string& s, double fieldWidth = 0) {
        return rt::make<PxText>(0, 0, fieldWidth, s);
    }
    static const platform::BitmapData& pixels(PxText& t) {
        t.regenGraphic();
        return *t.graphic->bitmap;
    }
    // Offsets from `at` of every pixel of the colour.
    static Offsets offsetsOf(const platform::BitmapData& b, uint32_t colour, std::pair<int, int> at) {
        Offsets out;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x)
                if (b.getPixel32(x, y) == colour) out.insert({x - at.first, y - at.second});
        return out;
    }
    // The only ink pixel of a one-pixel glyph drawn without border.
    static std::pair<int, int> dotAt() {
        auto plain = text(".");
        const auto& b = pixels(*plain);
        const Offsets all = offsetsOf(b, kWhite, {0, 0});
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? std::pair{0, 0} : *all.begin();
    }
    // Bumps of the bitmap's version a regeneration of this text costs.
    static uint64_t oneRegeneration(PxText& t) {
        t.regenGraphic();
        const uint64_t before = t.graphic->bitmap->version();
        t._regen = true;
        t.regenGraphic();
        return t.graphic->bitmap->version() - before;
    }
};

TEST_F(PxTextTest, AutoSizedBitmapIsTheMeasuredTextPlusTheGutters) {
    // Pixel font, size 8: 4 pixels a character, 8 a line.
    struct Case {
        const char* text;
        int width, height;
    } cases[] = {
        {"Hello", 5 * 4 + 4, 8 + 4},
        {"two\nlines", 5 * 4 + 4, 2 * 8 + 4},
        {"", 4 + 4, 8 + 4}, // the field holds one space, so one line tall
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto t = text(c.text);
        EXPECT_EQ(t->text, c.text);
        EXPECT_FALSE(t->get_wordWrap());
        EXPECT_TRUE(t->get_autoSize());
        EXPECT_EQ(t->graphic->width, c.width);
        EXPECT_EQ(t->graphic->height, c.height);
        EXPECT_EQ(t->graphic->width, std::ceil(t->textField->width()));
        EXPECT_EQ(t->get_width(), c.width);
        EXPECT_EQ(t->get_height(), c.height);
        EXPECT_EQ(t->frameHeight, c.height);
        EXPECT_EQ(t->graphic->key.substr(0, 4), "text");
    }
}

TEST_F(PxTextTest, FieldWidthFixesTheWidthAndWrapsUntilSetBackToZero) {
    auto t = text("aaa bbb ccc ddd", 200);
    EXPECT_TRUE(t->get_wordWrap());
    EXPECT_FALSE(t->get_autoSize());
    EXPECT_EQ(t->graphic->width, 200);
    t->set_fieldWidth(4 + 8 * 4);
    EXPECT_EQ(t->get_height(), 2 * 8 + 4);
    EXPECT_EQ(t->graphic->width, 4 + 8 * 4);
    t->set_fieldWidth(-3);
    EXPECT_FALSE(t->get_wordWrap());
    EXPECT_TRUE(t->get_autoSize());
    EXPECT_EQ(t->get_width(), 15 * 4 + 4);
}

TEST_F(PxTextTest, ManyChangesInAFrameRegenerateOnce) {
    auto t = text("Score: 0", 100);
    const uint64_t cost = oneRegeneration(*t);
    ASSERT_GT(cost, 0u);
    const uint64_t before = t->graphic->bitmap->version();
    const std::string key = t->graphic->key;

    t->set_text("Score: 1");
    t->set_color(0xFFFF00);
    t->set_bold(true);
    t->set_alignment("center");
    t->set_borderStyle(Style::OUTLINE);
    EXPECT_TRUE(t->_regen);
    t->draw();
    t->get_width();
    t->get_height();
    t->updateHitbox();
    t->draw();
    EXPECT_FALSE(t->_regen);
    EXPECT_EQ(t->graphic->key, key); // same size: the bitmap is reused
    // One regeneration, now with eight outline copies more than before.
    const uint64_t spent = t->graphic->bitmap->version() - before;
    EXPECT_GT(spent, 0u);
    EXPECT_EQ(spent, oneRegeneration(*t));
    EXPECT_FALSE(t->_regen);
}

TEST_F(PxTextTest, ChangesThatAlterNothingRaiseNoFlag) {
    auto t = text("same");
    ASSERT_FALSE(t->_regen);
    t->set_text("same");
    EXPECT_FALSE(t->_regen);
    t->set_text("other");
    EXPECT_TRUE(t->_regen);
    t->regenGraphic();
    t->set_text("other");
    EXPECT_FALSE(t->_regen);

    // Only the alpha byte differs from the white text: nothing at all.
    t->set_color(0x80FFFFFF);
    EXPECT_FALSE(t->_regen);
    EXPECT_EQ(t->color, 0xFFFFFFu);
    // Border changes without a border style.
    t->set_borderColor(kRed);
    t->set_borderSize(3);
    t->set_borderQuality(0.5);
    EXPECT_FALSE(t->_regen);
    t->set_bold(true);
    t->regenGraphic();
    t->set_bold(true);
    EXPECT_FALSE(t->_regen);
    t->set_wordWrap(false);
    EXPECT_FALSE(t->_regen);
}

TEST_F(PxTextTest, TheTextColourIsBakedIntoTheBitmapAndAlphaStaysOnTheSprite) {
    auto t = text("H");
    t->set_color(0xFF00FF00);
    EXPECT_TRUE(t->_regen);
    EXPECT_EQ(t->color, 0xFF00FF00u);
    std::set<uint32_t> colours;
    const auto& b = pixels(*t);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.getPixel32(x, y) >> 24) colours.insert(b.getPixel32(x, y));
    EXPECT_EQ(colours, (std::set<uint32_t>{0xFF00FF00u}));
    // The tint never reaches the colour transform, alpha does.
    EXPECT_FALSE(t->useColorTransform);
    t->set_alpha(0.5);
    EXPECT_TRUE(t->useColorTransform);
    EXPECT_EQ(t->colorTransform.alphaMultiplier, 0.5);
    EXPECT_EQ(t->colorTransform.greenMultiplier, 1);
    EXPECT_EQ(t->colorTransform.redMultiplier, 1);
}

TEST_F(PxTextTest, BorderStylesDrawTheirCopiesAroundTheText) {
    const auto dot = dotAt();
    struct Case {
        Style style;
        double size, quality;
        Offsets border;
    } cases[] = {
        {Style::NONE, 1, 1, {}},
        {Style::SHADOW, 1, 1, {{1, 1}}},
        {Style::SHADOW, 2, 1, {{1, 1}, {2, 2}}},
        {Style::SHADOW, 2, 0.5, {{2, 2}}},
        // Two passes of 1.25: copies at 1.25 and 2.5, on whole pixels 1 and 3.
        {Style::SHADOW, 2.5, 1, {{1, 1}, {3, 3}}},
        {Style::SHADOW, 2.5, 5, {{1, 1}, {3, 3}}},
        // Quality -1 is stored as 0, which still draws one pass of 2.5.
        {Style::SHADOW, 2.5, -1, {{3, 3}}},
        {Style::OUTLINE, 1, 1, {{-1, -1}, {0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}}},
        {Style::OUTLINE_FAST, 1, 1, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rt::Dynamic(rt::toDynamic(c.style)).toString() + " " + std::to_string(c.size) + " q" +
                     std::to_string(c.quality));
        auto t = text(".");
        t->setBorderStyle(c.style, kRed, c.size, c.quality);
        EXPECT_EQ(t->borderQuality, std::clamp(c.quality, 0.0, 1.0));
        const auto& b = pixels(*t);
        EXPECT_EQ(b.getPixel32(dot.first, dot.second), kWhite); // the text on top
        EXPECT_EQ(offsetsOf(b, kRed, dot), c.border);
    }
}

// A script may ask for any border size. Copies shifted off the bitmap are
// never drawn, so a size of a thousand million pixels bakes the same picture
// as one just past the bitmap's size, at once; sizes beyond int's range (or
// not a number) shift the copies off the bitmap and leave the text in place.
TEST_F(PxTextTest, HugeBordersBakeWhatCanBeSeenAndKeepTheText) {
    const auto dot = dotAt();
    auto picture = [](Style style, double size) {
        auto t = text(".");
        t->setBorderStyle(style, kRed, 1, 1);
        t->set_borderSize(size);
        const auto& b = pixels(*t);
        std::vector<uint32_t> out;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) out.push_back(b.getPixel32(x, y));
        return std::pair{out, b.width()};
    };
    for (Style style : {Style::SHADOW, Style::OUTLINE, Style::OUTLINE_FAST}) {
        SCOPED_TRACE(rt::Dynamic(rt::toDynamic(style)).toString());
        const auto [near, width] = picture(style, 200);
        ASSERT_EQ(picture(style, 1e9).first, near);
        const auto at = [&](const std::vector<uint32_t>& px) { return px[dot.second * width + dot.first]; };
        EXPECT_EQ(at(near), kWhite);
        for (double size : {2147483648.0, -2147483648.0, 1e300, -1e300, HUGE_VAL, std::nan("")}) {
            SCOPED_TRACE(size);
            const auto px = picture(style, size).first;
            EXPECT_EQ(at(px), kWhite);
            EXPECT_EQ(std::count(px.begin(), px.end(), kRed), 0);
        }
    }
}

TEST_F(PxTextTest, ShadowOffsetMovesTheTextAgainstItsShadow) {
    const auto dot = dotAt();
    auto t = text(".");
    t->setBorderStyle(Style::SHADOW, kRed, 2);
    t->shadowOffset->set(0, 0);
    t->_regen = true;
    const auto& b = pixels(*t);
    // The shadow stays at (2, 2); the text is drawn over it there.
    EXPECT_EQ(b.getPixel32(dot.first + 2, dot.second + 2), kWhite);
    EXPECT_EQ(offsetsOf(b, kRed, dot), (Offsets{{1, 1}}));
}

TEST_F(PxTextTest, TranslucentBorderLiesUnderAnOpaqueText) {
    const auto dot = dotAt();
    auto t = text(".");
    t->setBorderStyle(Style::SHADOW, 0x80FF0000);
    EXPECT_TRUE(t->_hasBorderAlpha);
    const auto& b = pixels(*t);
    EXPECT_EQ(b.getPixel32(dot.first, dot.second), kWhite);
    const uint32_t shadow = b.getPixel32(dot.first + 1, dot.second + 1);
    EXPECT_EQ(shadow & 0xFFFFFF, 0xFF0000u);
    EXPECT_NEAR(double(shadow >> 24), 128, 1);
    ASSERT_TRUE(t->_borderPixels);
    EXPECT_EQ(t->_borderPixels->width(), t->graphic->width);

    // A border colour faded in and out again (as a tween does) while the
    // text grows: the whole new text still gets its translucent shadow.
    t->set_borderColor(kRed);
    EXPECT_FALSE(t->_borderPixels); // no scratch bitmap while the border is opaque
    t->set_text("..........");
    t->regenGraphic();
    t->set_borderColor(0x80FF0000);
    const auto& wide = pixels(*t);
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const int x = dot.first + i * 4;
        EXPECT_EQ(wide.getPixel32(x, dot.second), kWhite);
        EXPECT_NEAR(double(wide.getPixel32(x + 1, dot.second + 1) >> 24), 128, 1);
    }
}

TEST_F(PxTextTest, SetFormatResetsEverythingItTakes) {
    auto t = text("abc");
    t->set_font(std::string(platform::engine_fonts::kSansFamily));
    t->setBorderStyle(Style::OUTLINE, kRed, 3, 0.5);
    t->set_color(0xFF00FF);
    t->setFormat(std::nullopt, 24);
    EXPECT_EQ(t->get_font(), platform::engine_fonts::kDefaultFamily);
    EXPECT_EQ(t->get_size(), 24);
    EXPECT_EQ(t->color, 0xFFFFFFFFu);
    EXPECT_EQ(t->borderStyle, Style::NONE);
    EXPECT_EQ(t->borderSize, 1);
    EXPECT_EQ(t->borderQuality, 1);
    EXPECT_EQ(t->get_height(), 24 + 4);

    // A border size set after setFormat stays.
    t->setFormat(std::nullopt, 8, kWhite, std::string("right"), Style::SHADOW, kRed);
    t->set_borderSize(2);
    EXPECT_EQ(t->borderSize, 2);
    EXPECT_EQ(t->get_alignment(), "right");
    EXPECT_EQ(t->borderColor, kRed);
}

TEST_F(PxTextTest, PropertiesReadBackAsSet) {
    auto t = text("abc");
    struct Case {
        const char* set;
        const char* get;
    } aligns[] = {{"justify", "justify"}, {"center", "center"}, {"right", "right"}, {"left", "left"}, {"middle", "left"}};
    for (const Case& c : aligns) {
        t->set_alignment(c.set);
        EXPECT_EQ(t->get_alignment(), c.get);
    }
    EXPECT_TRUE(t->get_embedded());
    t->set_systemFont("Some System Font");
    EXPECT_FALSE(t->get_embedded());
    EXPECT_EQ(t->get_systemFont(), "Some System Font");
    EXPECT_FALSE(t->get_embedded());
    EXPECT_EQ(t->get_font(), platform::engine_fonts::kDefaultFamily); // the embedded name is kept
    t->set_bold(true);
    t->set_italic(true);
    EXPECT_TRUE(t->get_bold());
    EXPECT_TRUE(t->get_italic());
    t->set_size(16);
    EXPECT_EQ(t->get_size(), 16);
}

TEST_F(PxTextTest, AnEmptyTextKeepsTheHeightAndShowsNothing) {
    auto t = text("A longer line\nand a second");
    const int height = t->graphic->height;
    t->set_text("");
    const auto& b = pixels(*t);
    EXPECT_EQ(b.height(), height);
    EXPECT_EQ(b.width(), 4);
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x) EXPECT_EQ(b.getPixel32(x, y), 0u);
}

TEST_F(PxTextTest, AWrappedParagraphDrawsTheLinesItReports) {
    auto t = text("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG", 4 + 11 * 4);
    const auto& b = pixels(*t);
    int bands = 0;
    bool inBand = false;
    for (int y = 0; y < b.height(); ++y) {
        bool ink = false;
        for (int x = 0; x < b.width(); ++x) ink = ink || (b.getPixel32(x, y) >> 24) != 0;
        if (ink && !inBand) ++bands;
        inBand = ink;
    }
    EXPECT_GT(t->textField->numLines(), 3);
    EXPECT_EQ(bands, t->textField->numLines());
}

TEST_F(PxTextTest, ReplacedTextBitmapsLeaveTheCacheEvenWhenPersistent) {
    PxGraphic::defaultPersist = true;
    auto t = text("A text that changes width all the time", 100);
    const size_t cached = PxG::bitmap->_cache.size();
    std::set<std::string> keys;
    for (int i = 0; i < 200; ++i) {
        t->set_fieldWidth(100 + i);
        t->draw();
        keys.insert(t->graphic->key);
        EXPECT_TRUE(t->graphic->persist);
    }
    EXPECT_EQ(PxG::bitmap->_cache.size(), cached);
    EXPECT_GT(keys.size(), 1u);
    // The text destroyed, its last bitmap goes too.
    rt::Ref<PxGraphic> last = t->graphic;
    t->destroy();
    EXPECT_EQ(PxG::bitmap->_cache.size(), cached - 1);
    EXPECT_FALSE(last->get_isLoaded());
}

TEST_F(PxTextTest, OtherGraphicsFollowTheCacheRules) {
    PxGraphic::defaultPersist = true;
    // A persistent graphic that is not the text's own stays cached...
    auto atlas = pixietest::makeAtlas({"a"}, 8, 8, "shared-atlas");
    auto t = text("x");
    t->set_frames(atlas);
    EXPECT_FALSE(t->_regen); // frames from outside are not drawn over
    t->set_text("y");
    t->_regen = false;
    t->set_frames(nullptr);
    EXPECT_TRUE(PxG::bitmap->get("shared-atlas"));

    // ...and a text bitmap another sprite also shows is kept while it is used.
    auto u = text("shared");
    auto other = rt::make<PxSprite>();
    other->set_frames(rt::Ref<PxFramesCollection>(u->graphic->get_imageFrame()));
    const std::string key = u->graphic->key;
    u->set_text("a much longer text");
    u->draw();
    ASSERT_NE(u->graphic->key, key);
    EXPECT_TRUE(PxG::bitmap->get(key));
}

TEST_F(PxTextTest, DestroyedTextsIgnoreLaterUse) {
    auto t = text("bye");
    t->destroy();
    EXPECT_FALSE(t->textField);
    t->set_text("still here");
    EXPECT_EQ(t->text, "still here");
    t->set_size(20);
    t->set_color(kRed);
    t->set_font(std::string("x"));
    t->set_fieldWidth(50);
    t->setFormat(std::string("y"), 12, kRed, std::string("center"), Style::OUTLINE, kRed);
    t->draw();
    t->updateHitbox();
    EXPECT_EQ(t->get_fieldWidth(), 0);
    EXPECT_FALSE(t->get_autoSize());
}

TEST_F(PxTextTest, HugeTextsAreCutToTheLargestBitmap) {
    auto t = text("x", 0);
    t->set_size(1024);
    t->set_text(std::string(40, 'W'));
    t->draw();
    EXPECT_LE(t->graphic->width, platform::BitmapData::maxSide());
    EXPECT_GT(t->graphic->width, 1000);
}

TEST_F(PxTextTest, ATextMadeBeforeTheGameBakesIntoACacheOfItsOwn) {
    // Scripts and the class registry can make texts before the game exists.
    auto saved = PxG::bitmap;
    PxG::bitmap = nullptr;
    auto t = text("early");
    EXPECT_TRUE(t->graphic && t->graphic->bitmap);
    EXPECT_TRUE(PxG::bitmap);
    PxG::bitmap = saved;
}

TEST_F(PxTextTest, StampedTextsShowTheirPictureFromTheAtlas) {
    auto atlas = rt::make<PxAtlas>("text-atlas");
    auto t = text("Stamp");
    t->set_color(kRed);
    t->regenGraphic();
    const rt::Ref<platform::BitmapData> own = t->graphic->bitmap->clone();
    const int w = own->width(), h = own->height();

    ASSERT_TRUE(t->stampOnAtlas(atlas.get()));
    EXPECT_EQ(t->graphic, atlas->get_graphic());
    EXPECT_FALSE(t->_regen); // the stamped picture is not drawn over
    ASSERT_TRUE(t->frame);
    const PxRect& r = *t->frame->frame;
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
    int differing = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            differing += atlas->bitmapData->getPixel32(int(r.x) + x, int(r.y) + y) != own->getPixel32(x, y);
    EXPECT_EQ(differing, 0);

    // An atlas that cannot grow enough refuses, and the text keeps its own bitmap.
    auto tiny = rt::make<PxAtlas>("tiny-atlas", false, 1, false, PxPoint::get(8, 8), PxPoint::get(8, 8));
    auto u = text("Too wide for it");
    u->regenGraphic();
    const rt::Ref<PxGraphic> before = u->graphic;
    EXPECT_FALSE(u->stampOnAtlas(tiny.get()));
    EXPECT_EQ(u->graphic, before);
    EXPECT_FALSE(u->stampOnAtlas(nullptr));
    EXPECT_TRUE(rt::callMethod(u.get(), "stampOnAtlas", std::vector<rt::Dynamic>{rt::Dynamic(atlas.get())}).asBool());
    atlas->destroy();
    tiny->destroy();
}

TEST_F(PxTextTest, ScriptsReachTextsByName) {
    const rt::ClassInfo* cls = rt::findClass("pixie.text.PxText");
    ASSERT_TRUE(cls);
    rt::Ref<rt::Object> obj = cls->create({});
    auto* t = dynamic_cast<PxText*>(obj.get());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->get_size(), 8);
    t->regenGraphic();
    EXPECT_TRUE(rt::setProperty(obj.get(), "text", rt::Dynamic("from a script")));
    EXPECT_TRUE(t->_regen);
    EXPECT_TRUE(rt::setProperty(obj.get(), "borderStyle",
                                rt::toDynamic(PxTextBorderStyle::SHADOW)));
    EXPECT_EQ(rt::toDynamic(PxTextBorderStyle::SHADOW).toString(), "PxTextBorderStyle.SHADOW");
    EXPECT_EQ(rt::getProperty(obj.get(), "alignment").toString(), "left");
    EXPECT_EQ(rt::getProperty(obj.get(), "font").toString(), platform::engine_fonts::kDefaultFamily);
    EXPECT_EQ(rt::getStatic(*cls, "VERTICAL_GUTTER").toString(), "4");
    // Scripts hold colours as signed integers (opaque green is -16711936).
    std::vector<rt::Dynamic> args{rt::Dynamic(), rt::Dynamic(16), rt::Dynamic(-16711936), rt::Dynamic("center")};
    EXPECT_EQ(rt::callMethod(obj.get(), "setFormat", args).asObject(), obj.get());
    EXPECT_EQ(t->get_size(), 16);
    EXPECT_EQ(t->color, 0xFF00FF00u);
    EXPECT_EQ(t->get_alignment(), "center");
}

} // namespace

} // namespace pxtexttest
