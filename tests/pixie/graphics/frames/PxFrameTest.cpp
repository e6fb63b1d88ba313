/*
 * Checks how a frame cut from a graphic relates its stored rectangle, turn and mirror to its
 * untrimmed source size. The geometry tests build a frame, adjust it, cache its matrices again and
 * then compare matrices, painted pixels or cut results with expected values. Some calls go through
 * the script interface, where the destination may be the frame itself or an argument may be null.
 * Sorting by name and the text form work on frames without a graphic.
 */
#include "../GraphicsFixture.h"

#include "pixie/graphics/frames/PxFramesCollection.h"

using namespace graphicstest;

namespace {
class FrameTest : public GraphicsTest {
protected:
    // The rectangle is given as stored on the sheet. A non-zero angle is taken as a quarter turn,
    // so the source size gets the sides swapped: 12 × 30 at -90 has a 30 × 12 source. Rectangle
    // and source size must be set before the matrices are cached, and a test that later changes
    // offset, source size or mirror has to call cacheFrameMatrix again.
    rt::Ref<PxFrame> frameOf(PxGraphic* g, double x, double y, double w, double h, int angle = 0) {
        auto f = rt::make<PxFrame>(g, angle);
        f->set_frame(PxRect::get(x, y, w, h));
        f->sourceSize->set(angle ? h : w, angle ? w : h);
        f->cacheFrameMatrix();
        return f;
    }
    // The order is that of a frame's tileMatrix, so the two compare as plain vectors.
    static std::vector<double> values(const platform::Matrix& m) { return {m.a, m.b, m.c, m.d, m.tx, m.ty}; }
};
} // namespace

TEST_F(FrameTest, UvHoldsTheEdgesNotTheSizes) {
    auto g = PxGraphic::fromRectangle(100, 50, 0);
    auto f = frameOf(g.get(), 10, 20, 30, 10);
    // The rectangle runs from 10 to 40 across and from 20 to 30 down. So uv->width is the right
    // edge, 40 / 100 = 0.4, and uv->height the bottom edge, 30 / 50 = 0.6.
    EXPECT_DOUBLE_EQ(f->uv->x, 0.1);
    EXPECT_DOUBLE_EQ(f->uv->y, 0.4);
    EXPECT_DOUBLE_EQ(f->uv->width, 0.4);
    EXPECT_DOUBLE_EQ(f->uv->height, 0.6);
}

TEST_F(FrameTest, AQuarterTurnedFrameMapsItsStoredCornersIntoTheSourceArea) {
    auto g = PxGraphic::fromRectangle(100, 100, 0);
    const double fx = 7, fy = 9, fw = 12, fh = 30;
    auto f = frameOf(g.get(), fx, fy, fw, fh, -90);
    auto m = rt::make<PxMatrix>();
    f->fillBlitMatrix(m);
    // At -90 a stored point (x, y) maps to (y - fy, fw - (x - fx)). The corner (7, 9) goes to (0,
    // 12) and (19, 39) to (30, 0), which together span the 30 × 12 source area.
    EXPECT_DOUBLE_EQ(m->transformX(fx, fy), 0);
    EXPECT_DOUBLE_EQ(m->transformY(fx, fy), fw);
    EXPECT_DOUBLE_EQ(m->transformX(fx + fw, fy + fh), fh);
    EXPECT_DOUBLE_EQ(m->transformY(fx + fw, fy + fh), 0);
}

TEST_F(FrameTest, PaintingATurnedFrameGivesBackTheUprightPicture) {
    // A 3 × 2 picture stored a quarter turn clockwise at (5, 5) of a sheet.
    auto picture = gradient(3, 2);
    auto sheet = rt::make<platform::BitmapData>(10, 10, true, 0);
    // Stored column x holds upright row 1 - x, and stored row y holds upright column y. The
    // upright top-left pixel therefore lies at (6, 5), the top right of the stored block.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 2; ++x) sheet->setPixel32(5 + x, 5 + y, picture->getPixel32(y, 1 - x));
    auto g = PxGraphic::fromBitmapData(sheet);
    auto f = frameOf(g.get(), 5, 5, 2, 3, -90);
    auto painted = f->paint();
    ASSERT_EQ(painted->width(), 3);
    ASSERT_EQ(painted->height(), 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) EXPECT_EQ(painted->getPixel32(x, y), picture->getPixel32(x, y)) << x << "," << y;
}

