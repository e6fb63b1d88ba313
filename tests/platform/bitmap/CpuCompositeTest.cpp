// Pictures baked once and kept (animation-tool atlases) are drawn on the
// CPU, so they are the same on every machine, with or without a GPU.
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"

#include "../gl/OffscreenGL.h"

#include <gtest/gtest.h>

namespace cpucompositetest {

using namespace platform;

namespace {

// Two nested containers, each with a colour transform, alpha and matrix,
// over a smoothed bitmap turned a quarter turn: what baking composes.
rt::Ref<Sprite> nestedTree() {
    auto picture = rt::make<BitmapData>(2, 4, true, 0xFF808080);
    picture->fillRect(Rectangle(0, 0, 2, 2), 0xFFFF0000);
    auto bitmap = rt::make<Bitmap>(picture, true);
    bitmap->setRotation(-90);
    bitmap->setY(2);
    auto inner = rt::make<Sprite>();
    inner->name = "inner";
    inner->addChild(bitmap);
    inner->setColorTransform(ColorTransform(1, 0.5, 1, 1, 0, 0, 40, 0));
    inner->setMatrix(Matrix(2, 0, 0, 2, 1, 1));
    auto outer = rt::make<Sprite>();
    outer->addChild(inner);
    outer->setAlpha(0.5);
    auto root = rt::make<Sprite>();
    root->addChild(outer);
    return root;
}

} // namespace

TEST(CpuComposite, NestedTransformsColoursAndAlphaCompose) {
    auto root = nestedTree();
    const Rectangle b = root->getBounds(root.get());
    EXPECT_NEAR(b.x, 1, 1e-9);
    EXPECT_NEAR(b.y, 1, 1e-9);
    EXPECT_NEAR(b.width, 8, 1e-9);
    EXPECT_NEAR(b.height, 4, 1e-9);
    BitmapData out(10, 6, true, 0);
    out.drawOnCpu(*root);
    // Stored top (red) is shown on the left; blue offset 40, half alpha
    // (127.5 truncated).
    EXPECT_EQ(out.getPixel32(2, 2), 0x7FFF0028u);
    EXPECT_EQ(out.getPixel32(7, 3), 0x7F8040A8u);
    EXPECT_EQ(out.getPixel32(0, 0), 0u);
    EXPECT_EQ(out.getPixel32(9, 3), 0u);
}

TEST(CpuComposite, SamePixelsWhetherOrNotARendererIsCurrent) {
    auto root = nestedTree();
    BitmapData without(10, 6, true, 0);
    without.drawOnCpu(*root, nullptr, nullptr, BlendMode::NORMAL, nullptr, true);
    platform::testing::OffscreenGL gl;
    gl.open(16, 16);
    if (!gl.renderer) GTEST_SKIP() << "no GL on this machine";
    BitmapData with(10, 6, true, 0);
    with.drawOnCpu(*root, nullptr, nullptr, BlendMode::NORMAL, nullptr, true);
    gl.close();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(with.getPixel32(x, y), without.getPixel32(x, y)) << x << "," << y;
}

} // namespace cpucompositetest
