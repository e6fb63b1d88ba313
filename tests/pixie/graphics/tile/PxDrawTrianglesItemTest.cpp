/*
 * Fills triangle batches directly, without a camera or rendering, and checks the arrays that
 * result. addTriangles appends a mesh after testing it against the view rectangle, and addQuad
 * appends a frame as four vertices; both continue in the same vertex, texture coordinate and index
 * arrays. Indices are therefore shifted by the vertices already stored, and the running positions
 * have to match what was really added.
 */
#include "pixie/PxG.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/graphics/tile/PxDrawTrianglesItem.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Vertices are x, y pairs, so six numbers make three corners, and the mesh spans 0 to 10 both
// ways.
const std::vector<double> kTriangle = {0, 0, 10, 0, 0, 10};
const std::vector<int32_t> kIndices = {0, 1, 2};
const std::vector<double> kUv = {0, 0, 1, 0, 0, 1};

rt::Ref<PxRect> view() { return PxRect::get(0, 0, 100, 100); }

} // namespace

TEST(PxDrawTrianglesItem, EachMeshsIndicesCountFromItsOwnFirstVertex) {
    auto item = rt::make<PxDrawTrianglesItem>();
    item->addTriangles(kTriangle, kIndices, kUv, nullptr, nullptr, view());
    item->addTriangles(kTriangle, kIndices, kUv, nullptr, PxPoint::get(20, 20), view());
    // The second mesh brings 0, 1, 2 again; with three vertices already stored they become 3, 4,
    // 5.
    EXPECT_EQ(item->indices, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(item->get_numVertices(), 6);
    EXPECT_EQ(item->get_numTriangles(), 2);
    EXPECT_DOUBLE_EQ(item->vertices[6], 20); // moved by the position
    EXPECT_EQ(item->verticesPosition, 12);
    EXPECT_EQ(item->indicesPosition, 6);
    EXPECT_EQ(item->uvtData.size(), 12u);
}

TEST(PxDrawTrianglesItem, AMeshOutsideTheViewLeavesTheBatchAsItWas) {
    struct Case {
        const char* what;
        double x, y;
    };
    // At -10 the mesh covers x from -10 to 0, and at 100 it covers y from 100 to 110. Sharing just
    // an edge with the view counts as outside.
    for (Case c : {Case{"wholly left", -50, 10}, Case{"touching the left edge", -10, 10},
                   Case{"touching the bottom edge", 10, 100}}) {
        SCOPED_TRACE(c.what);
        auto item = rt::make<PxDrawTrianglesItem>();
        item->addTriangles(kTriangle, kIndices, kUv, nullptr, nullptr, view());
        const auto vertices = item->vertices;
        item->addTriangles(kTriangle, kIndices, kUv, nullptr, PxPoint::get(c.x, c.y), view());
        EXPECT_EQ(item->vertices, vertices);
        EXPECT_EQ(item->indices.size(), 3u);
        EXPECT_EQ(item->uvtData.size(), 6u);
        EXPECT_EQ(item->verticesPosition, 6);
        EXPECT_EQ(item->indicesPosition, 3);
    }
}

TEST(PxDrawTrianglesItem, ColouredBatchesKeepOneColourPerVertex) {
    auto item = rt::make<PxDrawTrianglesItem>();
    item->colored = true;
    // One colour more than the mesh has vertices: the fourth is dropped.
    const std::vector<int32_t> colors = {1, 2, 3, 4};
    item->addTriangles(kTriangle, kIndices, kUv, &colors, nullptr, view());
    EXPECT_EQ(item->colors, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(item->colorsPosition, 3);
}

TEST(PxDrawTrianglesItem, InflateBoundsGrowsToTheLeftAndDown) {
    // Taking in x = -5 moves the left edge and widens the rectangle by 5; y = 10 only adds height.
    auto b = PxDrawTrianglesItem::inflateBounds(PxRect::get(0, 0, 0, 0), -5, 10);
    EXPECT_EQ(b->toString(), PxRect::get(-5, 0, 5, 10)->toString());
}

TEST(PxDrawTrianglesItem, AddQuadStoresTheFrameAsTwoTriangles) {
    auto g = PxGraphic::fromBitmapData(rt::make<platform::BitmapData>(10, 20, true, 0xFFFFFFFF), true);
    PxFrame* frame = g->get_imageFrame()->getByIndex(0);
    auto item = rt::make<PxDrawTrianglesItem>();
    item->colored = true;
    item->addTriangles(kTriangle, kIndices, kUv, nullptr, nullptr, view()); // base 3
    const platform::ColorTransform half(1, 0.5, 0, 1);
    item->addQuad(frame, platform::Matrix(), &half);
    EXPECT_EQ(std::vector<double>(item->vertices.begin() + 6, item->vertices.end()),
              (std::vector<double>{0, 0, 10, 0, 10, 20, 0, 20}));
    EXPECT_EQ(std::vector<double>(item->uvtData.begin() + 6, item->uvtData.end()),
              (std::vector<double>{0, 0, 1, 0, 1, 1, 0, 1}));
    // Two triangles over vertices 3 to 6, sharing the diagonal from 3 to 5.
    EXPECT_EQ(std::vector<int32_t>(item->indices.begin() + 3, item->indices.end()),
              (std::vector<int32_t>{3, 4, 5, 5, 6, 3}));
    // Red 1, green 0.5 and blue 0 give FF, 80 and 00 behind an opaque alpha, stored once for each
    // of the four corners.
    EXPECT_EQ(item->colors, std::vector<int32_t>(4, static_cast<int32_t>(0xFFFF8000u)));
}
