// Cameras on screen: batches become draw calls, the view maps world
// points to window pixels, effects paint over the batches. Pixels are read
// back from a headless GL context.
#include "pixie/CameraFixture.h"
#include "pixie/PixieGLTest.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/graphics/tile/PxDrawBaseItem.h"
#include "pixie/graphics/tile/PxGraphicsShader.h"
#include "pixie/graphics/tile/PxDrawTrianglesItem.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/geom/ColorTransform.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>
#undef STB_IMAGE_WRITE_IMPLEMENTATION

#include <functional>
#include <string>
#include <vector>

namespace {

using platform::ColorTransform;
using pixietest::near;

class CameraRenderTest : public pixietest::StageGLTest<pixietest::CameraWorld> {
protected:
    static rt::Ref<PxGraphic> graphic(uint32_t color, int size = 4) {
        return PxGraphic::fromBitmapData(rt::make<platform::BitmapData>(size, size, true, color), true);
    }
    static PxFrame* frameOf(const rt::Ref<PxGraphic>& g) { return g->get_imageFrame()->getByIndex(0); }

    // A sprite drawn as one quad: its frame scaled and placed at a world
    // position, seen through the camera's scroll.
    static void sprite(PxCamera& cam, PxFrame* frame, double x, double y, double scale = 1,
                       const ColorTransform* t = nullptr, PxGraphicsShader* shader = nullptr,
                       platform::BlendMode blend = platform::BlendMode::NORMAL) {
        const platform::Matrix m(scale, 0, 0, scale, x - cam.scroll->x(), y - cam.scroll->y());
        cam.drawPixels(frame, nullptr, m, t, blend, false, shader);
    }

    // One frame of the game's drawing: lock, draws, render, unlock, then
    // the stage; pixels as 0xAARRGGBB.
    std::vector<uint32_t> frame(const std::function<void()>& draws) { return gameFrame(*stage, draws); }
};

TEST_F(CameraRenderTest, BatchesSplitOnColourAndShaderButNeverOnAlpha) {
    auto cam = camera();
    auto white = graphic(0xFFFFFFFF), grey = graphic(0xFF808080);
    const ColorTransform noRed(0, 1, 1, 1), halfAlpha(1, 1, 1, 0.5), blueOffset(1, 1, 1, 1, 0, 0, 127, 0);
    auto shaderA = rt::make<PxGraphicsShader>(), shaderB = rt::make<PxGraphicsShader>();
    struct Quad {
        PxFrame* frame;
        const ColorTransform* transform;
        PxGraphicsShader* shader;
        uint32_t expected;
    };
    struct Case {
        const char* what;
        std::vector<Quad> quads;
        int drawCalls;
    };
    PxFrame* w = frameOf(white);
    const Case cases[] = {
        {"three plain quads", {{w, nullptr, nullptr, 0xFFFFFFFF}, {w, nullptr, nullptr, 0xFFFFFFFF},
                               {w, nullptr, nullptr, 0xFFFFFFFF}}, 1},
        {"a red multiplier makes a second", {{w, nullptr, nullptr, 0xFFFFFFFF}, {w, nullptr, nullptr, 0xFFFFFFFF},
                                             {w, &noRed, nullptr, 0xFF00FFFF}}, 2},
        {"an offset makes a second", {{frameOf(grey), nullptr, nullptr, 0xFF808080},
                                      {frameOf(grey), &blueOffset, nullptr, 0xFF8080FF}}, 2},
        {"alpha alone never splits", {{w, nullptr, nullptr, 0xFFFFFFFF}, {w, &halfAlpha, nullptr, 0xFF808080},
                                      {w, nullptr, nullptr, 0xFFFFFFFF}}, 1},
        {"two shader objects split", {{w, nullptr, shaderA.get(), 0xFFFFFFFF}, {w, nullptr, shaderB.get(), 0xFFFFFFFF}},
         2},
    };
    for (const Case& c : cases) {
        auto px = frame([&] {
            for (size_t i = 0; i < c.quads.size(); ++i)
                sprite(*cam, c.quads[i].frame, 10 + 10 * static_cast<double>(i), 10, 1, c.quads[i].transform,
                       c.quads[i].shader);
        });
        EXPECT_EQ(PxDrawBaseItem::drawCalls, c.drawCalls) << c.what;
        for (size_t i = 0; i < c.quads.size(); ++i)
            EXPECT_TRUE(near(at(px, 11 + 10 * static_cast<int>(i), 11), c.quads[i].expected)) << c.what << " quad " << i;
        EXPECT_EQ(at(px, 8, 8), 0xFF000000u) << c.what;
    }
}

TEST_F(CameraRenderTest, TriangleMeshesDrawTheirTextureAndAreCulledOutsideTheView) {
    const bool tile = PxG::renderTile;
    PxG::renderTile = true;
    auto cam = camera();
    auto red = graphic(0xFFFF0000);
    // A 100 x 100 square as two triangles, then one far off to the left.
    const std::vector<double> square = {0, 0, 100, 0, 100, 100, 0, 100};
    const std::vector<int32_t> indices = {0, 1, 2, 2, 3, 0};
    const std::vector<double> uv = {0, 0, 1, 0, 1, 1, 0, 1};
    auto px = frame([&] {
        cam->drawTriangles(red.get(), square, indices, uv, nullptr, PxPoint::get(50, 60));
        cam->drawTriangles(red.get(), square, indices, uv, nullptr, PxPoint::get(-500, 60));
        // A quad after triangles of the same graphic starts a new batch.
        sprite(*cam, frameOf(red), 400, 400);
    });
    PxG::renderTile = tile;
    EXPECT_EQ(at(px, 100, 110), 0xFFFF0000u);
    EXPECT_EQ(at(px, 40, 110), 0xFF000000u);
    EXPECT_EQ(at(px, 160, 110), 0xFF000000u);
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 2);
}

