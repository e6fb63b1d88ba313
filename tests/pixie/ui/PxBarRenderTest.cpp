// Fill bars on screen, read back from a headless GL context.
#include "pixie/SpriteStageTest.h"
#include "pixie/ui/PxBar.h"

namespace {

// The colours are ARGB: an opaque blue back and an opaque red front.
constexpr uint32_t kBack = 0xFF0000FF, kFront = 0xFFFF0000;

class PxBarRenderTest : public pixietest::SpriteStageTest {
protected:
    // The value is set last, so that the front image it cuts is the coloured one just made.
    rt::Ref<PxBar> bar(double x, double y, PxBarFillDirection dir, double value) {
        auto b = rt::make<PxBar>(x, y, dir, 100, 10);
        b->createFilledBar(kBack, kFront);
        b->set_value(value);
        return b;
    }
};

TEST_F(PxBarRenderTest, FrontCoversTheFilledPartAndBackTheRest) {
    auto half = bar(100, 100, PxBarFillDirection::LEFT_TO_RIGHT, 50);
    auto fromRight = bar(100, 200, PxBarFillDirection::RIGHT_TO_LEFT, 25);
    auto empty = bar(100, 300, PxBarFillDirection::LEFT_TO_RIGHT, 0);
    auto noFront = bar(100, 400, PxBarFillDirection::LEFT_TO_RIGHT, 80);
    // At a value of 80 a front would cover x = 150, so finding the back colour there proves that
    // none is drawn.
    noFront->set_frontFrames(nullptr);
    auto moved = bar(300, 100, PxBarFillDirection::LEFT_TO_RIGHT, 50);
    moved->scale->set(2, 1); // about its centre: covers 250..450
    auto px = frame({half, fromRight, empty, noFront, moved});

    for (int x = 100; x < 150; ++x) EXPECT_EQ(at(px, x, 105), kFront) << x;
    for (int x = 150; x < 200; ++x) EXPECT_EQ(at(px, x, 105), kBack) << x;
    EXPECT_EQ(at(px, 100, 99), kStageColor);
    EXPECT_EQ(at(px, 100, 110), kStageColor);

    // A quarter of 100 pixels, filled from the right edge at 200, begins at 175; the pixels on
    // both sides of that border are read.
    EXPECT_EQ(at(px, 174, 205), kBack);
    EXPECT_EQ(at(px, 175, 205), kFront);
    EXPECT_EQ(at(px, 199, 205), kFront);

    EXPECT_EQ(at(px, 100, 305), kBack);
    EXPECT_EQ(at(px, 150, 405), kBack);

    // The front carries the sprite's own transform.
    EXPECT_EQ(at(px, 251, 105), kFront);
    // Half of the doubled width is 100, so the front covers 250..350. The samples stay one pixel
    // away from each edge.
    EXPECT_EQ(at(px, 349, 105), kFront);
    EXPECT_EQ(at(px, 351, 105), kBack);
    EXPECT_EQ(at(px, 449, 105), kBack);
}

} // namespace
