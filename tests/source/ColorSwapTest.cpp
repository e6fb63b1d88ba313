// The colour shift on Mesa's software GL: sprites drawn through their
// ColorSwap's shader by a camera with a transparent background, read back
// as stored (premultiplied 0xAARRGGBB).
#include "source/ColorSwap.h"

#include "pixie/CameraFixture.h"
#include "pixie/PixieGLTest.h"
#include "pixie/PxSprite.h"
#include "platform/bitmap/BitmapData.h"

#include <cmath>
#include <functional>
#include <vector>

namespace colorswaptest {

namespace {

constexpr int kW = 16, kH = 4;

int channel(uint32_t c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

rt::Ref<platform::BitmapData> picture(const std::function<uint32_t(int, int)>& paint) {
    auto b = rt::make<platform::BitmapData>(kW, kH, true, 0);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) b->setPixel32(x, y, paint(x, y));
    return b;
}

rt::Ref<platform::BitmapData> solid(uint32_t argb) {
    return picture([&](int, int) { return argb; });
}

class ColorSwapTest : public pixietest::StageGLTest<pixietest::CameraWorld> {
protected:
    void SetUp() override {
        StageGLTest::SetUp();
        if (IsSkipped()) return;
        camera_ = rt::make<PxCamera>(0, 0, 64, 16);
        PxG::cameras->reset(camera_);
        camera_->bgColor = 0;
        stage->addChild(camera_->flashSprite);
    }

    rt::Ref<PxSprite> sprite(const rt::Ref<platform::BitmapData>& pic, const rt::Ref<ColorSwap>& swap,
                             double x = 0) {
        auto s = rt::make<PxSprite>(x, 0);
        s->loadGraphic(rt::Dynamic(pic));
        s->shader = swap->shader;
        return s;
    }

    std::vector<uint32_t> draw(const std::vector<rt::Ref<PxSprite>>& sprites) {
        camera_->update(0);
        PxDrawBaseItem::drawCalls = 0;
        PxG::cameras->lock();
        for (auto& s : sprites) s->draw();
        PxG::cameras->render();
        PxG::cameras->unlock();
        return toArgb(renderer()->renderToPixels(*stage, 64, 16));
    }
    uint32_t shifted(uint32_t argb, double hue, double sat, double brt, int x = 0) {
        auto swap = rt::make<ColorSwap>();
        swap->set_hue(hue);
        swap->set_saturation(sat);
        swap->set_brightness(brt);
        return draw({sprite(solid(argb), swap)})[static_cast<size_t>(x)];
    }

