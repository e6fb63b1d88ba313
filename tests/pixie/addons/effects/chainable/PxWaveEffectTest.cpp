#include "pixie/addons/effects/chainable/PxEffectSprite.h"
#include "pixie/addons/effects/chainable/PxWaveEffect.h"

#include "pixie/SpriteFixture.h"
#include "platform/bitmap/BitmapData.h"
#include "runtime/Enum.h"
#include "runtime/Error.h"
#include "runtime/Reflect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace pxwaveeffecttest {

namespace {

using Mode = PxWaveMode;
using Dir = PxWaveDirection;
using BitmapRef = rt::Ref<platform::BitmapData>;

constexpr uint32_t kMark = 0xFFFF0000;

// w × h, transparent but for an opaque first column (first row when
// vertical), so each line's shift reads as where its mark landed.
BitmapRef marked(int w, int h, bool vertical = false) {
    auto b = rt::make<platform::BitmapData>(w, h, true, 0);
    if (vertical) b->fillRect(platform::Rectangle(0, 0, w, 1), kMark);
    else b->fillRect(platform::Rectangle(0, 0, 1, h), kMark);
    return b;
}

// Where the mark of row (or column) p sits in the output; -1 when absent.
int markAt(const platform::BitmapData& out, int p, bool vertical = false) {
    const int n = vertical ? out.height() : out.width();
    for (int i = 0; i < n; ++i)
        if ((vertical ? out.getPixel32(p, i) : out.getPixel32(i, p)) == kMark) return i;
    return -1;
}

TEST(PxWaveEffectTest, HorizontalWaveWidensByTwiceTheStrengthAndShiftsRowsAlongTheSine) {
    PxWaveEffect wave;
    auto out = wave.apply(marked(100, 50));
    ASSERT_EQ(out->width(), 120);
    ASSERT_EQ(out->height(), 50);
    EXPECT_EQ(wave.offset->x(), -10);
    EXPECT_EQ(wave.offset->y(), 0);
    // Row p lands at 10 + 10 sin(p / 5), cut to a whole pixel.
    const std::vector<std::pair<int, int>> rows = {{0, 10}, {4, 17}, {8, 19}, {16, 9}, {24, 0}};
    for (auto [p, x] : rows) EXPECT_EQ(markAt(*out, p), x) << "row " << p;
    EXPECT_NEAR(wave.calculateOffset(8), std::sin(1.6), 0.0011);
    for (double p = -40; p < 40; p += 0.7) EXPECT_NEAR(wave.calculateOffset(p), std::sin(p / 5), 0.0011) << p;
}

TEST(PxWaveEffectTest, StartAndEndLimitTheWaveToOneSideOfTheCentre) {
    struct Case {
        Mode mode;
        std::vector<std::pair<int, int>> rows; // row, mark position
    };
    // START: strength (1 - p / 25) S up to row 25, the rest undisturbed.
    // END: undisturbed up to row 24, then (1 - (1 - p / 50) / 0.5) S.
    const std::vector<Case> cases = {
        {Mode::START, {{8, 16}, {20, 8}, {25, 10}, {26, 10}, {40, 10}, {49, 10}}},
        {Mode::END, {{0, 10}, {8, 10}, {24, 10}, {25, 10}, {40, 15}, {49, 6}}},
    };
    for (const Case& c : cases) {
        PxWaveEffect wave(c.mode);
        auto out = wave.apply(marked(100, 50));
        for (auto [p, x] : c.rows) EXPECT_EQ(markAt(*out, p), x) << int(c.mode) << " row " << p;
    }
}

TEST(PxWaveEffectTest, VerticalWaveShiftsColumnsAndInterlaceShiftsOddLinesByHalfAWave) {
    PxWaveEffect vertical(Mode::ALL, 10, 0.5, 3, 5, Dir::VERTICAL);
    auto out = vertical.apply(marked(100, 50, true));
    EXPECT_EQ(out->width(), 100);
    EXPECT_EQ(out->height(), 70);
    EXPECT_EQ(vertical.offset->x(), 0);
    EXPECT_EQ(vertical.offset->y(), -10);
    EXPECT_EQ(markAt(*out, 8, true), 19);

    struct Case {
        double interlace;
        int row1;
    };
    // Row 1: 10 + 10 sin(0.2) = 11.98; half a wave later 8.01.
    for (Case c : {Case{0, 11}, Case{1, 11}, Case{0.5, 8}}) {
        PxWaveEffect wave(Mode::ALL, 10, 0.5, 3, 5, Dir::HORIZONTAL, c.interlace);
        auto shifted = wave.apply(marked(100, 50));
        EXPECT_EQ(markAt(*shifted, 1), c.row1) << c.interlace;
        EXPECT_EQ(markAt(*shifted, 2), 13) << "even rows never move";
    }
}

TEST(PxWaveEffectTest, InterlaceIsClampedAndTimeAdvancesBySpeed) {
    PxWaveEffect wave(Mode::ALL, 10, 0.5, 2, 5, Dir::HORIZONTAL, 3);
    EXPECT_EQ(wave.interlaceOffset, 1);
    EXPECT_EQ(wave.set_interlaceOffset(-2), 0);
    rt::setProperty(&wave, "interlaceOffset", rt::Dynamic(7.5));
    EXPECT_EQ(wave.interlaceOffset, 1);
    wave.update(0.25);
    EXPECT_EQ(wave._time, 0.5);
}

TEST(PxWaveEffectTest, ApplyDisposesItsInputAndTheWorkBitmapOnlyGrows) {
    PxWaveEffect wave;
    BitmapRef input = marked(100, 50);
    BitmapRef out = wave.apply(input);
    EXPECT_TRUE(input->disposed());
    EXPECT_NE(out.get(), wave._pixels.get()) << "a copy: the next apply must not change it";
    platform::BitmapData* work = wave._pixels.get();
    BitmapRef small = wave.apply(marked(20, 10));
    EXPECT_EQ(wave._pixels.get(), work);
    EXPECT_EQ(small->width(), 120) << "the kept work bitmap, whole";
    EXPECT_EQ(small->height(), 50);
    EXPECT_EQ(markAt(*small, 0), 10);
    EXPECT_EQ(markAt(*small, 20), -1) << "cleared between uses";
    EXPECT_FALSE(out->disposed());
    EXPECT_EQ(wave.apply(nullptr), nullptr);

    // The work bitmap handed back in (a script can reach it) is waved again
    // before it goes, not read after.
    BitmapRef again = wave.apply(wave._pixels);
    EXPECT_EQ(again->width(), 140);
    EXPECT_EQ(markAt(*again, 0), 20) << "the mark moved by the strength twice";
}

TEST(PxWaveEffectTest, AStrengthNoBitmapCanHoldIsRefused) {
    // Twice the strength is past the 32-bit range: it must not wrap round
    // to a small or negative size.
    PxWaveEffect wave(Mode::ALL, 2000000000);
    EXPECT_THROW(wave.apply(marked(4, 4)), rt::Error);
    EXPECT_EQ(wave.offset->x(), -2000000000.0);
    rt::setProperty(&wave, "strength", rt::Dynamic(2));
    auto out = wave.apply(marked(4, 4));
    EXPECT_EQ(out->width(), 8);
    EXPECT_EQ(markAt(*out, 0), 2);
}

TEST(PxWaveEffectTest, EnumerationsResolveByName) {
    const rt::EnumInfo* mode = rt::findEnum("pixie.addons.effects.chainable.PxWaveMode");
    const rt::EnumInfo* direction = rt::findEnum("pixie.addons.effects.chainable.PxWaveDirection");
    ASSERT_NE(mode, nullptr);
    ASSERT_NE(direction, nullptr);
    EXPECT_EQ(mode->indexOf("END"), 2);
    EXPECT_EQ(direction->indexOf("VERTICAL"), 1);
    const rt::ClassInfo* cls = rt::findClass("pixie.addons.effects.chainable.PxWaveEffect");
    ASSERT_NE(cls, nullptr);
    rt::Dynamic args[] = {rt::Dynamic(mode->createByName("START")), rt::Dynamic(4)};
    rt::Ref<rt::Object> made = cls->create(args);
    auto* wave = dynamic_cast<PxWaveEffect*>(made.get());
    ASSERT_NE(wave, nullptr);
    EXPECT_EQ(wave->mode, Mode::START);
    EXPECT_EQ(wave->strength, 4);
    EXPECT_EQ(wave->direction, Dir::HORIZONTAL);
    EXPECT_TRUE(cls->isSubclassOf(IPxEffect::staticClass()));
}

class PxEffectSpriteTest : public pixietest::SpriteFixture {
protected:
    // An 8 × 8 target of one colour.
    static rt::Ref<PxSprite> target() {
        auto t = rt::make<PxSprite>();
        t->makeGraphic(8, 8, kMark, true);
        return t;
    }
};

TEST_F(PxEffectSpriteTest, ShowsTheTargetsFrameThroughItsEffectsShiftedByTheirOffsets) {
    auto wave = rt::make<PxWaveEffect>(Mode::ALL, 2);
    auto vertical = rt::make<PxWaveEffect>(Mode::ALL, 3, 0.5, 3, 5, Dir::VERTICAL);
    auto sprite = rt::make<PxEffectSprite>(target(), rt::make<rt::Array>(rt::Array{rt::Dynamic(wave), rt::Dynamic(vertical)}));
    sprite->setPosition(100, 50);
    sprite->draw();
    BitmapRef shown = sprite->get_pixels();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->width(), 12);
    EXPECT_EQ(shown->height(), 14);
    EXPECT_EQ(sprite->_effectOffset->x(), -2);
    EXPECT_EQ(sprite->_effectOffset->y(), -3);
    EXPECT_EQ(sprite->_flashRect.width, 12);
    auto p = sprite->getScreenPosition();
    EXPECT_EQ(p->x(), 98);
    EXPECT_EQ(p->y(), 47);

