// Pixel-exact overlap of two sprites on screen and of a point with a sprite,
// walls around a camera, and where segments enter and leave rectangles.
#include "pixie/SpriteFixture.h"
#include "pixie/SpriteStageTest.h"

#include "pixie/PxCamera.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/tile/PxTileblock.h"
#include "pixie/util/PxBitmapDataPool.h"
#include "pixie/util/PxCollision.h"

#include <cmath>
#include <optional>

namespace {

class PixelOverlapTest : public pixietest::SpriteFixture {
protected:
    void SetUp() override {
        SpriteFixture::SetUp();
        PxG::cameras->reset();
        PxBitmapDataPool::clear();
    }
    void TearDown() override {
        PxBitmapDataPool::clear();
        SpriteFixture::TearDown();
    }
    // A w × h sprite filled with the colour, its right column with another.
    static rt::Ref<PxSprite> block(double x, double y, uint32_t fill, uint32_t rightColumn, int w = 10, int h = 10) {
        auto bitmap = rt::make<platform::BitmapData>(w, h, true, fill);
        bitmap->fillRect(platform::Rectangle(w - 1, 0, 1, h), rightColumn);
        auto s = rt::make<PxSprite>(x, y);
        s->set_pixels(bitmap);
        return s;
    }
};

TEST_F(PixelOverlapTest, OpaquePixelsMustMeetInBothSprites) {
    const uint32_t solid = 0xFFFF0000, clear = 0x00000000, half = 0x80FF0000;
    auto left = block(0, 0, solid, solid);
    auto right = block(9, 0, solid, solid); // one column in common
    EXPECT_TRUE(PxG::pixelPerfectOverlap(left.get(), right.get()));

    auto hollow = block(0, 0, solid, clear); // that column is transparent
    EXPECT_FALSE(PxG::pixelPerfectOverlap(hollow.get(), right.get()));

    auto faint = block(9, 0, half, half);
    EXPECT_FALSE(PxG::pixelPerfectOverlap(left.get(), faint.get())); // 255 by default
    EXPECT_TRUE(PxG::pixelPerfectOverlap(left.get(), faint.get(), 0x80));
    EXPECT_TRUE(PxCollision::pixelPerfectCheck(left.get(), faint.get())); // 1 by default

    auto apart = block(9.5, 0, solid, solid); // half a pixel in common
    EXPECT_FALSE(PxG::pixelPerfectOverlap(left.get(), apart.get()));
    auto far = block(100, 100, solid, solid);
    EXPECT_FALSE(PxG::pixelPerfectOverlap(left.get(), far.get()));
    EXPECT_THROW(PxG::pixelPerfectOverlap(left.get(), nullptr), rt::Error);

    // A tolerance of 0 takes transparent pixels too.
    auto ghost = block(9, 0, clear, clear);
    EXPECT_FALSE(PxCollision::pixelPerfectCheck(hollow.get(), ghost.get()));
    EXPECT_TRUE(PxCollision::pixelPerfectCheck(hollow.get(), ghost.get(), 0));
}

TEST_F(PixelOverlapTest, NothingIsRedrawnWithoutAWholePixelInCommon) {
    auto a = block(0, 0, 0xFFFFFFFF, 0xFFFFFFFF);
    auto b = block(9.5, 0, 0xFFFFFFFF, 0xFFFFFFFF);
    auto far = block(50, 50, 0xFFFFFFFF, 0xFFFFFFFF);
    EXPECT_FALSE(PxCollision::pixelPerfectCheck(a.get(), far.get()));
    EXPECT_FALSE(PxCollision::pixelPerfectCheck(a.get(), b.get()));
    EXPECT_FALSE(a->framePixels);
    EXPECT_FALSE(b->framePixels);
    EXPECT_FALSE(far->framePixels);
    b->set_x(9);
    EXPECT_TRUE(PxCollision::pixelPerfectCheck(a.get(), b.get()));
    EXPECT_TRUE(a->framePixels);
}

TEST_F(PixelOverlapTest, TurnedSpritesAreTestedAsTheyAppear) {
    // A bar 20 × 2 across (0..20, 9..11); turned 45 degrees about its centre
    // it runs along the diagonal from about (3, 3) to (17, 17).
    auto bar = block(0, 9, 0xFFFFFFFF, 0xFFFFFFFF, 20, 2);
    auto onTheBar = block(2, 9, 0xFFFFFFFF, 0xFFFFFFFF, 2, 2);
    EXPECT_TRUE(PxG::pixelPerfectOverlap(bar.get(), onTheBar.get()));
    bar->set_angle(45);
    // Still inside the turned bar's bounds, but off its pixels.
    EXPECT_FALSE(PxG::pixelPerfectOverlap(bar.get(), onTheBar.get()));
    auto onTheDiagonal = block(9, 9, 0xFFFFFFFF, 0xFFFFFFFF, 2, 2);
    EXPECT_TRUE(PxG::pixelPerfectOverlap(bar.get(), onTheDiagonal.get()));

    // The turned pictures are drawn into bitmaps borrowed from the pool and
    // given back, so the next check reuses them.
    ASSERT_EQ(PxBitmapDataPool::length, 2);
    const auto canvasA = PxBitmapDataPool::_head->next->bmd, canvasB = PxBitmapDataPool::_head->bmd;
    EXPECT_TRUE(PxG::pixelPerfectOverlap(bar.get(), onTheDiagonal.get()));
    ASSERT_EQ(PxBitmapDataPool::length, 2);
    EXPECT_EQ(PxBitmapDataPool::_head->next->bmd, canvasA);
    EXPECT_EQ(PxBitmapDataPool::_head->bmd, canvasB);
}

TEST_F(PixelOverlapTest, PointAgainstTheFramePixelUnderIt) {
    // A 10 × 10 opaque frame at (10, 20) with a transparent 2 × 2 hole at
    // (4, 4) and a half-transparent pixel at (1, 1).
    auto sprite = block(10, 20, 0xFF00FF00, 0xFF00FF00);
    sprite->get_pixels()->fillRect(platform::Rectangle(4, 4, 2, 2), 0);
    sprite->get_pixels()->setPixel32(1, 1, 0x8000FF00);
    struct Case {
        int x, y, tolerance;
        bool hit;
    } cases[] = {
        {10, 20, 1, true},    {19, 29, 255, true},  {14, 24, 1, false}, // corner, far corner, hole
        {14, 24, 0, true},    {11, 21, 128, true},  {11, 21, 129, false},
        {20, 25, 1, false},   {20, 25, 0, true}, // the right edge is on the hitbox but off the frame
        {9, 25, 0, false},    {10, 30, 0, true},    {10, 31, 0, false}, // hitbox edges are inclusive
    };
    for (const Case& c : cases)
        EXPECT_EQ(PxCollision::pixelPerfectPointCheck(c.x, c.y, sprite.get(), c.tolerance), c.hit)
            << c.x << "," << c.y << " tolerance " << c.tolerance;

    // In tile rendering the sprite's alpha counts, once: 255 × 0.5 gives
    // 127.
    sprite->set_alpha(0.5);
    EXPECT_FALSE(PxCollision::pixelPerfectPointCheck(12, 22, sprite.get(), 128));
    EXPECT_TRUE(PxCollision::pixelPerfectPointCheck(12, 22, sprite.get(), 127));

    // A fractional position floors the hitbox but not the pixel lookup.
    sprite->set_alpha(1);
    sprite->set_x(10.5);
    EXPECT_TRUE(PxCollision::pixelPerfectPointCheck(10, 25, sprite.get(), 0)); // on the hitbox, before the frame
    EXPECT_FALSE(PxCollision::pixelPerfectPointCheck(10, 25, sprite.get(), 1));
    EXPECT_TRUE(PxCollision::pixelPerfectPointCheck(11, 25, sprite.get(), 1));
    EXPECT_THROW(PxCollision::pixelPerfectPointCheck(0, 0, nullptr), rt::Error);
}

class CameraWallTest : public pixietest::SpriteFixture {
protected:
    void SetUp() override {
        SpriteFixture::SetUp();
        saved_ = PxG::worldBounds->copyTo(rt::make<PxRect>());
    }
    void TearDown() override {
        PxG::worldBounds->copyFrom(saved_);
        SpriteFixture::TearDown();
    }
    rt::Ref<PxRect> saved_;
};

TEST_F(CameraWallTest, FourBlocksJustOutsideOrInsideTheView) {
    struct Box {
        double x, y, w, h;
    };
    struct Case {
        double camX, camY;
        bool outside;
        Box left, right, top, bottom, world;
    } cases[] = {
        {0, 0, true, {-10, 10, 10, 460}, {640, 10, 10, 460}, {-10, -10, 660, 10}, {-10, 480, 660, 10},
         {-10, -10, 660, 500}},
        {0, 0, false, {0, 10, 10, 460}, {630, 10, 10, 460}, {0, 0, 640, 10}, {0, 470, 640, 10}, {0, 0, 640, 480}},
        {100, 50, true, {90, 60, 10, 460}, {740, 60, 10, 460}, {90, 40, 660, 10}, {90, 530, 660, 10},
         {90, 40, 660, 500}},
        {100, 50, false, {100, 60, 10, 460}, {730, 60, 10, 460}, {100, 50, 640, 10}, {100, 520, 640, 10},
         {100, 50, 640, 480}},
        // Blocks sit on whole pixels; the world bounds keep the fraction.
        {0.5, -0.5, true, {-10, 9, 10, 460}, {640, 9, 10, 460}, {-10, -11, 660, 10}, {-10, 479, 660, 10},
         {-9.5, -10.5, 660, 500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.camX << "," << c.camY << (c.outside ? " outside" : " inside"));
        auto camera = rt::make<PxCamera>(0, 0, 640, 480);
        camera->x = c.camX;
        camera->y = c.camY;
        auto walls = PxCollision::createCameraWall(camera.get(), c.outside, 10, true);
        ASSERT_EQ(walls->length, 4);
        EXPECT_EQ(walls->maxSize, 0);
        const Box expected[] = {c.left, c.right, c.top, c.bottom};
        for (int i = 0; i < 4; ++i) {
            PxTileblock* wall = walls->member(i);
            ASSERT_NE(wall, nullptr);
            EXPECT_EQ(wall->x, expected[i].x) << i;
            EXPECT_EQ(wall->y, expected[i].y) << i;
            EXPECT_EQ(wall->width, expected[i].w) << i;
            EXPECT_EQ(wall->height, expected[i].h) << i;
        }
        const PxRect& world = *PxG::worldBounds;
        EXPECT_EQ(world.x, c.world.x);
        EXPECT_EQ(world.y, c.world.y);
        EXPECT_EQ(world.width, c.world.w);
        EXPECT_EQ(world.height, c.world.h);
    }

    // Left alone unless asked.
    PxG::worldBounds->set(1, 2, 3, 4);
    auto camera = rt::make<PxCamera>(0, 0, 640, 480);
    PxCollision::createCameraWall(camera.get(), true, 10);
    EXPECT_EQ(PxG::worldBounds->x, 1);
    EXPECT_EQ(PxG::worldBounds->height, 4);
}

TEST_F(CameraWallTest, WallsAreInvisibleFixedBlocks) {
    auto camera = rt::make<PxCamera>(0, 0, 64, 48);
    auto walls = PxCollision::createCameraWall(camera.get(), true, 4);
    PxTileblock* left = walls->member(0);
    PxTileblock* right = walls->member(1);
    for (PxTileblock* wall : {left, right}) {
        EXPECT_FALSE(wall->active);
        EXPECT_TRUE(wall->immovable);
        EXPECT_FALSE(wall->moves);
        const auto& pixels = wall->get_pixels();
        ASSERT_TRUE(pixels);
        EXPECT_EQ(pixels->width(), 4);
        EXPECT_EQ(pixels->height(), 40);
        for (int y = 0; y < pixels->height(); ++y)
            for (int x = 0; x < pixels->width(); ++x) ASSERT_EQ(pixels->getPixel32(x, y), 0u) << x << "," << y;
    }
    // Same size, yet each has a graphic of its own.
    EXPECT_NE(left->graphic, right->graphic);

    const rt::ClassInfo* cls = rt::findClass("pixie.tile.PxTileblock");
    ASSERT_NE(cls, nullptr);
    const rt::Dynamic args[] = {rt::Dynamic(3), rt::Dynamic(4), rt::Dynamic(5), rt::Dynamic(6)};
    auto made = rt::Ref<PxTileblock>(static_cast<PxTileblock*>(cls->create(args).get()));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->x, 3);
    EXPECT_EQ(made->height, 6);
}

TEST_F(CameraWallTest, RefusesWallsThatCannotBeBuilt) {
    auto camera = rt::make<PxCamera>(0, 0, 64, 48);
    EXPECT_THROW(PxCollision::createCameraWall(nullptr, true, 4), rt::Error);
    EXPECT_THROW(PxCollision::createCameraWall(camera.get(), true, 0), rt::Error);
    EXPECT_THROW(PxCollision::createCameraWall(camera.get(), false, 24), rt::Error); // sides would be 0 high
    EXPECT_NO_THROW(PxCollision::createCameraWall(camera.get(), false, 23));
}

// Where segments meet the rectangle (0, 0, 10, 10).
TEST(RectEntry, EntryAndExitPoints) {
    struct Case {
        const char* name;
        double sx, sy, ex, ey;
        std::optional<std::pair<double, double>> entry, exit;
    } cases[] = {
        {"across, rightwards", -10, 5, 20, 5, {{0, 5}}, {{10, 5}}},
        {"across, leftwards", 20, 5, -10, 5, {{10, 5}}, {{0, 5}}},
        {"down through", 5, -10, 5, 20, {{5, 0}}, {{5, 10}}},
        {"up through", 5, 20, 5, -10, {{5, 10}}, {{5, 0}}},
        {"slanted", -5, -20, 10, 20, {{2.5, 0}}, {{6.25, 10}}},
        {"through a corner", -5, 5, 5, -5, {{0, 0}}, {{0, 0}}},
        {"starts inside", 3, 4, 20, 4, {{3, 4}}, {{10, 4}}},
        {"ends inside", 20, 4, 3, 4, {{10, 4}}, {{3, 4}}},
        {"wholly inside", 2, 3, 8, 7, {{2, 3}}, {{8, 7}}},
        {"passes above", -5, 2, 5, -8, std::nullopt, std::nullopt},
        {"passes below", -5, 8, 5, 18, std::nullopt, std::nullopt},
        {"stops short", -10, 5, -2, 5, std::nullopt, std::nullopt},
        {"a point inside", 3, 3, 3, 3, {{3, 3}}, {{3, 3}}},
        {"a point on an edge", 10, 3, 10, 3, {{10, 3}}, {{10, 3}}},
        {"a point outside", -1, 3, -1, 3, std::nullopt, std::nullopt},
    };
    auto rect = rt::make<PxRect>(0, 0, 10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto start = PxPoint::get(c.sx, c.sy), end = PxPoint::get(c.ex, c.ey);
        for (bool exit : {false, true}) {
            const auto& want = exit ? c.exit : c.entry;
            auto got = exit ? PxCollision::calcRectExit(rect, start, end) : PxCollision::calcRectEntry(rect, start, end);
            ASSERT_EQ(bool(got), want.has_value()) << (exit ? "exit" : "entry");
            if (!got) continue;
            EXPECT_DOUBLE_EQ(got->x(), want->first) << (exit ? "exit" : "entry");
            EXPECT_DOUBLE_EQ(got->y(), want->second) << (exit ? "exit" : "entry");
            got->put();
        }
        start->put();
        end->put();
    }
}

TEST(RectEntry, ResultPointAndWeakArguments) {
    auto rect = rt::make<PxRect>(0, 0, 10, 10);
    auto result = rt::make<PxBasePoint>(99, 99);
    auto start = PxPoint::get(-10, 5), end = PxPoint::get(20, 5);
    EXPECT_EQ(PxCollision::calcRectExit(rect, start, end, result), result);
    EXPECT_EQ(result->x(), 10);
    EXPECT_EQ(result->y(), 5);
    EXPECT_FALSE(start->_inPool); // owned arguments stay with the caller
    start->put();
    end->put();

    // Weak arguments go back on every way out, a miss included.
    for (double endX : {20.0, -2.0}) {
        auto weakRect = PxRect::weak(0, 0, 10, 10);
        auto weakStart = PxPoint::weak(-10, 5), weakEnd = PxPoint::weak(endX, 5);
        EXPECT_EQ(bool(PxCollision::calcRectEntry(weakRect, weakStart, weakEnd, result)), endX > 0);
        EXPECT_TRUE(weakRect->_inPool);
        EXPECT_TRUE(weakStart->_inPool);
        EXPECT_TRUE(weakEnd->_inPool);
    }
    auto weakStart = PxPoint::weak(0, 0);
    EXPECT_THROW(PxCollision::calcRectEntry(nullptr, weakStart, PxPoint::weak(1, 1)), rt::Error);
    EXPECT_TRUE(weakStart->_inPool);
}

// Scaled or turned about an origin off the frame's centre, a sprite is
// tested where the camera draws it: each probe lies on the drawn bar, read
// back from the screen.
class PixelOverlapOnScreenTest : public pixietest::SpriteStageTest {};

TEST_F(PixelOverlapOnScreenTest, ScaledAndTurnedSpritesAreTestedWhereTheyAreDrawn) {
    struct Case {
        const char* name;
        double scaleX, scaleY, originX, originY;
        int probeX, probeY;
    } cases[] = {
        // 10 × 2 at (100, 100) stretched to 20 × 2, then stood up about its
        // centre: x 104..106, y 91..111. Probes near both ends.
        {"stretched then turned, top end", 2, 1, 5, 1, 104, 92},
        {"stretched then turned, bottom end", 2, 1, 5, 1, 104, 108},
        // Turned about its left end (100, 101): it hangs down from there,
        // x 99..101, y 101..111.
        {"turned about its end", 1, 1, 0, 1, 99, 102},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bar = rt::make<PxSprite>(100, 100);
        bar->set_pixels(rt::make<platform::BitmapData>(10, 2, true, 0xFFFFFFFF));
        bar->scale->setBoth(c.scaleX, c.scaleY);
        bar->origin->setBoth(c.originX, c.originY);
        bar->set_angle(90);
        auto probe = rt::make<PxSprite>(c.probeX, c.probeY);
        probe->set_pixels(rt::make<platform::BitmapData>(2, 2, true, 0xFFFFFFFF));
        const auto px = frame({bar});
        EXPECT_EQ(at(px, c.probeX, c.probeY), 0xFFFFFFFFu);
        EXPECT_EQ(at(px, c.probeX + 1, c.probeY + 1), 0xFFFFFFFFu);
        EXPECT_TRUE(PxCollision::pixelPerfectCheck(bar.get(), probe.get()));
        EXPECT_TRUE(PxCollision::pixelPerfectCheck(probe.get(), bar.get()));
    }
}

} // namespace