TEST_F(CameraRenderTest, AtZoomTwoTheWorldCentreLandsOnTheScreenCentre) {
    auto cam = camera();
    cam->set_zoom(2);
    auto red = graphic(0xFFFF0000, 1);
    auto px = frame([&] { sprite(*cam, frameOf(red), 640, 360); });
    EXPECT_EQ(at(px, 640, 360), 0xFFFF0000u);
    EXPECT_EQ(at(px, 641, 361), 0xFFFF0000u) << "one world pixel covers two";
    EXPECT_EQ(at(px, 639, 359), 0xFF000000u);
    EXPECT_EQ(at(px, 642, 362), 0xFF000000u);
}

TEST_F(CameraRenderTest, TransparentTexelsStayTransparentUnderAColourOffset) {
    auto cam = camera();
    cam->bgColor = 0xFF0000FF;
    auto bitmap = rt::make<platform::BitmapData>(2, 1, true, 0xFF808080);
    bitmap->setPixel32(1, 0, 0x00000000);
    auto g = PxGraphic::fromBitmapData(bitmap, true);
    const ColorTransform offset(1, 1, 1, 1, 100, 100, 100, 100);
    auto px = frame([&] { sprite(*cam, frameOf(g), 100, 100, 4, &offset); });
    EXPECT_TRUE(near(at(px, 101, 101), 0xFFE4E4E4));
    EXPECT_EQ(at(px, 105, 101), 0xFF0000FFu) << "the background shows through";
}