    rt::Ref<PxCamera> camera_;
};

TEST_F(ColorSwapTest, SettersWriteTheUniform) {
    ColorSwap swap;
    ASSERT_TRUE(swap.shader->uTime && swap.shader->awesomeOutline);
    EXPECT_EQ(swap.shader->uTime->value, (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(swap.shader->awesomeOutline->value, std::vector<bool>{false});
    // A script may have shortened the array: it grows back.
    swap.shader->uTime->value = std::vector<double>{};
    ASSERT_TRUE(rt::setProperty(&swap, "brightness", rt::Dynamic(0.5)));
    EXPECT_EQ(swap.shader->uTime->value, (std::vector<double>{0, 0, 0.5}));
    swap.set_hue(0.25);
    swap.set_saturation(-1);
    EXPECT_EQ(swap.shader->uTime->value, (std::vector<double>{0.25, -1, 0.5}));
    EXPECT_DOUBLE_EQ(swap.hue, 0.25);
}

// A setter that writes the number already there leaves the parameter's
// write count, which every shader's batching answer rests on; any other
// write moves it, a -0 over a 0 and an array that had to grow included.
TEST_F(ColorSwapTest, OnlyAChangedNumberCountsAsAWrite) {
    struct Case {
        const char* what;
        std::function<void(ColorSwap&)> write;
        bool counted;
        std::vector<double> after;
    };
    const Case cases[] = {
        {"the hue it has", [](ColorSwap& s) { s.set_hue(0); }, false, {0, 0, 0}},
        {"all three as they are", [](ColorSwap& s) { applyLaneColor(s, -1); }, false, {0, 0, 0}},
        {"a new hue", [](ColorSwap& s) { s.set_hue(0.25); }, true, {0.25, 0, 0}},
        {"minus zero over zero", [](ColorSwap& s) { s.set_brightness(-0.0); }, true, {0, 0, -0.0}},
        {"a shortened array grown back",
         [](ColorSwap& s) {
             s.shader->uTime->value = std::vector<double>{0};
             s.set_saturation(0);
         },
         true, {0, 0}},
        {"a cleared array made again",
         [](ColorSwap& s) {
             s.shader->uTime->value.reset();
             s.set_hue(0);
         },
         true, {0}},
    };
    for (const Case& c : cases) {
        ColorSwap swap;
        const uint64_t version = swap.shader->uTime->version();
        const uint64_t touches = platform::ShaderParameterBase::touches();
        c.write(swap);
        EXPECT_EQ(swap.shader->uTime->version() != version, c.counted) << c.what;
        EXPECT_EQ(platform::ShaderParameterBase::touches() != touches, c.counted) << c.what;
        ASSERT_TRUE(swap.shader->uTime->value) << c.what;
        EXPECT_EQ(*swap.shader->uTime->value, c.after) << c.what;
        if (c.after.size() == 3) {
            EXPECT_EQ(std::signbit(swap.shader->uTime->value->at(2)), std::signbit(c.after[2])) << c.what;
        }
    }
}

TEST_F(ColorSwapTest, ShiftsHueSaturationAndBrightness) {
    struct Case {
        const char* what;
        uint32_t in;
        double hue, sat, brt;
        uint32_t out; // premultiplied
    };
    const Case cases[] = {
        {"hue half a turn: red to cyan", 0xFFFF0000, 0.5, 0, 0, 0xFF00FFFF},
        {"a whole turn keeps red", 0xFFFF0000, 1, 0, 0, 0xFFFF0000},
        {"no saturation greys", 0xFFC86432, 0, -1, 0, 0xFFC8C8C8},
        {"full saturation turns grey red", 0xFF808080, 0, 1, 0, 0xFF800000},
        {"brightness -1 is black, alpha kept", 0x80C86432, 0, 0, -1, 0x80000000},
        {"no shift changes nothing", 0xFF3C78B4, 0, 0, 0, 0xFF3C78B4},
        {"transparent stays transparent", 0x00000000, 0.3, 1, 1, 0x00000000},
    };
    for (const Case& c : cases) {
        const uint32_t got = shifted(c.in, c.hue, c.sat, c.brt);
        for (int shift : {24, 16, 8, 0})
            EXPECT_NEAR(channel(got, shift), channel(c.out, shift), 2) << c.what << std::hex << " got " << got;
    }
}

TEST_F(ColorSwapTest, OutlineLightsTexelsThreeAwayFromTheShape) {
    auto swap = rt::make<ColorSwap>();
    swap->shader->awesomeOutline->value = std::vector<bool>{true};
    auto px = draw({sprite(picture([](int x, int) { return x < 8 ? 0xFFFF0000u : 0u; }), swap)});
    EXPECT_EQ(px[7], 0xFFFF0000u);
    EXPECT_EQ(px[10], 0xFFFFFFFFu) << "three texels right of the shape";
    EXPECT_EQ(px[12], 0u);
}

// Sprites whose shifts hold the same values share one batch; a different
// value, or a program a script replaced, starts a new one.
TEST_F(ColorSwapTest, EqualShiftsShareDrawCalls) {
    auto pic = solid(0xFFFF0000);
    std::vector<rt::Ref<ColorSwap>> swaps;
    std::vector<rt::Ref<PxSprite>> sprites;
    for (int i = 0; i < 6; ++i) {
        swaps.push_back(rt::make<ColorSwap>());
        sprites.push_back(sprite(pic, swaps.back(), i * 8));
    }
    // One record of the program texts for all of them, values apart.
    EXPECT_EQ(swaps[0]->shader->programTexts(), swaps[5]->shader->programTexts());
    EXPECT_NE(swaps[0]->shader->uTime, swaps[5]->shader->uTime);
    auto px = draw(sprites);
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 1);
    EXPECT_EQ(renderer()->drawCalls(), 1);

    swaps[3]->set_hue(0.5);
    px = draw(sprites);
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 3);
    EXPECT_EQ(px[3 * 8], 0xFF00FFFFu) << "each batch keeps its own values";
    EXPECT_EQ(px[4 * 8], 0xFFFF0000u);

    swaps[3]->set_hue(0);
    swaps[4]->shader->set_glFragmentSource(swaps[4]->shader->get_glFragmentSource());
    draw(sprites);
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 3);
}

// What a shift remembers of its values for batching follows every way they
// change: a write by name (as scripts make), another parameter object put
// in, an in-place write through the swap; values that equal nothing (NaN)
// batch alone.
TEST_F(ColorSwapTest, BatchesFollowValuesHoweverTheyChange) {
    auto pic = solid(0xFFFF0000);
    std::vector<rt::Ref<ColorSwap>> swaps;
    std::vector<rt::Ref<PxSprite>> sprites;
    for (int i = 0; i < 4; ++i) {
        swaps.push_back(rt::make<ColorSwap>());
        sprites.push_back(sprite(pic, swaps.back(), i * 8));
    }
    draw(sprites);
    ASSERT_EQ(PxDrawBaseItem::drawCalls, 1);

    auto half = rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{rt::Dynamic(0.5), rt::Dynamic(0), rt::Dynamic(0)});
    ASSERT_TRUE(rt::setProperty(rt::Dynamic(swaps[1]->shader->uTime), "value", rt::Dynamic(half)));
    auto px = draw(sprites);
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 3);
    EXPECT_EQ(px[1 * 8], 0xFF00FFFFu);
    ASSERT_TRUE(rt::setProperty(rt::Dynamic(swaps[1]->shader->uTime), "value", rt::Dynamic()));
    ASSERT_TRUE(rt::setProperty(rt::Dynamic(swaps[1]->shader->uTime), "value",
                                rt::Dynamic(rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{
                                    rt::Dynamic(0), rt::Dynamic(0), rt::Dynamic(0)}))));
    draw(sprites);
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 1) << "equal values again, one batch again";

    // Another parameter object put in, then written in place through the
    // swap that made it.
    auto other = rt::make<ColorSwap>();
    swaps[2]->shader->uTime = other->shader->uTime;
    draw(sprites);
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 1);
    other->set_hue(0.5);
    draw(sprites);
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 3);

    for (auto& swap : swaps) swap->set_hue(std::nan(""));
    draw(sprites);
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 4);
}

