// The sprite object without a window: loading graphics and frames, use
// counts, hitbox geometry, flips and facing, colour, clip rectangles, screen
// bounds and culling, the exact draw transform, pixel queries, stamping.
#include "pixie/SpriteFixture.h"

#include "pixie/addons/effects/chainable/PxEffectSprite.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/graphics/tile/PxDrawQuadsItem.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "pixie/system/PxBGSprite.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxBar.h"
#include "runtime/Error.h"
#include "runtime/Num.h"

#include <bit>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

namespace {

using pixietest::frameColor;
using pixietest::ints;
using pixietest::makeAtlas;
using pixietest::spriteWithFrames;

class SpriteTest : public pixietest::SpriteFixture {
protected:
    static rt::Ref<platform::BitmapData> bitmap(int w, int h, uint32_t color = 0xFF336699) {
        return rt::make<platform::BitmapData>(w, h, true, color);
    }
    static rt::Ref<PxGraphic> cached(int w, int h, const std::string& key) {
        return PxG::bitmap->add(rt::Dynamic(bitmap(w, h)), false, key);
    }
};

TEST_F(SpriteTest, LoadingAWholeImageSizesTheHitboxAndCentresTheOrigin) {
    auto s = rt::make<PxSprite>(10, 20, rt::Dynamic(bitmap(300, 100)));
    EXPECT_EQ(s->numFrames, 1);
    EXPECT_EQ(s->frameWidth, 300);
    EXPECT_EQ(s->frameHeight, 100);
    EXPECT_EQ(s->width, 300);
    EXPECT_EQ(s->height, 100);
    EXPECT_EQ(s->origin->x(), 150);
    EXPECT_EQ(s->origin->y(), 50);
    EXPECT_EQ(s->scale->x(), 1);
    EXPECT_EQ(s->offset->x(), 0);
    EXPECT_EQ(s->animation->frameIndex, 0);
    EXPECT_EQ(s->graphic->get_useCount(), 1);

    // A missing asset leaves the sprite as it was.
    s->loadGraphic(rt::Dynamic("images/not-there.png"));
    EXPECT_EQ(s->frameWidth, 300);

    s->makeGraphic(40, 30, 0xFFFF0000);
    EXPECT_EQ(s->graphic->key, "40x30:-65536");
    EXPECT_EQ(s->width, 40);
    EXPECT_EQ(s->graphic->bitmap->getPixel32(5, 5), 0xFFFF0000u);
}

TEST_F(SpriteTest, AnimatedImagesAreCutIntoFrames) {
    struct Case {
        int imageW, imageH, frameW, frameH;
        int numFrames, wantW, wantH;
    };
    const Case cases[] = {
        {300, 100, 0, 0, 3, 100, 100},  // square frames as tall as the strip
        {64, 20, 32, 0, 2, 32, 20},     // height held to the image
        {64, 64, 32, 0, 4, 32, 32},     // square frames of the given width
        {60, 40, 20, 10, 12, 20, 10},   // row by row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.imageW) + " x " + std::to_string(c.imageH));
        auto s = rt::make<PxSprite>();
        s->loadGraphic(rt::Dynamic(bitmap(c.imageW, c.imageH)), true, c.frameW, c.frameH);
        EXPECT_EQ(s->numFrames, c.numFrames);
        EXPECT_EQ(s->frameWidth, c.wantW);
        EXPECT_EQ(s->frameHeight, c.wantH);
        EXPECT_EQ(s->width, c.wantW);
    }
    auto strip = rt::make<PxSprite>();
    strip->loadGraphic(rt::Dynamic(bitmap(300, 100)), true);
    strip->animation->add("run", ints({0, 1, 2}), 4);
    strip->animation->play("run");
    strip->update(0.25);
    strip->update(0.25);
    EXPECT_EQ(strip->_frame->frame->x, 100);
}

TEST_F(SpriteTest, SetGraphicSizeChangesScaleAndUpdateHitboxFollows) {
    auto s = rt::make<PxSprite>();
    s->makeGraphic(100, 50);
    struct Case {
        int w, h;
        double sx, sy;
    };
    for (const Case& c : {Case{200, 0, 2, 2}, Case{0, 25, 0.5, 0.5}, Case{50, 100, 0.5, 2}, Case{0, 0, 0.5, 2}}) {
        s->setGraphicSize(c.w, c.h);
        EXPECT_EQ(s->scale->x(), c.sx) << c.w << " x " << c.h;
        EXPECT_EQ(s->scale->y(), c.sy) << c.w << " x " << c.h;
        EXPECT_EQ(s->width, 100) << "the hitbox waits for updateHitbox";
    }
    s->setGraphicSize(200);
    s->updateHitbox();
    EXPECT_EQ(s->width, 200);
    EXPECT_EQ(s->height, 100);
    EXPECT_EQ(s->offset->x(), -50);
    EXPECT_EQ(s->offset->y(), -25);
    EXPECT_EQ(s->origin->x(), 50);
    EXPECT_EQ(s->origin->y(), 25);
    s->scale->set(-1, 1);
    s->updateHitbox();
    EXPECT_EQ(s->width, 100) << "a mirroring scale sizes like its magnitude";
}

TEST_F(SpriteTest, TheGraphicSetterKeepsUseCounts) {
    auto a = cached(4, 4, "a"), b = cached(4, 4, "b");
    auto s = rt::make<PxSprite>();
    s->set_graphic(a);
    s->set_graphic(a);
    EXPECT_EQ(a->get_useCount(), 1) << "the same graphic again changes nothing";
    auto t = rt::make<PxSprite>();
    t->loadGraphic(rt::Dynamic(a));
    EXPECT_EQ(a->get_useCount(), 2);
    s->loadGraphic(rt::Dynamic(b));
    EXPECT_EQ(a->get_useCount(), 1);
    EXPECT_EQ(b->get_useCount(), 1);

    t->set_frames(nullptr);
    EXPECT_EQ(a->get_useCount(), 0);
    EXPECT_FALSE(t->graphic);
    EXPECT_FALSE(t->frames);
    EXPECT_FALSE(t->frame);
    EXPECT_EQ(PxG::bitmap->get("a"), nullptr) << "its last use gone, the graphic left the cache";

    s->destroy();
    EXPECT_EQ(b->get_useCount(), 0);
    EXPECT_FALSE(b->get_isLoaded());
}

TEST_F(SpriteTest, SetFramesCanKeepTheAnimationsAcrossASwap) {
    auto s = rt::make<PxSprite>();
    s->set_frames(makeAtlas({"a0", "a1", "a2", "a3", "a4"}, 8, 8, "first"));
    s->animation->add("idle", ints({0, 1, 2, 3, 4}), 4);
    s->animation->play("idle", false, false, 3);
    s->setFrames(makeAtlas({"b0", "b1", "b2", "b3", "b4"}, 16, 16, "second"));
    EXPECT_EQ(s->animation->get_name(), "idle");
    EXPECT_EQ(s->animation->get_curAnim()->curFrame, 3);
    EXPECT_EQ(s->frame->name, "b3");
    EXPECT_EQ(s->frameWidth, 16);

    s->setFrames(makeAtlas({"c0"}, 8, 8, "third"), false);
    EXPECT_FALSE(s->animation->exists("idle"));
    EXPECT_EQ(s->animation->get_curAnim(), nullptr);
}

TEST_F(SpriteTest, FacingAppliesRegisteredFlipsAndDrawnFlipsCombine) {
    auto s = pixietest::spriteWithFrames(2);
    s->setFacingFlip(PxDirectionFlags::LEFT, true, false);
    s->set_facing(PxDirectionFlags::UP);
    EXPECT_EQ(s->facing, PxDirectionFlags::UP);
    EXPECT_FALSE(s->flipX);
    s->set_facing(PxDirectionFlags::LEFT);
    EXPECT_TRUE(s->flipX);
    EXPECT_EQ(s->_facingHorizontalMult, -1);
    EXPECT_TRUE(s->checkFlipX());

    // A frame the atlas stores mirrored is drawn upright when flipped, and
    // a current clip's own flip turns it once more.
    s->frame->flipX = true;
    s->resetFrame();
    EXPECT_FALSE(s->checkFlipX());
    s->animation->add("m", ints({0}), 30, true, true);
    s->animation->play("m");
    EXPECT_TRUE(s->checkFlipX());
    EXPECT_FALSE(s->checkFlipY());
}

TEST_F(SpriteTest, ColourAndAlphaDecideTheColourTransform) {
    auto s = rt::make<PxSprite>();
    EXPECT_EQ(s->set_alpha(1.5), 1);
    EXPECT_EQ(s->set_alpha(-1), 0);
    EXPECT_TRUE(s->useColorTransform);
    s->set_alpha(1);
    EXPECT_FALSE(s->useColorTransform);
    s->set_color(0xFFFFFFFF);
    EXPECT_TRUE(s->useColorTransform) << "white with an alpha byte counts as a tint";
    s->set_color(0x00FF8000);
    EXPECT_DOUBLE_EQ(s->colorTransform.greenMultiplier, 128 / 255.0);
    EXPECT_EQ(s->colorTransform.blueMultiplier, 0);

    s->setColorTransform(2, 1, 1);
    EXPECT_EQ(s->color, 0x00FFFFFFu);
    EXPECT_EQ(s->colorTransform.redMultiplier, 2);
    EXPECT_FALSE(s->useColorTransform);
    s->setColorTransform(1, 1, 1, 1, 10);
    EXPECT_TRUE(s->useColorTransform) << "a colour offset needs the transform";
    s->setColorTransform(std::nan(""), 0.5, -1);
    EXPECT_EQ(s->color, 0x00008000u) << "NaN and negative multipliers give 0, halves round up";

    // By name the setters run: a script's alpha is clamped too.
    rt::setProperty(s.get(), "alpha", rt::Dynamic(3.0));
    EXPECT_EQ(s->alpha, 1);
}

TEST_F(SpriteTest, ClipRectanglesAreRoundedInPlaceAndCanHideTheFrame) {
    auto s = rt::make<PxSprite>();
    s->makeGraphic(20, 20);
    auto clip = PxRect::get(0.4, 0.6, 10.5, 3.49);
    s->set_clipRect(clip);
    EXPECT_EQ(s->clipRect, clip);
    EXPECT_TRUE(clip->equals(PxRect::weak(0, 1, 11, 3)));
    EXPECT_EQ(s->_frame->frame->width, 11);
    EXPECT_EQ(s->_frame->type, PxFrameKind::REGULAR);
    EXPECT_NE(s->_frame, s->frame) << "the drawn frame is a private copy";

    s->set_clipRect(PxRect::get(30, 30, 5, 5));
    EXPECT_EQ(s->_frame->type, PxFrameKind::EMPTY);
    s->set_clipRect(nullptr);
    EXPECT_EQ(s->_frame->type, PxFrameKind::REGULAR);
    EXPECT_EQ(s->_frame->frame->width, 20);
}

// Sprites showing one frame without a clip hold one copy of it; a change
// to the frame, a clip or a script's hold on the copy each part them.
TEST_F(SpriteTest, SpritesShowingOneFrameShareOneCopyUntilOneWouldDiffer) {
    auto atlas = makeAtlas({"a", "b"});
    auto first = rt::make<PxSprite>();
    auto second = rt::make<PxSprite>();
    first->set_frames(atlas);
    second->set_frames(atlas);
    ASSERT_TRUE(first->_frame);
    EXPECT_EQ(first->_frame, second->_frame);
    EXPECT_NE(first->_frame, first->frame);

    // The frame moved in its atlas: the next sprite sees the move, the
    // first keeps what it was shown.
    PxFrame* a = atlas->getByName(std::string("a"));
    a->frame->x = 8;
    a->cacheFrameMatrix();
    auto third = rt::make<PxSprite>();
    third->set_frames(atlas);
    EXPECT_NE(third->_frame, first->_frame);
    EXPECT_EQ(third->_frame->frame->x, 8);
    EXPECT_EQ(first->_frame->frame->x, 0);

    // A clip cuts a copy of the sprite's own; the shared one is untouched.
    second->set_clipRect(PxRect::get(0, 0, 4, 4));
    EXPECT_NE(second->_frame, first->_frame);
    EXPECT_EQ(second->_frame->frame->width, 4);
    EXPECT_EQ(first->_frame->frame->width, 8);

    // A script reading the drawn frame gets one of the sprite's own, which
    // follows the sprite's later frames; destroying the sprite leaves the
    // shared copy to the others.
    rt::Ref<PxFrame> held(rt::getProperty(rt::Dynamic(third), "_frame").as<PxFrame>());
    ASSERT_TRUE(held);
    EXPECT_NE(held, first->_frame);
    EXPECT_EQ(held->frame->x, 8);
    third->animation->set_frameIndex(1);
    EXPECT_EQ(third->_frame, held);
    EXPECT_EQ(held->name, std::optional<std::string>("b"));
    auto fourth = rt::make<PxSprite>();
    fourth->set_frames(atlas);
    fourth->destroy();
    EXPECT_EQ(third->_frame, held);
    auto fifth = rt::make<PxSprite>();
    fifth->set_frames(atlas);
    ASSERT_TRUE(fifth->_frame && fifth->_frame->frame);
    EXPECT_EQ(fifth->_frame->frame->x, 8);
}

// Steps run on one sprite inside a OneFrameCopy scope and on another
// without: once the scope closes, both show the same frame through the
// same kind of copy, the shared one being the very same object.
TEST_F(SpriteTest, OneFrameCopyScopeEndsAsTheFrameChangesWouldHave) {
    auto atlas = makeAtlas({"a", "b", "c"});
    using Steps = std::function<void(PxSprite&)>;
    struct Case {
        const char* what;
        Steps before; // outside the scope, on both
        Steps steps;
    };
    const Steps none = [](PxSprite&) {};
    const Case cases[] = {
        {"frames, then a clip", none,
         [&](PxSprite& s) {
             s.set_frames(atlas);
             s.animation->add("go", ints({1, 2}));
             s.animation->play(std::string("go"));
         }},
        {"frames alone", none, [&](PxSprite& s) { s.set_frames(atlas); }},
        {"a clip naming no frame", none,
         [&](PxSprite& s) {
             s.set_frames(atlas);
             s.animation->play(std::string("missing"));
         }},
        {"frames, then none", none,
         [&](PxSprite& s) {
             s.set_frames(atlas);
             s.set_frames(nullptr);
         }},
        {"a clip rectangle after the frames", none,
         [&](PxSprite& s) {
             s.set_frames(atlas);
             s.set_clipRect(PxRect::get(0, 0, 4, 4));
             s.animation->set_frameIndex(2);
         }},
        {"a scope for another sprite opened within", none,
         [&](PxSprite& s) {
             s.set_frames(atlas);
             {
                 auto other = rt::make<PxSprite>();
                 PxSprite::OneFrameCopy inner(*other);
                 other->set_frames(atlas);
                 other->animation->set_frameIndex(1);
             }
             s.animation->set_frameIndex(2);
         }},
        {"a scope for another sprite left owing nothing", none,
         [&](PxSprite& s) {
             s.set_frames(atlas);
             auto other = rt::make<PxSprite>();
             PxSprite::OneFrameCopy inner(*other);
         }},
        {"a frame copy a script holds", [&](PxSprite& s) {
             s.set_frames(atlas);
             s.read__frame();
         },
         [&](PxSprite& s) { s.animation->set_frameIndex(1); }},
    };
    // Every case three times: alone, noting its copies, then with the
    // copies known, as they are to a caller whose frames stay as they were.
    PxSprite::OneFrameCopy::Known known;
    const char* const rounds[] = {"", ", copies noted", ", copies known"};
    for (int round = 0; round < 3; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + rounds[round]);
            auto plain = rt::make<PxSprite>();
            auto once = rt::make<PxSprite>();
            c.before(*plain);
            c.before(*once);
            const rt::Ref<PxFrame> heldPlain = plain->_frame, heldOnce = once->_frame;
            c.steps(*plain);
            {
                PxSprite::OneFrameCopy scope(*once, round > 0 ? &known : nullptr);
                c.steps(*once);
            }
            EXPECT_EQ(once->frame, plain->frame);
            EXPECT_EQ(once->frameWidth, plain->frameWidth);
            EXPECT_EQ(once->_frameShared, plain->_frameShared);
            EXPECT_EQ(once->_frameKept, plain->_frameKept);
            ASSERT_EQ(bool(once->_frame), bool(plain->_frame));
            if (!plain->_frame) continue;
            if (plain->_frameShared) {
                EXPECT_EQ(once->_frame, plain->_frame);
                EXPECT_EQ(once->_drawnAt, plain->_drawnAt);
            } else {
                EXPECT_NE(once->_frame, plain->_frame);
                EXPECT_EQ(once->_frame == heldOnce, plain->_frame == heldPlain);
                EXPECT_EQ(once->_frame->name, plain->_frame->name);
                ASSERT_TRUE(once->_frame->frame && plain->_frame->frame);
                EXPECT_EQ(once->_frame->frame->width, plain->_frame->frame->width);
                EXPECT_EQ(once->_drawnAt, once->_ownDrawn.get());
            }
            // A script reaching the drawn frame finds the frame shown.
            rt::Ref<PxFrame> read(rt::getProperty(rt::Dynamic(once), "_frame").as<PxFrame>());
            ASSERT_TRUE(read);
            EXPECT_EQ(read->name, plain->_frame->name);
        }
    }
}

