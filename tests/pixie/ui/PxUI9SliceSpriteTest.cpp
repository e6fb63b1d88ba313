// Nine-slice pictures: corners keep their pixels at any size, edges and
// the centre stretch, and equal boxes share one cached graphic.
#include "UIKitFixture.h"

#include "pixie/graphics/PxGraphic.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/ui/PxUI9SliceSprite.h"
#include "platform/bitmap/BitmapData.h"

namespace {

using uikit::UIKitTest;

// 6 × 6: each pixel of the 2-pixel corners its own colour, the edges and
// the centre flat.
rt::Ref<platform::BitmapData> source() {
    // The opaque grey fill is what the centre keeps, since the loops below repaint only the
    // corners and the edges.
    auto b = rt::make<platform::BitmapData>(6, 6, true, 0xFF808080);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const bool cornerX = x < 2 || x >= 4, cornerY = y < 2 || y >= 4;
            // Red grows with x and green with y, so each corner pixel names its own place: (5, 1)
            // becomes 0xFFC82800, from 5 * 40 = 0xC8 and 1 * 40 = 0x28. A corner that was swapped,
            // mirrored or blended would then fail the comparison.
            if (cornerX && cornerY) b->setPixel32(x, y, 0xFF000000u | uint32_t(x * 40) << 16 | uint32_t(y * 40) << 8);
            else if (cornerX || cornerY) b->setPixel32(x, y, 0xFF0000FF);
        }
    return b;
}

TEST_F(UIKitTest, NineSliceCornersKeepTheirPixels) {
    auto from = source();
    // Cut positions in the source: on both axes pixels 0–1 and 4–5 belong to corners, and 2–3 are
    // the part that stretches.
    const std::vector<int32_t> slices{2, 2, 4, 4};
    // The source's own size, then one stretched mostly across and one mostly down. At 7 wide the
    // middle is 7 - 4 = 3 pixels.
    for (auto [w, h] : {std::pair{6, 6}, std::pair{40, 9}, std::pair{7, 30}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        auto graphic = PxUI9SliceSprite::sliced(rt::Dynamic(from.get()), slices, w, h);
        ASSERT_TRUE(graphic);
        const platform::BitmapData& out = *graphic->bitmap;
        ASSERT_EQ(out.width(), w);
        ASSERT_EQ(out.height(), h);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                EXPECT_EQ(out.getPixel32(x, y), from->getPixel32(x, y));
                // Right-hand corners are measured from the far side: at w = 40, output column 38
                // must equal source column 4.
                EXPECT_EQ(out.getPixel32(w - 2 + x, y), from->getPixel32(4 + x, y));
                EXPECT_EQ(out.getPixel32(x, h - 2 + y), from->getPixel32(x, 4 + y));
                EXPECT_EQ(out.getPixel32(w - 2 + x, h - 2 + y), from->getPixel32(4 + x, 4 + y));
            }
        EXPECT_EQ(out.getPixel32(w / 2, 0), 0xFF0000FFu) << "top edge";
        EXPECT_EQ(out.getPixel32(0, h / 2), 0xFF0000FFu) << "left edge";
        EXPECT_EQ(out.getPixel32(w / 2, h / 2), 0xFF808080u) << "centre";
    }
}

TEST_F(UIKitTest, EqualBoxesShareOneGraphicAndResizeMakesANewOne) {
    auto a = rt::make<PxUI9SliceSprite>(0, 0, rt::Dynamic(platform::engine_images::kUiBoxPath), PxRect::weak(0, 0, 120, 20),
                                        std::vector<int32_t>{1, 1, 14, 14});
    auto b = rt::make<PxUI9SliceSprite>(5, 5, rt::Dynamic(platform::engine_images::kUiBoxPath), PxRect::weak(0, 0, 120, 20),
                                        std::vector<int32_t>{1, 1, 14, 14});
    ASSERT_TRUE(a->graphic);
    // The positions differ, (0, 0) and (5, 5), so sharing depends on picture, size and slices and
    // not on where the sprite stands.
    EXPECT_EQ(a->graphic, b->graphic);
    EXPECT_EQ(a->get_width(), 120);
    b->resize(120, 600);
    // Only b was resized. Had the shared graphic been redrawn in place, both pointers would still
    // be equal and a would have changed too.
    EXPECT_NE(a->graphic, b->graphic);
    EXPECT_EQ(b->get_height(), 600);
    EXPECT_EQ(b->graphic->bitmap->getPixel32(0, 599), 0xFF3C3C44u) << "the frame's corner at the new bottom";
    EXPECT_EQ(b->graphic->bitmap->getPixel32(60, 300), 0xFFFFFFFFu);
}

} // namespace