TEST_F(FrameTest, PrepareMatrixReturnsTheCachedMatrixUnlessATurnOrAnotherMirrorIsAsked) {
    auto g = PxGraphic::fromRectangle(64, 64, 0);
    auto f = frameOf(g.get(), 8, 4, 16, 10);
    f->offset->set(2, 3);
    f->flipX = true;
    f->cacheFrameMatrix();
    // The fives are leftovers that prepareMatrix must overwrite; any one it kept would show in the
    // comparison.
    auto m = rt::make<PxMatrix>(5, 5, 5, 5, 5, 5);
    f->prepareMatrix(m, 0, true, false);
    EXPECT_EQ(values(*m), f->tileMatrix);
    EXPECT_EQ(f->tileMatrix, (std::vector<double>{1, 0, 0, 1, 2, 3}));

    // Asking for no mirror on a frame stored mirrored draws it mirrored back.
    f->prepareMatrix(m, 0, false, false);
    // The stored corner (placed at x 2) lands mirrored inside the 16 wide source.
    EXPECT_DOUBLE_EQ(m->transformX(0, 0), 16 - 2);
    EXPECT_DOUBLE_EQ(m->a, -1);

    // With renderBlit set the result is the identity even for a 90 degree turn, and the mirrored
    // values still in m must be cleared.
    PxG::renderBlit = true;
    f->prepareMatrix(m, 90, false, false);
    EXPECT_TRUE(m->isIdentity());
}

TEST_F(FrameTest, SubFramesAndClipsCutTheSourceArea) {
    auto g = PxGraphic::fromRectangle(64, 64, 0);
    // A trimmed 10 × 8 picture at (20, 30), placed at (3, 2) of a 16 × 12 source.
    auto f = frameOf(g.get(), 20, 30, 10, 8);
    f->sourceSize->set(16, 12);
    f->offset->set(3, 2);
    f->name = "walk";
    f->cacheFrameMatrix();

    // Within the source the picture covers 3 to 13 across and 2 to 10 down. A region starting at x
    // 14 misses it, yet the empty result still takes the region's size as its source size.
    auto outside = f->subFrameTo(PxRect::get(14, 0, 2, 2));
    EXPECT_EQ(outside->type, PxFrameKind::EMPTY);
    EXPECT_EQ(outside->sourceSize->x(), 2);
    EXPECT_EQ(outside->offset->x(), 0);

    // Source point (5, 4) is (2, 2) inside the picture, so the cut starts at (20 + 2, 30 + 2) on
    // the sheet. It lies wholly within the picture, which leaves no trimmed margin and an offset
    // of 0.
    auto part = f->subFrameTo(PxRect::get(5, 4, 4, 4));
    EXPECT_EQ(part->type, PxFrameKind::REGULAR);
    EXPECT_TRUE(part->frame->equals(PxRect::weak(22, 32, 4, 4)));
    EXPECT_EQ(part->offset->x(), 0);

    auto whole = f->clipTo(PxRect::get(0, 0, 16, 12));
    EXPECT_TRUE(whole->frame->equals(PxRect::weak(20, 30, 10, 8)));
    EXPECT_EQ(whole->offset->x(), 3);
    EXPECT_EQ(whole->offset->y(), 2);
    EXPECT_EQ(whole->sourceSize->x(), 16);
    EXPECT_EQ(whole->name, "walk");

    auto tile = frameOf(g.get(), 0, 0, 16, 16);
    tile->name = "t";
    // The border comes off both sides: 16 - 2 × 1 = 14, for the source size as well.
    auto inner = tile->setBorderTo(PxPoint::weak(1, 1));
    EXPECT_TRUE(inner->frame->equals(PxRect::weak(1, 1, 14, 14)));
    EXPECT_EQ(inner->sourceSize->x(), 14);
    EXPECT_EQ(inner->name, "t");

    auto copy = f->copyTo();
    EXPECT_TRUE(copy->frame->equals(PxRect::weak(20, 30, 10, 8)));
    // This compares the references: a shared rectangle would let a change to one frame move the
    // other.
    EXPECT_NE(copy->frame, f->frame);
    EXPECT_EQ(copy->tileMatrix, f->tileMatrix);
}