TEST_F(SpriteTest, PixelQueriesFollowTheDrawnTransform) {
    PxG::cameras->reset();
    auto sheet = rt::make<platform::BitmapData>(20, 10, true, 0);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x) sheet->setPixel32(x, y, 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8);
    auto s = rt::make<PxSprite>(100, 100, rt::Dynamic(sheet));
    s->set_angle(90);
    // Frame pixel (2, 3), turned a quarter clockwise about the origin (10, 5).
    EXPECT_EQ(s->getPixelAt(PxPoint::weak(111.5, 97.5)), 0xFF020300u);
    // Stretched to twice its width before the turn, the same pixel lies ten
    // pixels further up the screen.
    s->scale->set(2, 1);
    EXPECT_EQ(s->getPixelAt(PxPoint::weak(111.5, 90)), 0xFF020300u);
    EXPECT_EQ(s->transformWorldToPixelsSimple(PxPoint::weak(111.5, 90))->x(), 2.5);
    s->scale->set(1, 1);
    s->set_angle(0);
    EXPECT_EQ(s->getPixelAt(PxPoint::weak(119.5, 109.5)), 0xFF130900u);
    EXPECT_EQ(s->getPixelAt(PxPoint::weak(120, 105)), 0u) << "the far edge lies outside the buffer";
    EXPECT_EQ(s->getPixelAt(PxPoint::weak(120.5, 105)), std::nullopt);
    EXPECT_EQ(s->getPixelAt(PxPoint::weak(99.5, 105)), std::nullopt);
    s->scale->set(0, 1);
    EXPECT_EQ(s->getPixelAt(PxPoint::weak(105, 105)), std::nullopt) << "a zero scale reads nothing";

    auto solid = rt::make<PxSprite>();
    solid->makeGraphic(10, 10, 0xFF00FF00);
    solid->set_alpha(0.5);
    // The sprite's alpha counts once: 255 × 0.5.
    EXPECT_TRUE(solid->pixelsOverlapPoint(PxPoint::weak(5, 5), 127));
    EXPECT_FALSE(solid->pixelsOverlapPoint(PxPoint::weak(5, 5), 128));
    EXPECT_FALSE(solid->pixelsOverlapPoint(PxPoint::weak(50, 5), 0));
}

TEST_F(SpriteTest, StampingDrawsIntoTheSharedBitmap) {
    auto target = rt::make<PxSprite>();
    target->makeGraphic(4, 4, 0xFF0000FF, true);
    auto sharer = rt::make<PxSprite>();
    sharer->loadGraphic(rt::Dynamic(target->graphic));
    auto brush = rt::make<PxSprite>();
    brush->makeGraphic(2, 2, 0xFFFF0000);
    target->stamp(brush, 1, 1);
    const auto& px = *sharer->graphic->bitmap;
    EXPECT_EQ(px.getPixel32(1, 1), 0xFFFF0000u);
    EXPECT_EQ(px.getPixel32(2, 2), 0xFFFF0000u);
    EXPECT_EQ(px.getPixel32(0, 0), 0xFF0000FFu);
    EXPECT_EQ(px.getPixel32(3, 2), 0xFF0000FFu);

    auto empty = rt::make<PxSprite>();
    try {
        target->stamp(empty);
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_STREQ(e.what(), "Cannot stamp to or from a PxSprite with no graphics.");
    }
    EXPECT_THROW(empty->stamp(brush), rt::Error);
    EXPECT_EQ(px.getPixel32(0, 0), 0xFF0000FFu);
}

TEST_F(SpriteTest, ReplaceColorChangesTheGraphicAndReportsPositions) {
    auto s = rt::make<PxSprite>();
    s->makeGraphic(4, 2, 0xFF0000FF, true);
    s->graphic->bitmap->setPixel32(3, 1, 0xFF00FF00);
    s->dirty = false;
    auto positions = s->replaceColor(0xFF0000FF, 0xFFFF0000, true);
    ASSERT_TRUE(positions);
    EXPECT_EQ(positions->length(), 7);
    EXPECT_TRUE(s->dirty);
    EXPECT_EQ(s->graphic->bitmap->getPixel32(0, 0), 0xFFFF0000u);
    EXPECT_EQ(s->replaceColor(0xFF0000FF, 0xFFFF0000), nullptr) << "nothing left to change";
    EXPECT_EQ(rt::make<PxSprite>()->replaceColor(0, 1), nullptr) << "no graphic: nothing, no failure";
}