    // Steady sizes: the same bitmaps again.
    sprite->draw();
    EXPECT_EQ(sprite->get_pixels(), shown);

    // Pixels loaded from elsewhere are never drawn into: they may be shared.
    auto shared = rt::make<PxSprite>();
    shared->makeGraphic(12, 14, 0xFF00FF00, false, "shared");
    sprite->loadGraphic(rt::Dynamic(std::string("shared")));
    sprite->draw();
    EXPECT_EQ(shared->get_pixels()->getPixel32(0, 0), 0xFF00FF00u);
    EXPECT_NE(sprite->get_pixels(), shared->get_pixels());

    // An inactive effect is passed over; with effects off the frame shows as is.
    vertical->active = false;
    sprite->draw();
    EXPECT_EQ(sprite->get_pixels()->height(), 8);
    EXPECT_EQ(sprite->_effectOffset->y(), 0);
    sprite->effectsEnabled = false;
    sprite->draw();
    EXPECT_EQ(sprite->get_pixels()->width(), 8);
    EXPECT_EQ(sprite->get_pixels()->getPixel32(0, 0), kMark);
    EXPECT_EQ(sprite->_effectOffset->x(), 0);
}

TEST_F(PxEffectSpriteTest, TheSameEffectTwiceInTheChainActsTwice) {
    // The second pass reads the effect's own output while it regrows its
    // work bitmap for the wider input.
    auto wave = rt::make<PxWaveEffect>(Mode::ALL, 2);
    auto sprite = rt::make<PxEffectSprite>(target(), rt::make<rt::Array>(rt::Array{rt::Dynamic(wave), rt::Dynamic(wave)}));
    for (int frame = 0; frame < 2; ++frame) {
        sprite->draw();
        BitmapRef shown = sprite->get_pixels();
        ASSERT_NE(shown, nullptr);
        // The work bitmap only grows and is handed on whole, so the picture
        // may be wider than 16 after the first frame; its content is not.
        if (frame == 0) { EXPECT_EQ(shown->width(), 16); }
        EXPECT_EQ(sprite->_effectOffset->x(), -4);
        // Row 0 is shifted by the strength on each pass: 8 columns at 4..11.
        for (int x = 0; x < shown->width(); ++x)
            EXPECT_EQ(shown->getPixel32(x, 0), x >= 4 && x < 12 ? kMark : 0u) << frame << " column " << x;
    }
}