TEST_F(CameraRenderTest, EffectsPaintOverTheBatches) {
    auto white = graphic(0xFFFFFFFF);
    struct Case {
        const char* what;
        std::function<void(PxCamera&)> start;
        uint32_t expected;
    };
    const Case cases[] = {
        {"a half-transparent flash paints 128/255 of its colour",
         [](PxCamera& c) { c.flash(0x80FFFFFF); }, 0xFF808080},
        {"a flash colour with alpha byte 0 paints opaque", [](PxCamera& c) { c.flash(0x00FF0000); }, 0xFFFF0000},
        {"a fade to black of duration 0 covers everything",
         [](PxCamera& c) {
             c.fade(0xFF000000, 0);
             c.update(1 / 60.0);
         },
         0xFF000000},
    };
    for (const Case& c : cases) {
        PxG::cameras->reset(rt::make<PxCamera>());
        auto cam = PxG::camera;
        stage->removeChildren();
        stage->addChild(cam->flashSprite);
        cam->bgColor = 0xFF000000;
        c.start(*cam);
        // A batch with its own blend right before the effects: they must
        // not paint in it (multiplying over black would leave black).
        auto px = frame([&] { sprite(*cam, frameOf(white), 10, 10, 1, nullptr, nullptr, platform::BlendMode::MULTIPLY); });
        EXPECT_TRUE(near(at(px, 11, 11), c.expected)) << c.what;
        EXPECT_TRUE(near(at(px, 600, 300), c.expected)) << c.what;
    }
    auto cam = PxG::camera;
    auto px = frame([&] { sprite(*cam, frameOf(white), 10, 10); });
    EXPECT_TRUE(near(at(px, 11, 11), 0xFF000000)) << "the finished fade out still covers the view";
}

// Two cameras with zoom and a flash, written to screenshots/cameras.png
// beside the test program for a person to look at.
TEST_F(CameraRenderTest, TwoCamerasWithZoomAndFlash) {
    auto left = camera(0, 0, 640, 720);
    auto right = camera(640, 0, 640, 720, 1);
    right->set_zoom(2);
    right->bgColor = 0xFF202040;
    right->flash(0x60FFFFFF, 1);
    right->update(0.25);
    auto sheet = rt::make<platform::BitmapData>(16, 16, true, 0xFFFFFFFF);
    sheet->fillRect(platform::Rectangle(2, 2, 12, 12), 0xFF3070E0);
    sheet->fillRect(platform::Rectangle(6, 6, 4, 4), 0x00000000);
    auto g = PxGraphic::fromBitmapData(sheet, true);
    PxFrame* f = frameOf(g);
    const ColorTransform warm(1, 0.6, 0.3, 1), faded(1, 1, 1, 0.5);

    // Runs of warm-tinted and other sprites: only the tint splits batches.
    int runs = 0;
    bool lastWarm = false;
    auto px = frame([&] {
        for (PxCamera* cam : {left.get(), right.get()})
            for (int row = 0; row < 8; ++row)
                for (int col = 0; col < 10; ++col) {
                    const bool isWarm = (row + col) % 3 == 0;
                    const ColorTransform* t = isWarm ? &warm : (row + col) % 3 == 1 ? &faded : nullptr;
                    if (cam == left.get() && (row + col == 0 || isWarm != lastWarm)) ++runs;
                    lastWarm = isWarm;
                    sprite(*cam, f, 20 + col * 60, 40 + row * 80, 2, t);
                }
    });
    EXPECT_EQ(PxDrawBaseItem::drawCalls, 2 * runs);
    EXPECT_TRUE(near(at(px, 21, 41), 0xFFFF994C)) << "left camera, first sprite, tinted warm";
    EXPECT_EQ(at(px, 633, 5), 0xFF000000u) << "left camera background";
    // The right camera shows view x 160..480 at zoom 2 in window x
    // 640..1280: the sprite at world (260, 360), 32 world pixels wide,
    // covers window (840, 360) to (904, 424). The flash, 0x60 alpha at 0.75
    // of its course, lies over it.
    EXPECT_TRUE(near(at(px, 856, 376), 0xFF6A98E9, 3)) << "blue texel under the flash";
    EXPECT_TRUE(near(at(px, 873, 393), 0xFF5F5F76, 3)) << "background through the transparent hole, flashed";
    EXPECT_TRUE(near(at(px, 839, 376), 0xFF5F5F76, 3)) << "left of the sprite";

    pixietest::saveScreenshot(px, "cameras.png");
}

} // namespace