TEST_F(SpriteTest, ADestroyedSpriteStaysHarmless) {
    PxG::cameras->reset();
    auto s = pixietest::spriteWithFrames(3);
    s->animation->add("a", ints({0, 1, 2}), 10);
    s->animation->play("a");
    s->destroy();
    EXPECT_FALSE(s->animation);
    EXPECT_FALSE(s->graphic);
    EXPECT_FALSE(s->_frame);
    s->update(1);
    s->draw();
    EXPECT_FALSE(s->isOnScreen());
    s->set_angle(45);
    EXPECT_EQ(rt::getProperty(s.get(), "alpha").asFloat(), 1);

    // An emptied collection while the old frame count still stands.
    auto t = pixietest::spriteWithFrames(3);
    auto empty = rt::make<PxFramesCollection>(t->graphic.get(), PxFrameCollectionType::ATLAS());
    t->set_frames(empty);
    EXPECT_FALSE(t->frame);
    EXPECT_EQ(t->numFrames, 0);
}

TEST_F(SpriteTest, ScriptsMakeAndDriveSpritesByName) {
    const rt::ClassInfo* cls = rt::findClass("pixie.PxSprite");
    ASSERT_TRUE(cls);
    rt::Ref<rt::Object> made(cls->create());
    auto* s = dynamic_cast<PxSprite*>(made.get());
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->animation) << "the constructor set the sprite up";
    const rt::Dynamic args[] = {rt::Dynamic(30), rt::Dynamic(20), rt::Dynamic(int32_t(0xFF112233))};
    rt::callMethod(made.get(), "makeGraphic", args);
    EXPECT_EQ(s->frameWidth, 30);
    rt::setProperty(made.get(), "clipRect", rt::Dynamic(PxRect::get(1.4, 0, 5, 5)));
    EXPECT_EQ(s->clipRect->x, 1);
    rt::setProperty(made.get(), "flipX", rt::Dynamic(true));
    EXPECT_EQ(s->_facingHorizontalMult, -1);
    EXPECT_EQ(rt::getProperty(made.get(), "pixels").asObject(), s->graphic->bitmap.get());

    // Subclasses (groups forward to a member) answer pixels themselves.
    struct Forwarding : PxSprite {
        BitmapRef other = rt::make<platform::BitmapData>(2, 2, true, 0);
        BitmapRef get_pixels() const override { return other; }
    };
    auto forwarding = rt::make<Forwarding>();
    EXPECT_EQ(rt::getProperty(forwarding.get(), "pixels").asObject(), forwarding->other.get());
}

// Drawing into a camera without a window: the quads the camera queues.
class SpriteOnCameraTest : public SpriteTest {
protected:
    void SetUp() override {
        SpriteTest::SetUp();
        PxG::cameras->reset();
        camera = PxG::camera;
        camera->clearDrawStack();
    }
    // The matrices queued this frame, six numbers per quad.
    std::vector<double> queued() const {
        return camera->_headTiles ? camera->_headTiles->transforms : std::vector<double>{};
    }
    rt::Ref<PxCamera> camera;
};

TEST_F(SpriteOnCameraTest, TheDrawMatrixScalesAndTurnsAboutTheOriginThenPlaces) {
    auto s = rt::make<PxSprite>(200, 300);
    s->makeGraphic(100, 50);
    s->scale->set(2, 2);
    s->updateHitbox(); // offset (-50, -25), origin (50, 25)
    s->set_angle(90);
    s->draw();
    const std::vector<double> m = queued();
    ASSERT_EQ(m.size(), 6u);
    // translate(-origin), scale 2, turn by (cos, sin), then translate by
    // screen position - offset + origin = (300, 350).
    const double c = std::cos(90 * 3.14159265358979323846 / 180), sn = std::sin(90 * 3.14159265358979323846 / 180);
    EXPECT_DOUBLE_EQ(m[0], 2 * c);
    EXPECT_DOUBLE_EQ(m[1], 2 * sn);
    EXPECT_DOUBLE_EQ(m[2], -2 * sn);
    EXPECT_DOUBLE_EQ(m[3], 2 * c);
    EXPECT_DOUBLE_EQ(m[4], -100 * c + 50 * sn + 300);
    EXPECT_DOUBLE_EQ(m[5], -100 * sn - 50 * c + 350);

    // Pixel-perfect rendering floors the placement.
    camera->clearDrawStack();
    s->set_angle(0);
    s->x = 200.7;
    s->set_pixelPerfectRender(true);
    s->draw();
    ASSERT_EQ(queued().size(), 6u);
    EXPECT_EQ(queued()[4], 200);
}

// The draw works the engine's own on-screen test and screen position out
// in place: a class with its own must still be asked, as must its frame bake.
namespace PxSpriteTest {
struct OwnCulling : PxSprite {
    using PxSprite::PxSprite;
    bool shown = true;
    int asked = 0;
    bool isOnScreen(PxCamera* camera) override {
        ++asked;
        return shown;
    }
};
struct OwnPlacing : PxSprite {
    using PxSprite::PxSprite;
    void screenPosition(PxCamera*, double& sx, double& sy) override {
        sx = 1000;
        sy = 2000;
    }
};
struct OwnBaking : PxSprite {
    int baked = 0;
    void calcFrame(bool runOnNative) override {
        ++baked;
        PxSprite::calcFrame(runOnNative);
    }
};
// Places itself as the engine does, through the call the inline draw skips.
struct PlacedByCall : PxSprite {
    using PxSprite::PxSprite;
    void screenPosition(PxCamera* camera, double& sx, double& sy) override {
        PxSprite::screenPosition(camera, sx, sy);
    }
};
} // namespace PxSpriteTest

TEST_F(SpriteOnCameraTest, ADrawAsksASubclassItsOwnCullingPlacingAndBaking) {
    using namespace PxSpriteTest;
    auto culling = rt::make<OwnCulling>(10, 10);
    culling->makeGraphic(8, 8);
    culling->shown = false;
    culling->draw();
    EXPECT_EQ(culling->asked, 1);
    EXPECT_TRUE(queued().empty());
    // Far off screen, yet shown when the class says so.
    culling->shown = true;
    culling->x = -5000;
    culling->draw();
    EXPECT_EQ(culling->asked, 2);
    EXPECT_EQ(queued().size(), 6u);

    camera->clearDrawStack();
    auto placing = rt::make<OwnPlacing>(10, 20);
    placing->makeGraphic(8, 8);
    placing->draw();
    const std::vector<double> m = queued();
    ASSERT_EQ(m.size(), 6u);
    EXPECT_EQ(m[4], 1000);
    EXPECT_EQ(m[5], 2000);

    auto baking = rt::make<OwnBaking>();
    baking->makeGraphic(8, 8);
    baking->dirty = true;
    baking->draw();
    EXPECT_EQ(baking->baked, 1);
}

// What a camera holds after a draw: every batch's settings and numbers.
namespace PxSpriteTest {
struct Queued {
    struct Batch {
        PxGraphic* graphic;
        bool colored, offsets, smooth;
        platform::BlendMode blend;
        PxGraphicsShader* shader;
        std::vector<std::vector<double>> numbers;
    };
    std::vector<Batch> batches;

    explicit Queued(const PxCamera& camera) {
        for (auto* b = camera._headTiles.get(); b; b = static_cast<PxDrawQuadsItem*>(b->nextTyped.get()))
            batches.push_back({b->graphics.get(), b->colored, b->hasColorOffsets, b->antialiasing, b->blend,
                               b->shader.get(),
                               {b->rects, b->transforms, b->alphas, b->colorMultipliers, b->colorOffsets}});
    }
    size_t quads() const { return batches.empty() ? 0 : batches[0].numbers[1].size() / 6; }
};

// Equal to the bit, NaN and the sign of zero included.
void expectSame(const Queued& a, const Queued& b, const std::string& where) {
    ASSERT_EQ(a.batches.size(), b.batches.size()) << where;
    for (size_t i = 0; i < a.batches.size(); ++i) {
        const Queued::Batch &x = a.batches[i], &y = b.batches[i];
        EXPECT_EQ(x.graphic == nullptr, y.graphic == nullptr) << where;
        EXPECT_EQ(x.colored, y.colored) << where;
        EXPECT_EQ(x.offsets, y.offsets) << where;
        EXPECT_EQ(x.smooth, y.smooth) << where;
        EXPECT_EQ(x.blend, y.blend) << where;
        EXPECT_EQ(x.shader, y.shader) << where;
        for (size_t k = 0; k < x.numbers.size(); ++k) {
            ASSERT_EQ(x.numbers[k].size(), y.numbers[k].size()) << where << " list " << k;
            for (size_t n = 0; n < x.numbers[k].size(); ++n)
                EXPECT_EQ(std::bit_cast<uint64_t>(x.numbers[k][n]), std::bit_cast<uint64_t>(y.numbers[k][n]))
                    << where << " list " << k << " at " << n;
        }
    }
}

// Cameras a sprite's list may hold besides the default one: one hidden,
// one dead, one scrolled far off, and a small zoomed one scrolled by parts.
struct SideCameras {
    rt::Ref<PxCamera> hidden = rt::make<PxCamera>();
    rt::Ref<PxCamera> dead = rt::make<PxCamera>();
    rt::Ref<PxCamera> away = rt::make<PxCamera>();
    rt::Ref<PxCamera> small = rt::make<PxCamera>(10, 20, 200, 100, 2);
    SideCameras() {
        hidden->visible = false;
        dead->exists = false;
        away->scroll->set(5000, 0);
        small->scroll->set(-30.5, 12.25);
    }
};
} // namespace PxSpriteTest