// A script may hand a frame to its own copyTo: nothing to move, no crash.
TEST_F(FrameTest, CopyingAFrameIntoItselfKeepsIt) {
    auto g = PxGraphic::fromRectangle(64, 64, 0);
    auto f = frameOf(g.get(), 20, 30, 10, 8, 90);
    f->offset->set(3, 2);
    f->name = "walk";
    f->flipX = true;
    f->cacheFrameMatrix();
    // The pointer is kept to prove that the frame still holds the same rectangle object, not just
    // an equal one.
    PxRect* rect = f->frame.get();
    const std::vector<double> tile = f->tileMatrix, blit = f->blitMatrix;

    const rt::Dynamic self(f);
    rt::Dynamic back = rt::callMethod(f.get(), "copyTo", rt::Args(&self, 1));
    EXPECT_EQ(back.asObject(), f.get());
    EXPECT_EQ(f->frame.get(), rect);
    EXPECT_TRUE(f->frame->equals(PxRect::weak(20, 30, 10, 8)));
    EXPECT_EQ(f->offset->x(), 3);
    EXPECT_EQ(f->sourceSize->x(), 8);
    EXPECT_EQ(f->name, "walk");
    EXPECT_TRUE(f->flipX);
    EXPECT_EQ(f->angle, 90);
    EXPECT_EQ(f->tileMatrix, tile);
    EXPECT_EQ(f->blitMatrix, blit);
}

// A frame cut into itself ends as the same cut made into another frame,
// whether the part is kept, clipped away entirely or read by name.
TEST_F(FrameTest, CuttingAFrameIntoItselfGivesTheSameCutAsIntoANewFrame) {
    auto g = PxGraphic::fromRectangle(64, 64, 0);
    struct Case {
        const char* method;
        double x, y, w, h;
        int angle;
    } cases[] = {
        {"clipTo", 4, 2, 6, 5, 0},      {"clipTo", 4, 2, 6, 5, 90},   {"clipTo", 40, 40, 5, 5, 0},
        {"subFrameTo", 5, 4, 4, 4, 0},  {"subFrameTo", 5, 4, 4, 4, -90}, {"subFrameTo", 40, 40, 5, 5, 0},
    };
    // Each case cuts two identical frames, one into a new frame as the reference and one into
    // itself. The regions at (40, 40) lie outside the 16 × 12 source and so cover the empty
    // result.
    for (const Case& c : cases) {
        // Every cut needs a fresh frame, because cutting into itself overwrites the source. The 16
        // × 12 source size also replaces the swapped one that frameOf sets for turned frames.
        auto make = [&] {
            auto f = frameOf(g.get(), 20, 30, 10, 8, c.angle);
            f->offset->set(3, 2);
            f->sourceSize->set(16, 12);
            f->name = "walk";
            f->cacheFrameMatrix();
            return f;
        };
        auto source = make();
        const rt::Dynamic area(PxRect::get(c.x, c.y, c.w, c.h));
        rt::Ref<PxFrame> expected(rt::callMethod(source.get(), c.method, rt::Args(&area, 1)).as<PxFrame>());
        auto self = make();
        const rt::Dynamic args[] = {area, rt::Dynamic(self)};
        rt::Dynamic back = rt::callMethod(self.get(), c.method, rt::Args(args, 2));
        const std::string what = std::string(c.method) + " " + std::to_string(c.x) + " angle " + std::to_string(c.angle);
        EXPECT_EQ(back.asObject(), self.get()) << what;
        EXPECT_EQ(self->type, expected->type) << what;
        ASSERT_TRUE(self->frame) << what;
        EXPECT_TRUE(self->frame->equals(PxRect::weak(expected->frame->x, expected->frame->y, expected->frame->width,
                                                      expected->frame->height)))
            << what;
        EXPECT_EQ(self->offset.x(), expected->offset.x()) << what;
        EXPECT_EQ(self->offset.y(), expected->offset.y()) << what;
        EXPECT_EQ(self->sourceSize.x(), expected->sourceSize.x()) << what;
        EXPECT_EQ(self->sourceSize.y(), expected->sourceSize.y()) << what;
        // (An empty cut draws nothing: only a kept part's matrix counts.)
        if (expected->type == PxFrameKind::REGULAR) { EXPECT_EQ(self->tileMatrix, expected->tileMatrix) << what; }
        EXPECT_EQ(self->name, "walk") << what;
    }
}

