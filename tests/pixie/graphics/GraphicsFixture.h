#pragma once
// A fresh bitmap cache per test, tile rendering on, nothing persistent by
// default; the cache and flags are put back afterwards.
#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxFrame.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "platform/bitmap/BitmapData.h"

#include <gtest/gtest.h>

namespace graphicstest {

// The cache and flags set up for one test and put back afterwards.
class GraphicsWorld {
public:
    void setUp() {
        savedCache_ = PxG::bitmap;
        savedTile_ = PxG::renderTile;
        savedBlit_ = PxG::renderBlit;
        savedPersist_ = PxGraphic::defaultPersist;
        PxG::bitmap = rt::make<BitmapFrontEnd>();
        PxG::renderTile = true;
        PxG::renderBlit = false;
        PxGraphic::defaultPersist = false;
    }
    void tearDown() {
        PxG::bitmap->reset();
        PxG::bitmap = savedCache_;
        PxG::renderTile = savedTile_;
        PxG::renderBlit = savedBlit_;
        PxGraphic::defaultPersist = savedPersist_;
    }

private:
    rt::Ref<BitmapFrontEnd> savedCache_;
    bool savedTile_ = false, savedBlit_ = false, savedPersist_ = false;
};

class GraphicsTest : public ::testing::Test {
protected:
    void SetUp() override { world_.setUp(); }
    void TearDown() override { world_.tearDown(); }

public:
    // A w × h bitmap whose pixel (x, y) is opaque with red x and green y.
    static rt::Ref<platform::BitmapData> gradient(int w, int h) {
        auto b = rt::make<platform::BitmapData>(w, h, true, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) b->setPixel32(x, y, 0xFF000000u | uint32_t(x) << 16 | uint32_t(y) << 8);
        return b;
    }

protected:
    BitmapFrontEnd& cache() { return *PxG::bitmap; }

private:
    GraphicsWorld world_;
};

} // namespace graphicstest