TEST_F(SpriteOnCameraTest, TheInlineDrawQueuesWhatTheCalledDrawQueues) {
    using namespace PxSpriteTest;
    const double nan = std::nan("");
    using platform::BlendMode;
    struct Case {
        double x, y, angle, scaleX, scaleY, offsetX, scrollX, scrollFactor;
        bool pixelPerfect, drawn;
        double alpha = 1;
        uint32_t color = 0xFFFFFF;
        std::optional<BlendMode> blend = std::nullopt;
        bool smooth = false;
        bool pixelPosition = false;
        double scrollY = 0;
    };
    const Case cases[] = {
        {200, 300, 0, 1, 1, 0, 0, 1, false, true},
        {200.6, 300.4, 33.3, 2, 0.5, 7, 0, 1, false, true},
        {-35, 10, 45, 1, 1, 0, 0, 1, false, true},       // turned across the left edge
        {1270, 700, 200, -1.5, 1, -3, 0, 1, false, true}, // mirrored, across a corner
        {500, 200, 360, 1, 1, 0, 0, 1, false, true},      // a whole turn
        {500, 200, nan, 1, 1, 0, 0, 1, false, false},
        {500.7, 200.2, 10, 1, 1, 0.5, 300.5, 0.5, true, true},
        {500.7, -0.0, 0, 1, 1, 0.5, -300.5, -0.25, true, true}, // scrolled back, pixel-perfect, unturned
        {500, 200, 10, 1, 1, 0, 1e300, 1, false, false}, // a scroll beyond the integers
        {-3000, 200, 80, 1, 1, 0, 0, 1, false, false},   // far off screen
        // What the batch is chosen by: colour, alpha, blend, smoothing.
        {300, 300, 20, 1, 1, 0, 0, 1, false, true, 0.5, 0x80FF40},
        {300, 300, 0, 1, 1, 0, 12.5, 1, true, true, 0.25, 0xFFFFFF, BlendMode::ADD, true},
        {300, 300, -90, 3, 3, 0, 0, 0, false, true, 1, 0x000000, BlendMode::MULTIPLY},
        // A position rounded down before the scroll is taken off.
        {200.6, 300.4, 33.3, 2, 0.5, 7, 0, 1, false, true, 1, 0xFFFFFF, std::nullopt, false, true},
        {35.5, -0.0, 0, 1, 1, 0.5, 300.5, -0.25, true, true, 1, 0xFFFFFF, std::nullopt, false, true},
        // Each axis scrolled on its own; a whole part past 32 bits on one
        // (culled by its low bits, placed far off).
        {200.25, 300.75, 33.3, 1.5, -2, 3, -40.75, 1, false, true, 1, 0xFFFFFF, std::nullopt, false, false, 55.5},
        {200, 300, 0, 1, 1, 0, 4294967301.25, 1, false, true, 1, 0xFFFFFF, std::nullopt, false, false, -12.5},
        {200, 300, 15, 1, 1, 0, 0.5, 1, true, true, 1, 0xFFFFFF, std::nullopt, false, false, -4294967290.5},
        {200, 300, 15, 1, 1, 0, 0.5, 1, false, false, 1, 0xFFFFFF, std::nullopt, false, false, -2147483648.75},
    };
    for (const Case& c : cases) {
        auto setUp = [&](PxSprite& s) {
            s.makeGraphic(40, 20);
            s.setPosition(c.x, c.y);
            s.set_angle(c.angle);
            s.scale->set(c.scaleX, c.scaleY);
            s.offset->set(c.offsetX, 0);
            s.scrollFactor->set(c.scrollFactor, c.scrollFactor);
            if (c.pixelPerfect) s.set_pixelPerfectRender(true);
            s.set_alpha(c.alpha);
            s.set_color(c.color);
            s.set_blend(c.blend);
            s.set_antialiasing(c.smooth);
            s.pixelPerfectPosition = c.pixelPosition;
        };
        camera->scroll->set(c.scrollX, c.scrollY);
        auto inlined = rt::make<PxSprite>();
        auto called = rt::make<PlacedByCall>();
        setUp(*inlined);
        setUp(*called);
        // Twice each: the second quad joins the batch the first began.
        camera->clearDrawStack();
        inlined->draw();
        inlined->draw();
        const Queued fromInline(*camera);
        camera->clearDrawStack();
        called->draw();
        called->draw();
        const Queued fromCall(*camera);
        const std::string where = std::to_string(c.x) + ", " + std::to_string(c.angle);
        EXPECT_EQ(fromInline.quads(), c.drawn ? 2u : 0u) << where;
        expectSame(fromInline, fromCall, where);
    }
}

// The inline draw walks the sprite's camera list as the called draw does:
// every camera in turn, passing over a missing, a hidden and a dead one and
// one the sprite is off.
TEST_F(SpriteOnCameraTest, EveryCameraOfItsListQueuesWhatTheCalledDrawQueues) {
    using namespace PxSpriteTest;
    const auto [hidden, dead, away, small] = SideCameras();
    small->pixelPerfectRender = true;
    const std::vector<rt::Ref<PxCamera>> all{camera, nullptr, hidden, dead, away, small};
    const std::vector<size_t> quads{1, 0, 0, 0, 0, 1};
    auto list = rt::make<PxCameraList>(all);
    for (double angle : {0.0, 30.0}) {
        std::vector<std::vector<Queued>> drawn;
        for (rt::Ref<PxSprite> s : {rt::make<PxSprite>(60.5, 40), rt::Ref<PxSprite>(rt::make<PlacedByCall>(60.5, 40))}) {
            s->makeGraphic(30, 20);
            s->set_angle(angle);
            s->set_cameras(list);
            for (const auto& c : all)
                if (c) c->clearDrawStack();
            s->draw();
            drawn.emplace_back();
            for (const auto& c : all) drawn.back().push_back(c ? Queued(*c) : Queued(*camera));
        }
        for (size_t i = 0; i < all.size(); ++i) {
            if (!all[i]) continue;
            EXPECT_EQ(drawn[0][i].quads(), quads[i]) << "camera " << i << " at " << angle;
            expectSame(drawn[0][i], drawn[1][i], "camera " + std::to_string(i) + " at " + std::to_string(angle));
        }
    }
}

// An owner leaves out the sprites no camera takes before their draw: the
// answer must be what the draw then does, on every camera of the list,
// turned or scrolled, and a class's own on-screen test must still be asked.
TEST_F(SpriteOnCameraTest, NoCameraTakesASpriteExactlyWhenItsDrawQueuesNothing) {
    using namespace PxSpriteTest;
    const auto [hidden, dead, away, small] = SideCameras();
    struct Case {
        const char* what;
        double x, y, angle, scrollFactor;
        std::vector<rt::Ref<PxCamera>> cameras; // empty: the default list
        bool noCamera;
    };
    const Case cases[] = {
        {"on screen", 200, 300, 0, 1, {}, false},
        {"just inside the right edge", 1279.5, 0, 0, 1, {}, false},
        {"off the right edge", 1280, 0, 0, 1, {}, true},
        {"below the screen", 200, 730, 0, 1, {}, true},
        {"off the left edge, turned onto the screen", -12, 300, 90, 1, {}, false},
        {"off the left edge, turned but still off", -200, 300, 90, 1, {}, true},
        {"past the scroll", 5500, 300, 0, 1, {away}, false},
        {"fixed to the screen, the scroll left out", 5500, 300, 0, 0, {away}, true},
        {"shown only by a hidden and a dead camera", 200, 300, 0, 1, {nullptr, hidden, dead}, true},
        {"shown by the last camera of the list", 20, 30, 30, 1, {away, nullptr, hidden, small}, false},
        {"shown by none of several", 900, 600, 30, 1, {away, hidden, small}, true},
    };
    for (const Case& c : cases) {
        std::vector<rt::Ref<PxCamera>> all = c.cameras.empty() ? std::vector<rt::Ref<PxCamera>>{camera} : c.cameras;
        auto s = rt::make<PxSprite>(c.x, c.y);
        s->makeGraphic(10, 100);
        s->set_angle(c.angle);
        s->scrollFactor->set(c.scrollFactor, c.scrollFactor);
        if (!c.cameras.empty()) s->set_cameras(rt::make<PxCameraList>(c.cameras));
        const bool answer = s->shownByNoCamera();
        EXPECT_EQ(answer, c.noCamera) << c.what;
        for (const auto& cam : all)
            if (cam) cam->clearDrawStack();
        s->draw();
        size_t quads = 0;
        for (const auto& cam : all)
            if (cam) quads += Queued(*cam).quads();
        EXPECT_EQ(quads == 0, answer) << c.what;
    }

    // A class's own test decides, asked on each camera it could be drawn on.
    auto culling = rt::make<OwnCulling>(200, 300);
    culling->makeGraphic(8, 8);
    culling->set_cameras(rt::make<PxCameraList>(std::vector<rt::Ref<PxCamera>>{camera, hidden, small}));
    culling->shown = false;
    EXPECT_TRUE(culling->shownByNoCamera());
    EXPECT_EQ(culling->asked, 2);
    culling->shown = true;
    culling->x = -5000;
    EXPECT_FALSE(culling->shownByNoCamera());
}

TEST_F(SpriteOnCameraTest, BoundsTurnWithTheSpriteAndCullAtTheViewEdges) {
    auto s = rt::make<PxSprite>();
    s->makeGraphic(100, 50);
    s->set_angle(90);
    auto bounds = s->getScreenBounds(nullptr, camera.get());
    EXPECT_NEAR(bounds->x, 25, 1e-9);
    EXPECT_NEAR(bounds->y, -25, 1e-9);
    EXPECT_NEAR(bounds->width, 50, 1e-9);
    EXPECT_NEAR(bounds->height, 100, 1e-9);
    bounds->put();

    struct Case {
        double x, y;
        bool onScreen;
    };
    s->set_angle(0);
    for (const Case& c : {Case{1280, 0, false}, Case{1279.5, 0, true}, Case{-100, 0, false}, Case{-99.5, 0, true},
                          Case{0, 720, false}, Case{0, -50, false}}) {
        s->setPosition(c.x, c.y);
        EXPECT_EQ(s->isOnScreen(camera.get()), c.onScreen) << c.x << ", " << c.y;
        camera->clearDrawStack();
        s->draw();
        EXPECT_EQ(queued().size(), c.onScreen ? 6u : 0u) << c.x << ", " << c.y;
    }
    // Whole turns leave the box exactly as it is: no rounding crumbs that
    // would put a sprite just off the view's edge on screen.
    for (double turn : {360.0, -360.0, 720.0}) {
        s->set_angle(turn);
        s->setPosition(0, 0);
        bounds = s->getScreenBounds(nullptr, camera.get());
        EXPECT_EQ(bounds->x, 0) << turn;
        EXPECT_EQ(bounds->y, 0) << turn;
        EXPECT_EQ(bounds->width, 100) << turn;
        EXPECT_EQ(bounds->height, 50) << turn;
        bounds->put();
        s->setPosition(-100, -50);
        EXPECT_FALSE(s->isOnScreen(camera.get())) << turn;
    }
    s->set_angle(0);
    camera->scroll->set(1000, 0);
    s->setPosition(1500, 0);
    EXPECT_TRUE(s->isOnScreen(camera.get()));
    s->scrollFactor->set(0, 0);
    EXPECT_FALSE(s->isOnScreen(camera.get())) << "a sprite fixed to the screen ignores the scroll";
}