// Deferred swaps of equal values lend their sprites one stock shader, which
// draws their pixels and batches with a made shader of those values as the
// swaps' own would; a swap past deferral, or holding NaN, lends none, and
// the lent shader keeps its values whatever the swaps do later.
TEST_F(ColorSwapTest, DeferredSwapsOfEqualValuesLendOneShader) {
    auto pic = solid(0xFFFF0000);
    auto deferred = [](double hue) {
        auto swap = rt::make<ColorSwap>(ColorSwap::Deferred{});
        swap->set_hue(hue);
        return swap;
    };
    auto lent = [&](const rt::Ref<ColorSwap>& swap, double x) {
        auto s = rt::make<PxSprite>(x, 0);
        s->loadGraphic(rt::Dynamic(pic));
        s->shader = swap->sharedShader();
        return s;
    };
    std::vector<rt::Ref<ColorSwap>> swaps = {deferred(0.5), deferred(0.5), deferred(0.5), deferred(0)};
    ASSERT_TRUE(swaps[0]->sharedShader());
    EXPECT_EQ(swaps[0]->sharedShader(), swaps[1]->sharedShader());
    EXPECT_NE(swaps[0]->sharedShader(), swaps[3]->sharedShader());
    EXPECT_FALSE(swaps[0]->shader) << "lending makes no shader of the swap's own";

    auto made = rt::make<ColorSwap>();
    made->set_hue(0.5);
    const std::vector<rt::Ref<PxSprite>> sprites = {lent(swaps[0], 0), lent(swaps[1], 8), sprite(pic, made, 16),
                                                    lent(swaps[2], 24), lent(swaps[3], 32)};
    auto px = draw(sprites);
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 2);
    EXPECT_EQ(renderer()->drawCalls(), 2);
    EXPECT_EQ(px[0], 0xFF00FFFFu);
    EXPECT_EQ(px[24], 0xFF00FFFFu);
    EXPECT_EQ(px[32], 0xFFFF0000u);

    // Minus zero lends a shader of its own, which still batches with zero's.
    draw({lent(deferred(0), 0), lent(deferred(-0.0), 8)});
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 1);

    EXPECT_EQ(deferred(std::nan(""))->sharedShader(), nullptr);
    PxGraphicsShader* shared = swaps[0]->sharedShader();
    ASSERT_TRUE(swaps[0]->shaderNow());
    EXPECT_NE(swaps[0]->shaderNow().get(), shared);
    EXPECT_EQ(swaps[0]->sharedShader(), nullptr) << "past deferral";
    swaps[0]->set_hue(0.25);
    swaps[1]->set_hue(0.25);
    EXPECT_EQ(*static_cast<ColorSwapShader*>(shared)->uTime->value, (std::vector<double>{0.5, 0, 0}));
    EXPECT_NE(swaps[1]->sharedShader(), shared) << "new values, another shader";
}

} // namespace

} // namespace colorswaptest
