// Texts on screen, read back from a headless GL context: shadow and outline
// borders in both engine fonts reach the screen exactly as baked.
#include "pixie/SpriteStageTest.h"

#include "pixie/text/PxText.h"
#include "pixie/text/PxTextFormat.h"
#include "pixie/text/PxTextFormatMarkerPair.h"
#include "platform/text/EngineFonts.h"
#include "platform/text/TextField.h"

#include <set>
#include <string>
#include <vector>

namespace {

using pixietest::near;

constexpr uint32_t kBlack = 0xFF000000, kWhite = 0xFFFFFFFF, kRed = 0xFFFF0000, kBlue = 0xFF3060FF;

class PxTextRenderTest : public pixietest::SpriteStageTest {};

// Source-over of an unpremultiplied pixel on black.
uint32_t overBlack(uint32_t p) {
    // Black adds nothing, so each channel is just colour times alpha over 255, and the added 127
    // rounds to the nearest value. A channel of 255 at alpha 128 gives 128, and a clear pixel
    // gives opaque black.
    const uint32_t a = p >> 24;
    auto ch = [&](int s) { return (((p >> s) & 0xFF) * a + 127) / 255 << s; };
    return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

TEST_F(PxTextRenderTest, ShadowAndOutlineInBothFontsShowAsBaked) {
    std::vector<rt::Ref<PxSprite>> sprites;
    // Keeps the texts under their own type, since the checks need the bitmap and border colour
    // that the sprite list does not offer.
    std::vector<rt::Ref<PxText>> texts;
    struct Case {
        const char* font;
        int size;
        PxTextBorderStyle style;
        uint32_t border;
        double x, y;
    } cases[] = {
        {platform::engine_fonts::kDefaultFamily, 16, PxTextBorderStyle::SHADOW, kRed, 100, 100},
        {platform::engine_fonts::kDefaultFamily, 16, PxTextBorderStyle::OUTLINE, kBlue, 100, 160},
        {platform::engine_fonts::kDefaultFamily, 16, PxTextBorderStyle::OUTLINE_FAST, kRed, 100, 220},
        {platform::engine_fonts::kSansFamily, 24, PxTextBorderStyle::SHADOW, kRed, 500, 100},
        {platform::engine_fonts::kSansFamily, 24, PxTextBorderStyle::OUTLINE, kBlue, 500, 160},
        {platform::engine_fonts::kSansFamily, 24, PxTextBorderStyle::OUTLINE_FAST, kRed, 500, 220},
    };
    // The positions leave 60 pixels between rows and 400 between columns, so that no text is drawn
    // over another and each screen area belongs to one bitmap.
    for (const Case& s : cases) {
        auto t = rt::make<PxText>(s.x, s.y, 0, std::string("Tamblo 0.2.7!"));
        t->setFormat(std::string(s.font), s.size, kWhite, std::nullopt, s.style, s.border);
        t->set_borderSize(2);
        texts.push_back(t);
    }
    // The border here is half-transparent black and the fill is not white, so this text tests
    // blending and wrapping, not the colour counts.
    auto wrapped = rt::make<PxText>(100, 300, 300, std::string("A paragraph wraps at the field width, centred."));
    wrapped->setFormat(std::string(platform::engine_fonts::kSansFamily), 20, 0xFFFFE070, std::string("center"),
                       PxTextBorderStyle::OUTLINE, 0x80000000);
    texts.push_back(wrapped);

    for (const auto& t : texts) sprites.push_back(t);
    // Everything is drawn in one frame before any bitmap is read, so the bitmaps compared below
    // are the ones that were put on screen.
    const auto px = frame(sprites);
    save(px, "text-borders.png");

    for (const auto& t : texts) {
        SCOPED_TRACE(t->get_font() + " " + std::to_string(t->get_size()));
        const auto& b = *t->graphic->bitmap;
        int white = 0, border = 0, mismatched = 0;
        for (int y = 0; y < b.height(); ++y)
            for (int x = 0; x < b.width(); ++x) {
                // The stage behind the texts is black, so blending the baked pixel over black
                // gives what the screen should hold. Clear pixels are compared too, which catches
                // ink where there should be none.
                const uint32_t want = overBlack(b.getPixel32(x, y));
                // The texts stand at whole coordinates, so bitmap pixel (x, y) falls on exactly
                // one screen pixel.
                const uint32_t got = at(px, static_cast<int>(t->x) + x, static_cast<int>(t->y) + y);
                // Allows a difference of 2 for rounding in the blend.
                if (!near(got, want, 2)) ++mismatched;
                white += got == kWhite;
                // Screen pixels are opaque, so the border colour needs full alpha before it can
                // match.
                border += got == (t->borderColor | 0xFF000000u);
            }
        EXPECT_EQ(mismatched, 0);
        // The counts make sure that there was ink to compare, as an empty bitmap would match too.
        // The wrapped text is left out: it has no white fill, and its black border could not be
        // told from the background.
        if (t != wrapped) {
            EXPECT_GT(white, 20);
            EXPECT_GT(border, 20);
        }
        // Nothing outside the bitmap.
        EXPECT_EQ(at(px, static_cast<int>(t->x), static_cast<int>(t->y) - 1), kBlack);
        EXPECT_EQ(at(px, static_cast<int>(t->x) + b.width(), static_cast<int>(t->y) + b.height()), kBlack);
    }
}

TEST_F(PxTextRenderTest, MarkupSpansReachTheScreenInTheirColours) {
    auto t = rt::make<PxText>(200, 400, 0, std::string("x"));
    t->setFormat(std::string(platform::engine_fonts::kDefaultFamily), 16, kWhite, std::nullopt,
                 PxTextBorderStyle::SHADOW, kBlue);
    auto rules = rt::make<rt::Array>();
    rules->push(rt::Dynamic(rt::make<PxTextFormatMarkerPair>(
        rt::make<PxTextFormat>(kRed, std::nullopt, std::nullopt, 0xFF00FF00), "*")));
    // The markers are taken out, leaving "HH HH HH", so the marked word is characters 3 and 4 and
    // the spaces are 2 and 5.
    t->applyMarkup("HH *HH* HH", rules);
    const auto px = frame({t});
    save(px, "text-markup.png");

    // Per character on screen: the marked word red over a green shadow, the
    // rest white over blue.
    for (int i = 0; i < t->textField->length(); ++i) {
        if (i == 2 || i == 5) continue; // spaces
        SCOPED_TRACE(i);
        const auto box = *t->textField->getCharBoundaries(i);
        std::set<uint32_t> colours;
        // The field draws one pixel up and left of the bitmap's origin, hence the - 1. The rows
        // run on below the box to take in the shadow, while the columns end at its edge to keep
        // out the next character.
        for (int y = int(box.y) - 1; y < int(box.y + box.height) + 1; ++y)
            for (int x = int(box.x) - 1; x < int(box.x + box.width) - 1; ++x) {
                const uint32_t p = at(px, int(t->x) + x, int(t->y) + y);
                if (p != kBlack) colours.insert(p);
            }
        const bool marked = i == 3 || i == 4;
        // The sets must be equal, so one pixel of a neighbour's colour or of a blended shade fails
        // the check, and so does a missing shadow.
        EXPECT_EQ(colours, marked ? (std::set<uint32_t>{kRed, 0xFF00FF00}) : (std::set<uint32_t>{kWhite, kBlue}));
    }
}

} // namespace