// The screen box moves by the scroll's whole part, taken as rt::toInt takes
// it: truncated, its low 32 bits, and the lowest integer for what has none.
TEST_F(SpriteOnCameraTest, TheScreenBoxMovesByTheScrollsWholePart) {
    auto s = rt::make<PxSprite>();
    s->makeGraphic(10, 10);
    s->origin->set(0, 0);
    const double nan = std::nan("");
    const std::pair<double, double> cases[] = {
        {0.75, 0},
        {-0.75, 0},
        {2147483647.5, -2147483647.0},
        {2147483648.0, 2147483648.0},           // wraps to the lowest integer
        {-2147483648.75, 2147483648.0},
        {-2147483649.5, -2147483647.0},          // wraps past the lowest
        {4294967301.25, -5},                     // 2^32 + 5: its low bits
        {0x1p52 + 0x1p33 + 7, -7},               // beyond 32 bits: its low bits
        {-0x1p63, 0},                            // the lowest 64-bit integer: low bits 0
        {0x1p63, 2147483648.0},                  // none beyond
        {1e300, 2147483648.0},
        {-INFINITY, 2147483648.0},
        {nan, 2147483648.0},
    };
    // Each axis on its own: the y scroll runs through the cases the other
    // way round, so every case meets an ordinary or an outsized value on
    // the other axis.
    const size_t n = std::size(cases);
    for (size_t i = 0; i < n; ++i) {
        const auto& [scroll, x] = cases[i];
        const auto& [scrollY, y] = cases[n - 1 - i];
        camera->scroll->set(scroll, scrollY);
        auto bounds = s->getScreenBounds(nullptr, camera.get());
        EXPECT_EQ(bounds->x, x) << scroll << ", " << scrollY;
        EXPECT_EQ(bounds->y, y) << scroll << ", " << scrollY;
        bounds->put();
    }
}

// The on-screen test settles most turned sprites from a bound around the
// pivot and turns the corners only near an edge: it must answer exactly as
// the turned box does, for off-centre origins, mirrored scales and boxes
// that only graze the view.
TEST_F(SpriteOnCameraTest, TurnedSpritesCullExactlyAsTheirTurnedBox) {
    auto s = rt::make<PxSprite>();
    s->makeGraphic(40, 10);
    struct Shape {
        double originX, originY, scaleX, scaleY;
    };
    int checked = 0, onScreen = 0;
    for (const Shape& shape : {Shape{20, 5, 1, 1}, Shape{0, 0, 1, 1}, Shape{-30, 60, 1.5, 0.5}, Shape{20, 5, -2, 1}}) {
        s->origin->set(shape.originX, shape.originY);
        s->scale->set(shape.scaleX, shape.scaleY);
        for (double angle : {0.5, 30.0, 90.0, 135.25, -200.0}) {
            s->set_angle(angle);
            for (double x = -140; x <= 1400; x += 7.75) {
                for (double y : {-120.0, -31.0, -9.5, 0.0, 300.0, 712.5, 725.0, 790.0}) {
                    s->setPosition(x, y);
                    auto b = s->getScreenBounds(nullptr, camera.get());
                    const bool exact = camera->viewOffsetX < b->x + b->width && b->x < camera->viewOffsetWidth &&
                                       camera->viewOffsetY < b->y + b->height && b->y < camera->viewOffsetHeight;
                    b->put();
                    ASSERT_EQ(s->isOnScreen(camera.get()), exact) << angle << " at " << x << ", " << y;
                    ++checked;
                    onScreen += exact;
                }
            }
        }
    }
    // Both answers came up plenty of times.
    EXPECT_GT(onScreen, checked / 4);
    EXPECT_LT(onScreen, checked * 3 / 4);
}

TEST_F(SpriteOnCameraTest, WholeTurnsCullAsTheUnturnedBoxAndAllOthersTurn) {
    // Its right edge on the view's left edge: unturned it is off screen, and
    // the least turn brings a corner in.
    auto s = rt::make<PxSprite>(-40, 300);
    s->makeGraphic(40, 10);
    const double huge = 360 * 0x1p40, nan = std::nan("");
    const std::pair<double, bool> cases[] = {
        {0, false},     {-0.0, false},      {360, false},  {-720, false},         {huge, false},
        {0.5, true},    {360.5, true},      {-359.75, true}, {huge + 0.5, true}, {huge + 8, true},
        {INFINITY, false}, {nan, false},
        // Whole values from 2^52 on, below and beyond 2^63.
        {0x1p52 + 1, true}, {360 * 0x1p54, false}, {-360 * 0x1p54, false}, {360 * 0x1p60, false},
        {-360 * 0x1p60, false},
    };
    for (const auto& [angle, shown] : cases) {
        s->set_angle(angle);
        EXPECT_EQ(s->isOnScreen(camera.get()), shown) << angle;
    }
}

TEST_F(SpriteOnCameraTest, WhatASpriteDrawsWithoutAUsableFrame) {
    auto s = rt::make<PxSprite>();
    s->set_alpha(0);
    s->draw();
    ASSERT_TRUE(s->graphic) << "the default image is loaded even when nothing is drawn";
    EXPECT_EQ(s->graphic->key, PxSprite::DEFAULT_GRAPHIC);
    EXPECT_TRUE(queued().empty());
    s->set_alpha(1);
    s->draw();
    EXPECT_EQ(queued().size(), 6u);

    // A clip outside the frame leaves nothing to draw.
    camera->clearDrawStack();
    s->set_clipRect(PxRect::get(500, 500, 4, 4));
    s->draw();
    EXPECT_TRUE(queued().empty());

    // Frames dropped: the released graphic is not drawn from.
    auto t = rt::make<PxSprite>();
    t->loadGraphic(rt::Dynamic(cached(8, 8, "only")));
    t->set_frames(nullptr);
    camera->clearDrawStack();
    t->draw();
    EXPECT_TRUE(queued().empty());
}

TEST_F(SpriteOnCameraTest, TintAlphaBlendSmoothingAndShaderReachTheCamera) {
    auto s = rt::make<PxSprite>();
    s->makeGraphic(8, 8);
    s->set_color(0xFF8000);
    s->set_alpha(0.5);
    s->set_blend(platform::BlendMode::ADD);
    s->antialiasing = true;
    auto shader = rt::make<PxGraphicsShader>();
    s->shader = shader;
    s->draw();
    ASSERT_TRUE(camera->_headTiles);
    const PxDrawQuadsItem& item = *camera->_headTiles;
    EXPECT_TRUE(item.colored);
    EXPECT_EQ(item.blend, platform::BlendMode::ADD);
    EXPECT_TRUE(item.antialiasing);
    EXPECT_EQ(item.shader, shader);
    EXPECT_EQ(item.alphas[0], 0.5);
    EXPECT_DOUBLE_EQ(item.colorMultipliers[1], 128 / 255.0);
}

TEST_F(SpriteOnCameraTest, TheDrawFollowsFrameChangesFlipsAndAReplacedDrawnFrame) {
    auto s = spriteWithFrames(3);
    s->setPosition(10, 20);
    auto rectQueued = [&] {
        camera->clearDrawStack();
        s->draw();
        return camera->_headTiles ? camera->_headTiles->rects : std::vector<double>{};
    };
    EXPECT_EQ(rectQueued(), (std::vector<double>{0, 0, 8, 8}));
    s->animation->set_frameIndex(2);
    EXPECT_EQ(rectQueued(), (std::vector<double>{16, 0, 8, 8}));

    // A clip rectangle refills the drawn frame in place.
    s->set_clipRect(PxRect::get(2, 0, 4, 8));
    EXPECT_EQ(rectQueued(), (std::vector<double>{18, 0, 4, 8}));
    s->set_clipRect(nullptr);

    // Mirrored by the sprite or by its animation: the frame's own matrix,
    // mirrored as the frame would mirror it.
    auto expectedMatrix = [&](bool fx, bool fy) {
        auto m = rt::make<PxMatrix>();
        s->_frame->prepareMatrix(m, 0, fx, fy);
        m->translate(-s->origin->x(), -s->origin->y());
        m->translate(10 + s->origin->x(), 20 + s->origin->y());
        return std::vector<double>{m->a, m->b, m->c, m->d, m->tx, m->ty};
    };
    s->set_flipX(true);
    rectQueued();
    EXPECT_EQ(queued(), expectedMatrix(true, false));
    s->set_flipX(false);
    s->animation->add("upside", ints({1}), 30, true, false, true);
    s->animation->play("upside");
    rectQueued();
    EXPECT_EQ(queued(), expectedMatrix(false, true));
    s->animation->add("mirrored", ints({1}), 30, true, true, false);
    s->animation->play("mirrored");
    s->set_flipX(true); // the two mirrorings cancel out
    EXPECT_EQ(rectQueued(), (std::vector<double>{8, 0, 8, 8}));
    EXPECT_EQ(queued(), (std::vector<double>{1, 0, 0, 1, 10, 20}));

    // A drawn frame set by name is drawn as it is when set.
    auto other = spriteWithFrames(3);
    other->animation->set_frameIndex(1);
    ASSERT_TRUE(rt::setField(s.get(), "_frame", rt::Dynamic(other->_frame)));
    EXPECT_EQ(rectQueued(), (std::vector<double>{8, 0, 8, 8}));
    auto cut = rt::make<PxFrame>(other->graphic.get());
    cut->set_frame(PxRect::get(0, 0, 8, 4));
    cut->sourceSize->set(8, 4);
    cut->cacheFrameMatrix();
    ASSERT_TRUE(rt::setProperty(s.get(), "_frame", rt::Dynamic(cut)));
    EXPECT_EQ(rectQueued(), (std::vector<double>{0, 0, 8, 4}));
}

// The draw keeps the current clip's mirroring beside the frame it keeps:
// every way a script changes that mirroring must still reach the next draw.
TEST_F(SpriteOnCameraTest, AClipsMirroringReachesTheDrawHoweverItChanges) {
    auto s = spriteWithFrames(3);
    auto mirroredX = [&](PxSprite& sprite) {
        camera->clearDrawStack();
        sprite.draw();
        const std::vector<double> m = queued();
        return m.size() == 6 && m[0] < 0;
    };
    s->animation->add("walk", ints({0, 1}), 30);
    s->animation->add("back", ints({2}), 30, true, true);
    s->animation->play("walk");
    EXPECT_FALSE(mirroredX(*s));

    rt::Ref<rt::Object> walk = s->animation->getByName("walk");
    ASSERT_TRUE(rt::setField(walk.get(), "flipX", rt::Dynamic(true)));
    EXPECT_TRUE(mirroredX(*s)) << "written by name on the current clip";
    ASSERT_TRUE(rt::setField(walk.get(), "flipX", rt::Dynamic(false)));
    EXPECT_FALSE(mirroredX(*s));

    s->animation->play("back");
    EXPECT_TRUE(mirroredX(*s)) << "another clip played";
    s->animation->remove("back");
    EXPECT_FALSE(mirroredX(*s)) << "the current clip removed";

    // A second sprite sharing the controller is not the one it reports to.
    auto t = spriteWithFrames(3);
    ASSERT_TRUE(rt::setProperty(t.get(), "animation", rt::Dynamic(s->animation.ref())));
    EXPECT_FALSE(mirroredX(*t));
    s->animation->add("back", ints({2}), 30, true, true);
    s->animation->play("back");
    EXPECT_TRUE(mirroredX(*t));
}

