/*
 * Gives scale modes a window size and checks the game size, scale and offset they work out for a
 * 1280 × 720 game. The first tests call onMeasure() directly and read the mode's own points. The
 * later ones run a game, where a stage resize, a new mode or a new alignment must also move the
 * game object.
 */
#include "pixie/PxObject.h"
#include "pixie/system/scaleModes/RatioScaleMode.h"

#include "../game/GameHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace scalemodetest {

using gametest::GameHarness;

namespace {

// A 1280 × 720 game measured without a game object on the stage.
struct ScaleModeTest : ::testing::Test {
    void SetUp() override {
        PxG::staticInit();
        // With no game set, results are read from the mode alone.
        PxG::game = nullptr;
        PxG::initialWidth = 1280;
        PxG::initialHeight = 720;
    }
};

void expectPoint(const rt::Ref<PxPoint>& p, double x, double y, const char* what) {
    EXPECT_DOUBLE_EQ(p->x(), x) << what;
    EXPECT_DOUBLE_EQ(p->y(), y) << what;
}

} // namespace

TEST_F(ScaleModeTest, RatioModeFitsOrFillsTheWindow) {
    struct Case {
        bool fill;
        int windowW, windowH;
        double gameW, gameH, offsetX, offsetY;
    };
    // The derived side is cut to a whole pixel and half the leftover is rounded up. For 1000 ×
    // 1000, 1000 × 720 / 1280 = 562.5 becomes 562, and (1000 − 562) / 2 = 219. Filling gives 1777
    // wide, and −777 / 2 = −388.5 rounds up to −388.
    const Case cases[] = {
        {false, 1280, 720, 1280, 720, 0, 0},
        {false, 1920, 1080, 1920, 1080, 0, 0},
        {false, 1000, 1000, 1000, 562, 0, 219}, // margins above and below
        {false, 1000, 500, 888, 500, 56, 0},    // margins left and right
        {false, 1001, 500, 888, 500, 57, 0},    // the odd pixel goes left
        {false, 1366, 768, 1365, 768, 1, 0},
        {true, 1000, 1000, 1777, 1000, -388, 0}, // cropped at both sides
    };
    for (const Case& c : cases) {
        auto mode = rt::make<RatioScaleMode>(c.fill);
        PxG::width = 1; // a measurement restores the logical size first
        mode->onMeasure(c.windowW, c.windowH);
        EXPECT_EQ(PxG::width, 1280);
        expectPoint(mode->deviceSize, c.windowW, c.windowH, "device");
        expectPoint(mode->gameSize, c.gameW, c.gameH, "game size");
        expectPoint(mode->offset, c.offsetX, c.offsetY, "offset");
        // The scale comes from the cut sizes, so the axes can differ slightly: 1000 / 1280 =
        // 0.78125 but 562 / 720 ≈ 0.7806.
        expectPoint(mode->scale, c.gameW / 1280, c.gameH / 720, "scale");
    }
}

TEST_F(ScaleModeTest, BaseModeStretches) {
    // Each axis is scaled by itself to the full window, so no margin is left and the offset is 0.
    auto mode = rt::make<BaseScaleMode>();
    mode->onMeasure(1000, 1000);
    expectPoint(mode->gameSize, 1000, 1000, "game size");
    expectPoint(mode->scale, 0.78125, 1000.0 / 720, "scale");
    expectPoint(mode->offset, 0, 0, "offset");
}

TEST_F(ScaleModeTest, AlignmentMovesTheOffsetWithoutMeasuring) {
    auto mode = rt::make<RatioScaleMode>();
    mode->onMeasure(1000, 500);
    mode->set_horizontalAlign(PxHorizontalAlign::LEFT);
    EXPECT_EQ(mode->offset->x(), 0);
    // The game is 888 wide in a window of 1000, so all 112 spare pixels go to the left.
    mode->set_horizontalAlign(PxHorizontalAlign::RIGHT);
    EXPECT_EQ(mode->offset->x(), 112);
    mode->onMeasure(1000, 1000);
    // Set by name through reflection, which must run the setter: a plain field write would leave
    // the offset at 219 instead of 1000 − 562 = 438.
    rt::setProperty(mode.get(), "verticalAlign", rt::Dynamic(rt::findEnum("pixie.util.PxVerticalAlign")->value(2)));
    EXPECT_EQ(mode->verticalAlign, PxVerticalAlign::BOTTOM);
    EXPECT_EQ(mode->offset->y(), 438);
}