TEST_F(PxEffectSpriteTest, UpdateRunsActiveEffectsAndTheTargetsAnimation) {
    auto t = pixietest::spriteWithFrames(3);
    t->animation->add("run", pixietest::ints({0, 1, 2}), 10, true);
    t->animation->play("run");
    auto wave = rt::make<PxWaveEffect>();
    auto idle = rt::make<PxWaveEffect>();
    idle->active = false;
    auto sprite = rt::make<PxEffectSprite>(t, rt::make<rt::Array>(rt::Array{rt::Dynamic(wave), rt::Dynamic(idle)}));
    sprite->update(0.15);
    EXPECT_EQ(t->animation->frameIndex, 1);
    EXPECT_NEAR(wave->_time, 0.45, 1e-12);
    EXPECT_EQ(idle->_time, 0);
    sprite->updateTargetAnimation = false;
    sprite->effectsEnabled = false;
    sprite->update(0.15);
    EXPECT_EQ(t->animation->frameIndex, 1);
    EXPECT_NEAR(wave->_time, 0.45, 1e-12);

    sprite->destroy();
    EXPECT_EQ(wave->offset, nullptr) << "effects are destroyed with the sprite";
    EXPECT_EQ(sprite->effects, nullptr);
    EXPECT_EQ(sprite->target, nullptr);
}

} // namespace

} // namespace pxwaveeffecttest