// The scratch matrix is made when first reached: by code and by name it is
// the identity it always was at first, a matrix written before that is the
// one kept, and none is made once the sprite is destroyed.
// A sprite of a class keeping the engine's own position and angle setters
// steps with their bodies in place; one with a setter of its own goes
// through the calls. Both must end every step with the same bits.
namespace PxSpriteTest {
struct SteppedByCall : PxSprite {
    double set_x(double value) override { return PxSprite::set_x(value); }
};
struct HearsItsSteps : PxSprite {
    std::vector<double> heard;
    double set_y(double value) override {
        heard.push_back(value);
        return PxSprite::set_y(value);
    }
    double set_angle(double value) override {
        heard.push_back(value);
        return PxSprite::set_angle(value);
    }
};
} // namespace PxSpriteTest

TEST_F(SpriteTest, TheInPlaceStepMovesTurnsAndAnimatesAsTheCalledStep) {
    using namespace PxSpriteTest;
    const double nan = std::nan(""), inf = INFINITY;
    struct Case {
        const char* what;
        double vx, vy, ax, dragY, maxX, av, aa, ad, maxA;
        // The clip's clock before the first step (beyond its delay: the
        // turn itself moves the clip), and whether its frame callback
        // speeds the sprite up in the middle of a step.
        double timer;
        bool callbackAccelerates;
        // More set-up: points read through another object's (the sprite's
        // fields are left holding stale coordinates), no motion, a clip
        // that does not run or none.
        std::function<void(PxSprite&)> also;
    };
    std::vector<rt::Ref<PxObject>> hosts;
    // The sprite's point field given a point that lives in another
    // object's field, with these coordinates.
    auto sharedPoint = [&hosts](PxPointField& field, double x, double y) {
        auto host = rt::make<PxObject>();
        rt::Ref<PxBasePoint> point = PxPoint::get(x, y);
        host->velocity = point;
        field = point;
        hosts.push_back(host);
    };
    const Case cases[] = {
        {"at rest", 30, -20, 0, 0, 10000, 45, 0, 0, 10000, 0, false},
        {"negative zeros", -0.0, -0.0, -0.0, -0.0, 10000, -0.0, -0.0, 0, 10000, 0, false},
        {"still, no turn", 0, 0, 0, 0, 10000, 0, 0, 0, 10000, 0, false},
        {"accelerating", 30, 5, 50, 0, 10000, 45, 0, 0, 10000, 0, false},
        {"accelerating with no limit", 30, 5, 50, 0, 0, 45, 0, 0, 10000, 0, false},
        {"accelerating under a limit below 0", 30, 5, 50, 0, -5, 45, 0, 0, 10000, 0, false},
        {"accelerating under a NaN limit", 30, 5, 50, 0, nan, 45, 0, 0, 10000, 0, false},
        {"accelerating to a stop", -1, 5, 60, 0, 10000, 45, 0, 0, 10000, 0, false},
        {"dragged", 30, 40, 0, 25, 10000, 45, 0, 0, 10000, 0, false},
        {"over its limit", 300, 0, 0, 0, 100, 45, 0, 0, 10000, 0, false},
        {"no limit", 1e6, 0, 0, 0, 0, 45, 0, 0, 10000, 0, false},
        {"NaN velocity", nan, 1, 0, 0, 10000, 45, 0, 0, 10000, 0, false},
        {"infinite velocity", inf, 1, 0, 0, 10000, 45, 0, 0, 10000, 0, false},
        {"angular acceleration", 10, 10, 0, 0, 10000, 45, 30, 0, 10000, 0, false},
        {"angular drag", 10, 10, 0, 0, 10000, 90, 0, 40, 10000, 0, false},
        {"turning over its limit", 10, 10, 0, 0, 10000, 500, 0, 0, 100, 0, false},
        {"NaN turn", 10, 10, 0, 0, 10000, nan, 0, 0, 10000, 0, false},
        {"the turn moves the clip", 10, 10, 0, 0, 10000, 45, 0, 0, 10000, 1.0, false},
        {"a frame callback speeds it up mid step", 10, 10, 0, 0, 10000, 45, 0, 0, 10000, 1.0, true},
        {"over its vertical limit", 10, 20000, 0, 0, 10000, 45, 0, 0, 10000, 0, false},
        {"the clock at negative zero", 10, 10, 0, 0, 10000, 45, 0, 0, 10000, -0.0, false},
        {"an acceleration read through another object", 30, -20, 0, 0, 10000, 45, 0, 0, 10000, 0, false,
         [&](PxSprite& s) { sharedPoint(s.acceleration, 5, 0); }},
        {"a drag read through another object", 30, -20, 0, 0, 10000, 45, 0, 0, 10000, 0, false,
         [&](PxSprite& s) { sharedPoint(s.drag, 0, 25); }},
        {"a limit read through another object", 30, -20, 0, 0, 10000, 45, 0, 0, 10000, 0, false,
         [&](PxSprite& s) { sharedPoint(s.maxVelocity, 10, 10000); }},
        {"a velocity read through another object", 30, -20, 0, 0, 10000, 45, 0, 0, 10000, 0, false,
         [&](PxSprite& s) { sharedPoint(s.velocity, 12, 7); }},
        {"the last position kept in another object", 30, -20, 0, 0, 10000, 45, 0, 0, 10000, 0, false,
         [&](PxSprite& s) { sharedPoint(s.last, 0, 0); }},
        {"not moving", 30, -20, 0, 0, 10000, 45, 0, 0, 10000, 0, false, [](PxSprite& s) { s.set_moves(false); }},
        {"a paused clip", 30, -20, 0, 0, 10000, 45, 0, 0, 10000, 0, false, [](PxSprite& s) { s.animation->pause(); }},
        {"a finished clip", 30, -20, 0, 0, 10000, 45, 0, 0, 10000, 0, false,
         [](PxSprite& s) { s.animation->_curAnim->finished = true; }},
        {"no clip", 30, -20, 0, 0, 10000, 45, 0, 0, 10000, 0, false,
         [](PxSprite& s) { s.animation->set_curAnim(nullptr); }},
        // Falling as a pop-up falls: a vertical acceleration, no turn, with
        // and without a clip, into its limit, against a drag it then leaves
        // out, and thrown up past the top of its arc.
        {"falling", 4, -150, 0, 0, 10000, 0, 0, 0, 10000, 0, false,
         [](PxSprite& s) { s.acceleration->set_y(550); }},
        {"falling without a clip", -3, -150, 0, 0, 10000, 0, 0, 0, 10000, 0, false,
         [](PxSprite& s) {
             s.acceleration->set_y(600);
             s.animation->set_curAnim(nullptr);
         }},
        {"falling into its limit", 0, 9990, 0, 0, 10000, 0, 0, 0, 10000, 0, false,
         [](PxSprite& s) { s.acceleration->set_y(900); }},
        {"falling against a drag", 0, 10, 0, 40, 10000, 0, 0, 0, 10000, 0, false,
         [](PxSprite& s) { s.acceleration->set_y(-300); }},
        {"falling and turning, the clip moved by the turn", 0, -2, 0, 0, 10000, 30, 0, 0, 10000, 1.0, false,
         [](PxSprite& s) { s.acceleration->set_y(250.25); }},
        {"falling, its frame callback speeding it up", 0, -2, 0, 0, 10000, 0, 0, 0, 10000, 1.0, true,
         [](PxSprite& s) { s.acceleration->set_y(250.25); }},
        {"falling with a NaN acceleration", 0, 5, 0, 0, 10000, 0, 0, 0, 10000, 0, false,
         [nan](PxSprite& s) { s.acceleration->set_y(nan); }},
        {"falling and turning without a clip", 0, -2, 0, 0, 10000, 30, 0, 0, 10000, 0, false,
         [](PxSprite& s) {
             s.acceleration->set_y(250.25);
             s.animation->set_curAnim(nullptr);
         }},
        {"turning ever faster without a clip, into its limit", 5, 5, 0, 0, 10000, 90, 400, 0, 100, 0, false,
         [](PxSprite& s) { s.animation->set_curAnim(nullptr); }},
        {"turning to NaN without a clip", 5, 5, 0, 0, 10000, nan, 0, 0, 10000, 0, false,
         [](PxSprite& s) { s.animation->set_curAnim(nullptr); }},
    };
    auto bitsOf = [](double v) { return std::bit_cast<uint64_t>(v); };
    for (const Case& c : cases) {
        auto setUp = [&](PxSprite& s, std::vector<std::string>& log) {
            s.set_frames(makeAtlas({"a", "b", "c", "d"}));
            s.animation->add("spin", ints({0, 1, 2, 3}), 24);
            s.animation->play("spin");
            s.animation->_curAnim->_frameTimer = c.timer;
            PxSprite* self = &s;
            s.animation->callback = [&log, self, accelerate = c.callbackAccelerates](
                                        std::optional<std::string>, int32_t frame, int32_t) {
                log.push_back(std::to_string(frame) + "@" + std::to_string(self->x));
                if (!accelerate) return;
                self->velocity->set_y(self->velocity.y() + 7);
            };
            s.setPosition(100.25, 200.5);
            s.velocity->set(c.vx, c.vy);
            s.acceleration->set(c.ax, 0);
            s.drag->set(0, c.dragY);
            s.maxVelocity->set(c.maxX, 10000);
            s.angularVelocity = c.av;
            s.angularAcceleration = c.aa;
            s.angularDrag = c.ad;
            s.maxAngular = c.maxA;
            s.touching = PxObject::FLOOR;
            if (c.also) c.also(s);
        };
        auto clockOf = [](const PxSprite& s) {
            return s.animation->_curAnim ? s.animation->_curAnim->_frameTimer : 0.5;
        };
        std::vector<std::string> inPlaceLog, calledLog;
        auto inPlace = rt::make<PxSprite>();
        auto called = rt::make<SteppedByCall>();
        setUp(*inPlace, inPlaceLog);
        setUp(*called, calledLog);
        for (int step = 0; step < 12; ++step) {
            const double elapsed = step % 3 == 2 ? 1.0 / 30 : 1.0 / 60;
            inPlace->update(elapsed);
            called->update(elapsed);
            const PxSprite& a = *inPlace;
            const PxSprite& b = *called;
            const double fromA[] = {a.x,          a.y,          a.angle,   a.angularVelocity, a.velocity.x(),
                                    a.velocity.y(), a.last.x(), a.last.y(), clockOf(a)};
            const double fromB[] = {b.x,          b.y,          b.angle,   b.angularVelocity, b.velocity.x(),
                                    b.velocity.y(), b.last.x(), b.last.y(), clockOf(b)};
            for (size_t k = 0; k < std::size(fromA); ++k)
                ASSERT_EQ(bitsOf(fromA[k]), bitsOf(fromB[k])) << c.what << ", step " << step << ", value " << k;
            ASSERT_EQ(a.animation->frameIndex, b.animation->frameIndex) << c.what << ", step " << step;
            ASSERT_EQ(a._angleChanged, b._angleChanged) << c.what << ", step " << step;
            ASSERT_EQ(a.touching, b.touching) << c.what << ", step " << step;
            ASSERT_EQ(a.wasTouching, b.wasTouching) << c.what << ", step " << step;
        }
        EXPECT_EQ(inPlaceLog, calledLog) << c.what;
        if (c.timer > 0) {
            EXPECT_FALSE(inPlaceLog.empty()) << c.what;
        }
    }

    // No limit (0) lets an infinite velocity through to the velocity rule,
    // which makes it NaN; a finite one beside it stays as it is.
    auto unlimited = rt::make<PxSprite>();
    unlimited->velocity->set(inf, 5);
    unlimited->maxVelocity->set(0, 0);
    unlimited->update(0.5);
    EXPECT_TRUE(std::isnan(unlimited->velocity.x()));
    EXPECT_EQ(unlimited->velocity.y(), 5);

    // A class's own setters still hear every write of the step, in order.
    auto hears = rt::make<HearsItsSteps>();
    hears->velocity->set(0, 60);
    hears->angularVelocity = 120;
    hears->update(0.5);
    EXPECT_EQ(hears->heard, (std::vector<double>{60, 30}));
    EXPECT_EQ(hears->y, 30);
}