TEST_F(FrameTest, FramesSortByTheNumberInTheirNames) {
    auto named = [](const std::string& n) {
        auto f = rt::make<PxFrame>();
        f->name = n;
        return f;
    };
    std::vector<rt::Ref<PxFrame>> frames = {named("a10"), named("a2"), named("ax"), named("a1"), named("ay")};
    // One leading character is skipped and none at the end. "x" and "y" hold no number and count
    // as 0, so they come before 1 and keep their given order.
    PxFrame::sort(frames, 1, 0);
    std::vector<std::string> order;
    for (auto& f : frames) order.push_back(f->name.value_or(""));
    EXPECT_EQ(order, (std::vector<std::string>{"ax", "ay", "a1", "a2", "a10"}));

    struct Case {
        const char* name;
        int prefix, postfix, number;
    } cases[] = {
        {"idle0003", 4, 0, 3},  {"idle", 4, 0, 0},          {"run 0x1F", 3, 0, 31},
        {"x-7.png", 1, 4, -7},  {"n99999999999", 1, 0, 2147483647},
        {"ab12", 10, 20, 0},    // positions clamped into the name
    };
    // "0" counts as 0 for every prefix and postfix in the table, so sortByName returns the other
    // frame's own number, not merely a sign. "x-7.png" without its first character and last four
    // gives -7, "run 0x1F" is read as hexadecimal 31, and a number too large for 32 bits stops at
    // 2147483647.
    auto zero = named("0");
    for (const Case& c : cases)
        EXPECT_EQ(PxFrame::sortByName(named(c.name).get(), zero.get(), c.prefix, c.postfix), c.number) << c.name;
}

TEST_F(FrameTest, TheTextFormShowsTheNameOrNull) {
    auto f = rt::make<PxFrame>();
    EXPECT_EQ(f->toString(), "(name: null)");
    f->name = "walk0001";
    EXPECT_EQ(f->toString(), "(name: walk0001)");
}

TEST_F(FrameTest, AScriptPassingNullGetsAnErrorNotACrash) {
    auto g = PxGraphic::fromRectangle(16, 16, 0);
    auto f = frameOf(g.get(), 0, 0, 16, 16);
    const rt::Dynamic null;
    const char* calls[] = {"subFrameTo", "clipTo", "setBorderTo", "prepareMatrix", "prepareBlitMatrix",
                           "fillBlitMatrix", "prepareTransformedBlitMatrix", "rotateAndFlip"};
    for (const char* name : calls) EXPECT_THROW(rt::callMethod(f.get(), name, rt::Args(&null, 1)), rt::Error) << name;
    // The frame is still whole afterwards.
    EXPECT_TRUE(f->frame->equals(PxRect::weak(0, 0, 16, 16)));
}