TEST(Alignments, ByNameAndErrors) {
    const rt::EnumInfo* h = rt::findEnum("pixie.util.PxHorizontalAlign");
    const rt::EnumInfo* v = rt::findEnum("pixie.util.PxVerticalAlign");
    ASSERT_TRUE(h && v);
    EXPECT_EQ(h->createByName("RIGHT")->index, 2);
    EXPECT_EQ(v->createByName("TOP")->index, 0);
    // A name belonging to the other enum is an error, not a null result.
    EXPECT_THROW(h->createByName("TOP"), rt::Error);
    const std::vector<rt::Dynamic> args{rt::Dynamic(1)};
    // CENTER takes no arguments, so passing one throws.
    EXPECT_THROW(v->createByName("CENTER", args), rt::Error);
}

class ScaleModeGameTest : public GameHarness {};

namespace {
struct ScaleModeState : PxState {
    PX_CLASS(ScaleModeState, PxState)
};
} // namespace
PX_REGISTER(ScaleModeState, "test.ScaleModeScaleModeState") {}

TEST_F(ScaleModeGameTest, TheGameStaysCentredWhenTheWindowChanges) {
    start<ScaleModeState>();
    EXPECT_EQ(game->x(), 0);
    EXPECT_EQ(PxG::scaleMode->scale->x(), 1);

    stage->resize(1000, 1000);
    EXPECT_EQ(game->x(), 0);
    EXPECT_EQ(game->y(), 219);
    EXPECT_DOUBLE_EQ(PxG::scaleMode->scale->x(), 0.78125);
    EXPECT_EQ(PxG::width, 1280); // the logical size never changes

    // A new mode is measured at once, against the current window.
    auto fill = rt::make<RatioScaleMode>(true);
    // The window is not resized here, so the move to −388 comes from assigning the mode.
    rt::setStatic(PxG::staticClass(), "scaleMode", rt::Dynamic(fill));
    EXPECT_EQ(PxG::scaleMode, fill);
    EXPECT_EQ(game->x(), -388);
    EXPECT_EQ(game->y(), 0);
    // An alignment moves the game at once, without a new measurement.
    fill->set_horizontalAlign(PxHorizontalAlign::LEFT);
    EXPECT_EQ(game->x(), 0);
    fill->set_horizontalAlign(PxHorizontalAlign::RIGHT);
    EXPECT_EQ(game->x(), 1000 - 1777);

    PxG::set_scaleMode(nullptr); // refused: something must fit the game
    EXPECT_EQ(PxG::scaleMode, fill);
    // The mode is static state, so a plain fitting one replaces the right-aligned fill mode before
    // the test ends.
    PxG::set_scaleMode(rt::make<RatioScaleMode>());
}

TEST_F(ScaleModeGameTest, TileRenderingLeavesPositionsUnsnapped) {
    start<ScaleModeState>();
    // The value is optional and is dereferenced on the next line.
    ASSERT_TRUE(PxG::renderMethod.has_value());
    EXPECT_EQ(*PxG::renderMethod, PxRenderMethod::DRAW_TILES);
    EXPECT_TRUE(PxG::renderTile);
    EXPECT_FALSE(PxG::renderBlit);
    EXPECT_FALSE(PxObject::defaultPixelPerfectPosition);
    EXPECT_EQ(rt::getStatic(PxG::staticClass(), "renderMethod").toString(), "DRAW_TILES");
}

} // namespace scalemodetest