// A plain clip's step to its next position is taken in place; a class
// with a set_frame of its own goes through the clip and the controller.
// Both must show the same frames, keep the same clocks and positions and
// report the same finishes, also when the frames are changed between steps
// (the shown copy is made again) and the clip needs the general rules
// (several positions a step, wrapping, finishing, indices past the sprite's
// frames).
namespace PxSpriteTest {
struct ShowsByCall : PxSprite {
    FrameRef set_frame(const FrameRef& value) override { return PxSprite::set_frame(value); }
};
} // namespace PxSpriteTest

TEST_F(SpriteTest, TheInPlaceFrameChangeShowsWhatTheCalledChangeShows) {
    using namespace PxSpriteTest;
    struct Case {
        const char* what;
        std::initializer_list<int> list;
        double fps;
        bool looped, reversed;
        int loopPoint, start;
    };
    const Case cases[] = {
        {"looping", {0, 1, 2, 3}, 24, true, false, 0, 0},
        {"looping from a loop point", {0, 1, 2, 3}, 24, true, false, 2, 1},
        {"looping in reverse", {0, 1, 2, 3}, 24, true, true, 1, 0},
        {"played once", {0, 1, 2, 3}, 24, false, false, 0, 0},
        {"played once in reverse", {3, 2, 1, 0}, 24, false, true, 0, 0},
        {"several positions a step", {0, 1, 2, 3}, 130, true, false, 0, 0},
        {"indices past the frames and below 0", {0, 6, 3, -1, 9}, 24, true, false, 0, 0},
        {"a loop point past the list", {0, 1, 2}, 24, true, false, 7, 0},
        {"one position", {2}, 24, true, false, 0, 0},
    };
    auto bitsOf = [](double v) { return std::bit_cast<uint64_t>(v); };
    for (const Case& c : cases) {
        std::vector<std::string> inPlaceLog, calledLog;
        rt::Ref<PxFramesCollection> inPlaceAtlas = makeAtlas({"a", "b", "c", "d"}, 8, 8, "inPlace");
        rt::Ref<PxFramesCollection> calledAtlas = makeAtlas({"a", "b", "c", "d"}, 8, 8, "called");
        auto setUp = [&](PxSprite& s, const rt::Ref<PxFramesCollection>& atlas, std::vector<std::string>& log) {
            s.set_frames(atlas);
            s.animation->add("clip", ints(c.list), c.fps, c.looped);
            // As a script writes it: indices the sprite has no frame for stay.
            s.animation->getByName("clip")->write_frames(ints(c.list));
            s.animation->finishCallback = [&log](std::string name) { log.push_back("finished " + name); };
            s.animation->play("clip", true, c.reversed, c.start);
            s.animation->_curAnim->loopPoint = c.loopPoint;
        };
        auto inPlace = rt::make<PxSprite>();
        auto called = rt::make<ShowsByCall>();
        setUp(*inPlace, inPlaceAtlas, inPlaceLog);
        setUp(*called, calledAtlas, calledLog);
        for (int step = 0; step < 40; ++step) {
            if (step == 13) {
                // A frame changed by a script: the next time it is shown,
                // its copy shows the change.
                for (PxFramesCollection* atlas : {inPlaceAtlas.get(), calledAtlas.get()}) {
                    atlas->getByIndex(2)->frame->x += 1;
                    atlas->getByIndex(3)->offset.set(2, 1);
                }
            }
            const double elapsed = step % 5 == 4 ? 1.0 / 30 : 1.0 / 60;
            inPlace->update(elapsed);
            called->update(elapsed);
            const PxSprite& a = *inPlace;
            const PxSprite& b = *called;
            const PxAnimation& clipA = *a.animation->_curAnim;
            const PxAnimation& clipB = *b.animation->_curAnim;
            const std::string at = std::string(c.what) + ", step " + std::to_string(step);
            ASSERT_EQ(bitsOf(clipA._frameTimer), bitsOf(clipB._frameTimer)) << at;
            ASSERT_EQ(clipA.curFrame, clipB.curFrame) << at;
            ASSERT_EQ(clipA.curIndex, clipB.curIndex) << at;
            ASSERT_EQ(clipA.finished, clipB.finished) << at;
            ASSERT_EQ(a.animation->frameIndex, b.animation->frameIndex) << at;
            ASSERT_TRUE(a.frame && b.frame) << at;
            ASSERT_EQ(a.frame->name, b.frame->name) << at;
            // An index below 0 shows the first frame.
            ASSERT_EQ(a.frame.get(), inPlaceAtlas->getByIndex(std::max(a.animation->frameIndex, 0))) << at;
            ASSERT_TRUE(a._frame && b._frame) << at;
            EXPECT_NE(a._frame.get(), a.frame.get()) << at << ": a copy is shown, not the frame";
            EXPECT_EQ(a._frame->frame->x, b._frame->frame->x) << at;
            EXPECT_EQ(a._frame->offset.x(), b._frame->offset.x()) << at;
            EXPECT_EQ(a._frameShared, b._frameShared) << at;
            ASSERT_TRUE(a._drawnAt && b._drawnAt) << at;
            EXPECT_EQ(a._drawnAt->rect[0], b._drawnAt->rect[0]) << at;
            EXPECT_EQ(a._drawnAt->matrix[4], b._drawnAt->matrix[4]) << at;
            EXPECT_EQ(a.frameWidth, b.frameWidth) << at;
            EXPECT_EQ(a._halfSize.x(), b._halfSize.x()) << at;
        }
        EXPECT_EQ(inPlaceLog, calledLog) << c.what;
        if (!c.looped) {
            EXPECT_FALSE(inPlaceLog.empty()) << c.what;
        }
    }
}

// A frame written by name between two showings of it (its own fields, the
// rectangle and point objects it holds, its graphic): the next time a clip
// steps onto it, the copy shown has the new values, as a fresh copy of the
// frame would, and the sprite takes its size from them.
TEST_F(SpriteTest, AClipShowsAFrameWrittenByNameBetweenItsShowings) {
    using Write = std::function<void(PxFrame&)>;
    auto pointOf = [](PxFrame& f, const char* field) { return rt::getField(&f, field).asObject(); };
    const rt::Ref<PxGraphic> another = cached(8, 8, "another graphic");
    struct Case {
        const char* what;
        Write write;
    };
    const Case cases[] = {
        {"angle", [](PxFrame& f) { rt::setField(&f, "angle", rt::Dynamic(90)); }},
        {"flipX", [](PxFrame& f) { rt::setField(&f, "flipX", rt::Dynamic(true)); }},
        {"flipY", [](PxFrame& f) { rt::setField(&f, "flipY", rt::Dynamic(true)); }},
        {"type", [](PxFrame& f) { rt::setField(&f, "type", rt::Dynamic(PxFrameKind::EMPTY)); }},
        {"name", [](PxFrame& f) { rt::setField(&f, "name", rt::Dynamic(std::string("renamed"))); }},
        {"no name", [](PxFrame& f) { rt::setField(&f, "name", rt::Dynamic()); }},
        {"the rectangle's x", [](PxFrame& f) { rt::setField(rt::getField(&f, "frame").asObject(), "x", rt::Dynamic(1)); }},
        {"the rectangle's height",
         [](PxFrame& f) { rt::setField(rt::getField(&f, "frame").asObject(), "height", rt::Dynamic(5)); }},
        {"a new rectangle", [](PxFrame& f) { rt::setField(&f, "frame", rt::Dynamic(PxRect::get(16, 0, 8, 6))); }},
        {"the source size's point", [&](PxFrame& f) { rt::setField(pointOf(f, "sourceSize"), "x", rt::Dynamic(11.75)); }},
        {"the offset's point", [&](PxFrame& f) { rt::setField(pointOf(f, "offset"), "y", rt::Dynamic(-2)); }},
        {"a new source size", [](PxFrame& f) { rt::setField(&f, "sourceSize", rt::Dynamic(PxPoint::get(20, 3))); }},
        {"no graphic", [](PxFrame& f) { rt::setField(&f, "parent", rt::Dynamic()); }},
        {"another graphic", [&](PxFrame& f) { f.set_parent(another.get()); }},
        {"the rectangle's y", [](PxFrame& f) { rt::setField(rt::getField(&f, "frame").asObject(), "y", rt::Dynamic(1)); }},
        {"the rectangle's width",
         [](PxFrame& f) { rt::setField(rt::getField(&f, "frame").asObject(), "width", rt::Dynamic(5)); }},
        {"the source size's y", [&](PxFrame& f) { rt::setField(pointOf(f, "sourceSize"), "y", rt::Dynamic(3.5)); }},
        {"the offset's x", [&](PxFrame& f) { rt::setField(pointOf(f, "offset"), "x", rt::Dynamic(1)); }},
    };
    for (const Case& c : cases) {
        rt::Ref<PxFramesCollection> atlas = makeAtlas({"a", "b", "c", "d"}, 8, 8, std::string("written ") + c.what);
        auto sprite = rt::make<PxSprite>();
        sprite->set_frames(atlas);
        sprite->animation->add("clip", ints({0, 1, 2, 3}), 30);
        sprite->animation->play("clip");
        PxFrame& written = *atlas->getByIndex(2);
        auto stepOnto = [&](int index) {
            for (int step = 0; step < 8 && sprite->animation->frameIndex != index; ++step) sprite->update(1.0 / 60);
            ASSERT_EQ(sprite->animation->frameIndex, index) << c.what;
        };
        stepOnto(2);
        const rt::Ref<PxFrame> before = sprite->_frame;
        stepOnto(3);
        c.write(written);
        stepOnto(2);
        const PxFrame& shown = *sprite->_frame;
        const rt::Ref<PxFrame> fresh = written.copyTo();
        EXPECT_NE(sprite->_frame, before) << c.what << ": the old copy is not shown again";
        EXPECT_TRUE(sprite->_frameShared) << c.what;
        EXPECT_EQ(shown.angle, fresh->angle) << c.what;
        EXPECT_EQ(shown.flipX, fresh->flipX) << c.what;
        EXPECT_EQ(shown.flipY, fresh->flipY) << c.what;
        EXPECT_EQ(shown.type, fresh->type) << c.what;
        EXPECT_EQ(shown.name, fresh->name) << c.what;
        EXPECT_EQ(shown.get_parent(), fresh->get_parent()) << c.what;
        ASSERT_TRUE(shown.frame && fresh->frame) << c.what;
        EXPECT_TRUE(shown.frame->x == fresh->frame->x && shown.frame->width == fresh->frame->width &&
                    shown.frame->height == fresh->frame->height)
            << c.what;
        EXPECT_TRUE(shown.sourceSize.x() == fresh->sourceSize.x() && shown.sourceSize.y() == fresh->sourceSize.y())
            << c.what;
        EXPECT_TRUE(shown.offset.x() == fresh->offset.x() && shown.offset.y() == fresh->offset.y()) << c.what;
        EXPECT_EQ(sprite->frameWidth, rt::toInt(written.sourceSize.x())) << c.what;
        EXPECT_EQ(sprite->_halfSize.x(), sprite->frameWidth * 0.5) << c.what;
        // Shown once more unchanged, the same copy stands.
        const rt::Ref<PxFrame> kept = sprite->_frame;
        stepOnto(3);
        stepOnto(2);
        EXPECT_EQ(sprite->_frame, kept) << c.what;
    }
}

// A clip's frame change takes the frame's size as rt::toInt takes each
// side (fractions cut toward 0, sides past 32 bits wrapped, NaN and
// infinities 0) and halves it into _halfSize, also where that point lives
// in another object.
TEST_F(SpriteTest, AFrameChangeTakesTheSizeAsToIntTakesIt) {
    const double nan = std::nan(""), inf = INFINITY;
    struct Case {
        const char* what;
        double width, height;
        bool halvesElsewhere;
    };
    const Case cases[] = {
        {"whole", 8, 6, false},
        {"fractions", 8.75, -3.25, false},
        {"the top of 32 bits", 2147483647.75, -2147483647.75, false},
        {"2^31 and -2^31", 2147483648.0, -2147483648.0, false},
        {"past 32 bits", 3e9, -5e9, false},
        {"past 64 bits", 1e20, -1e300, false},
        {"NaN beside a width", nan, 4, false},
        {"infinities", inf, -inf, false},
        {"halves kept in another object", 9.5, 7, true},
        {"halves kept in another object, past 32 bits", 3e9, 7, true},
    };
    auto bitsOf = [](double v) { return std::bit_cast<uint64_t>(v); };
    for (const Case& c : cases) {
        rt::Ref<PxFramesCollection> atlas = makeAtlas({"a", "b"}, 8, 8, std::string("sized ") + c.what);
        atlas->getByIndex(1)->sourceSize.set(c.width, c.height);
        auto sprite = rt::make<PxSprite>();
        sprite->set_frames(atlas);
        auto host = rt::make<PxObject>();
        rt::Ref<PxBasePoint> halves = PxPoint::get(0, 0);
        if (c.halvesElsewhere) {
            host->velocity = halves;
            sprite->_halfSize = halves;
        }
        sprite->animation->add("clip", ints({0, 1}), 30);
        sprite->animation->play("clip");
        for (int step = 0; step < 4 && sprite->animation->frameIndex != 1; ++step) sprite->update(1.0 / 60);
        ASSERT_EQ(sprite->animation->frameIndex, 1) << c.what;
        const int32_t w = rt::toInt(c.width), h = rt::toInt(c.height);
        EXPECT_EQ(sprite->frameWidth, w) << c.what;
        EXPECT_EQ(sprite->frameHeight, h) << c.what;
        EXPECT_EQ(bitsOf(sprite->_halfSize.x()), bitsOf(w * 0.5)) << c.what;
        EXPECT_EQ(bitsOf(sprite->_halfSize.y()), bitsOf(h * 0.5)) << c.what;
        EXPECT_EQ(sprite->_flashRect.width, w) << c.what;
        EXPECT_EQ(sprite->_flashRect.height, h) << c.what;
        if (c.halvesElsewhere) {
            EXPECT_EQ(halves->x(), w * 0.5) << c.what;
            EXPECT_EQ(halves->y(), h * 0.5) << c.what;
        }
    }
}

TEST_F(SpriteTest, TheScratchMatrixIsMadeWhenFirstReached) {
    auto byCode = rt::make<PxSprite>();
    EXPECT_FALSE(byCode->_matrix) << "nothing made by construction";
    PxMatrix* first = byCode->read__matrix().get();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->a == 1 && first->b == 0 && first->c == 0 && first->d == 1 && first->tx == 0 && first->ty == 0);
    EXPECT_EQ(byCode->read__matrix().get(), first);

    auto byName = rt::make<PxSprite>();
    const rt::Dynamic seen = rt::getField(byName.get(), "_matrix");
    ASSERT_NE(seen.asObject(), nullptr);
    EXPECT_EQ(rt::getField(byName.get(), "_matrix").asObject(), seen.asObject());
    EXPECT_EQ(byName->read__matrix().get(), seen.asObject());
    EXPECT_EQ(rt::getField(seen.asObject(), "a"), rt::Dynamic(1));

    auto given = rt::make<PxMatrix>(2, 0, 0, 2, 5, 5);
    auto written = rt::make<PxSprite>();
    rt::setField(written.get(), "_matrix", rt::Dynamic(given));
    EXPECT_EQ(written->read__matrix(), given);
    EXPECT_FALSE(written->destroyed());

    // initVars gives a live sprite a fresh identity matrix, as it always did.
    const rt::Ref<PxMatrix> held = byCode->read__matrix();
    held->translate(3, 4);
    byCode->initVars();
    ASSERT_TRUE(byCode->read__matrix());
    EXPECT_NE(byCode->read__matrix(), held);
    EXPECT_EQ(byCode->read__matrix()->tx, 0);

    auto untouched = rt::make<PxSprite>();
    untouched->destroy();
    EXPECT_TRUE(untouched->destroyed());
    EXPECT_TRUE(rt::getField(untouched.get(), "_matrix").isNull());
    EXPECT_FALSE(untouched->read__matrix());
}

// Every drawing class draws while its matrix is still owed, and nothing
// once destroyed, whether or not it had made its matrix.
TEST_F(SpriteOnCameraTest, OwedMatricesDrawAndDestroyedObjectsDrawNothing) {
    struct Case {
        const char* name;
        std::function<rt::Ref<PxSprite>()> make;
        bool drawsLive;
    };
    const Case cases[] = {
        {"sprite", [] { auto s = rt::make<PxSprite>(); s->makeGraphic(8, 8); return rt::Ref<PxSprite>(s); }, true},
        {"turned sprite",
         [] {
             auto s = rt::make<PxSprite>();
             s->makeGraphic(8, 8);
             s->set_angle(30);
             s->set_flipX(true);
             return rt::Ref<PxSprite>(s);
         },
         true},
        {"bar", [] { return rt::Ref<PxSprite>(rt::make<PxBar>(10, 10)); }, true},
        {"text", [] { return rt::Ref<PxSprite>(rt::make<PxText>(10, 10, 100, std::string("words"), 12)); }, true},
        {"background", [] { return rt::Ref<PxSprite>(rt::make<PxBGSprite>()); }, true},
        {"effect sprite", [] { return rt::Ref<PxSprite>(rt::make<PxEffectSprite>()); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool madeFirst : {false, true}) {
            rt::Ref<PxSprite> live = c.make();
            if (madeFirst) live->read__matrix();
            camera->clearDrawStack();
            live->draw();
            if (c.drawsLive) {
                EXPECT_FALSE(queued().empty()) << "madeFirst " << madeFirst;
            }
            EXPECT_FALSE(live->destroyed());

            rt::Ref<PxSprite> gone = c.make();
            if (madeFirst) gone->read__matrix();
            gone->destroy();
            camera->clearDrawStack();
            gone->draw();
            EXPECT_TRUE(queued().empty()) << "madeFirst " << madeFirst;
        }
    }
}

// A sprite drawn from its baked frame pixels shows them through a frame of
// its own: the shared frame copy it showed before stays as it was for the
// others, and each draws its own picture.
TEST_F(SpriteOnCameraTest, FramePixelsAreShownThroughACopyOfTheSpritesOwn) {
    auto atlas = makeAtlas({"a", "b"});
    auto baked = rt::make<PxSprite>();
    auto plain = rt::make<PxSprite>();
    baked->set_frames(atlas);
    plain->set_frames(atlas);
    ASSERT_EQ(baked->_frame, plain->_frame);
    PxGraphic* atlasGraphic = plain->_frame->get_parent();

    baked->set_useFramePixels(true);
    baked->set_color(0x00FF00);
    baked->draw();
    plain->draw();
    ASSERT_TRUE(baked->_frameGraphic);
    EXPECT_NE(baked->_frame, plain->_frame);
    EXPECT_EQ(baked->_frame->get_parent(), baked->_frameGraphic.get());
    EXPECT_EQ(plain->_frame->get_parent(), atlasGraphic);
    std::vector<PxGraphic*> drawn;
    for (PxDrawBaseItem* item = camera->_headOfDrawStack.get(); item; item = item->next.get())
        drawn.push_back(item->graphics.get());
    EXPECT_EQ(drawn, (std::vector<PxGraphic*>{baked->_frameGraphic.get(), atlasGraphic}));

    // A third sprite still shares the untouched copy.
    auto later = rt::make<PxSprite>();
    later->set_frames(atlas);
    EXPECT_EQ(later->_frame, plain->_frame);
}

} // namespace
