/*
 * Checks a fill bar by its state, without reading a screen. A value is clamped to the range,
 * turned into a percent and a whole number of divisions, and these give the rectangle to which the
 * bar's private front frame is cut. The tests follow that chain for values, ranges, callbacks and
 * fill directions, then check the parent whose field and position a bar can follow, the cached
 * images that equal bars share, access by name, and the state after destroy. Callbacks run inside
 * the setters, so the counts depend on the order of calls.
 */
#include "pixie/ui/PxBar.h"

#include "pixie/SpriteFixture.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "runtime/Error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace pxbartest {

namespace {

using Dir = PxBarFillDirection;
using rt::Dynamic;

class PxBarTest : public ::testing::Test {
protected:
    void SetUp() override { world_.setUp(); }
    void TearDown() override { world_.tearDown(); }

    // Counts the calls of the bar's two callbacks.
    void count(PxBar& bar) {
        // Replaces both callbacks of the bar. The counters belong to the fixture, which gtest
        // builds anew for each test, so they start at 0.
        bar.setCallbacks([this] { ++empties; }, [this] { ++fills; });
    }
    static std::string keyOf(const PxBar::ImageFrameRef& frames) {
        // Missing frames, or frames without a parent, give an empty string, so a lost image shows
        // up as a failed comparison and not as a crash.
        return frames && frames->get_parent() ? frames->get_parent()->key : std::string();
    }
    // As a vector, all four numbers are compared at once and printed together on failure.
    static std::vector<double> rectOf(const PxRect& r) { return {r.x, r.y, r.width, r.height}; }

    int empties = 0, fills = 0;

private:
    pixietest::SpriteWorld world_;
};

TEST_F(PxBarTest, DefaultBarAndItsCachedColourImages) {
    auto bar = rt::make<PxBar>();
    EXPECT_EQ(bar->barWidth, 100);
    EXPECT_EQ(bar->barHeight, 10);
    EXPECT_EQ(bar->min, 0);
    EXPECT_EQ(bar->max, 100);
    EXPECT_EQ(bar->get_value(), 0);
    EXPECT_EQ(bar->get_percent(), 0);
    EXPECT_EQ(bar->pxPerPercent, 1);
    EXPECT_EQ(bar->frameWidth, 100);
    EXPECT_EQ(bar->frameHeight, 10);
    EXPECT_EQ(keyOf(bar->get_backFrames()), "empty: 100x10:0xFF005100");
    EXPECT_EQ(keyOf(bar->frontFrames), "filled: 100x10:0xFF00F400");
    // The % entry is the worth of one percent, the range divided by 100: 1 here, and 0.1 for the
    // range of 10 in a later test.
    EXPECT_EQ(bar->toString(), "(min: 0 | max: 100 | range: 100 | %: 1 | px/%: 1 | value: 0)");
    // Until a fill update the front frame is the whole front image.
    EXPECT_EQ(rectOf(*bar->_frontFrame->frame), (std::vector<double>{0, 0, 100, 10}));
}

TEST_F(PxBarTest, ValuesClampRunBoundCallbacksAndReturnTheArgument) {
    // The range is 0..2, so a value of 1 is 50 percent.
    auto bar = rt::make<PxBar>(0, 0, Dir::LEFT_TO_RIGHT, 100, 10, Dynamic(), "", 0, 2);
    count(*bar);
    EXPECT_EQ(bar->set_value(1), 1);
    EXPECT_EQ(bar->get_percent(), 50);
    EXPECT_EQ(fills, 0);
    EXPECT_EQ(bar->set_value(7), 7) << "the argument, not the clamped value";
    EXPECT_EQ(bar->get_value(), 2);
    EXPECT_EQ(bar->get_percent(), 100);
    // The bar is already at 2, yet setting it again counts a second fill: the callback depends on
    // where the value lands, not on a change.
    bar->set_value(2);
    EXPECT_EQ(fills, 2) << "every landing on max calls again";
    EXPECT_EQ(bar->set_value(-5), -5);
    EXPECT_EQ(bar->get_value(), 0);
    EXPECT_EQ(empties, 1);

    // Floored, not rounded.
    bar->setRange(0, 1);
    // 99.9 percent reads as 99, so a bar just short of its max does not report itself full.
    bar->set_value(0.999);
    EXPECT_EQ(bar->get_percent(), 99);

    // Percent: outside 0..100 changes nothing; inside maps into the range.
    bar->setRange(10, 20);
    EXPECT_EQ(bar->set_percent(150), 150);
    bar->set_percent(-1);
    EXPECT_EQ(bar->get_value(), 10);
    // Half of the range 10..20, counted from min, is 10 + 5 = 15.
    bar->set_percent(50);
    EXPECT_EQ(bar->get_value(), 15);

    // Lowering max by name leaves a value above it: percent says full.
    bar->max = 12;
    EXPECT_EQ(bar->get_percent(), 100);
}

TEST_F(PxBarTest, RangeErrorsLeaveTheBarAndRangeChangesActLikeValueChanges) {
    auto bar = rt::make<PxBar>();
    bar->set_value(50);
    // Equal bounds are refused as well as reversed ones, since an empty range would leave nothing
    // to divide by.
    for (auto [lo, hi] : {std::pair{5.0, 5.0}, std::pair{6.0, 5.0}}) {
        try {
            bar->setRange(lo, hi);
            ADD_FAILURE() << "no error for " << lo << ", " << hi;
        } catch (const rt::Error& e) {
            EXPECT_STREQ(e.what(), "PxBar: max cannot be less than or equal to min");
        }
    }
    // The error comes before anything is stored, so both the old range and the old value still
    // stand.
    EXPECT_EQ(bar->max, 100);
    EXPECT_EQ(bar->get_value(), 50);
    // The constructor applies the same rule to its own min and max.
    EXPECT_THROW(rt::make<PxBar>(0, 0, Dir::LEFT_TO_RIGHT, 100, 10, Dynamic(), "", 3, 1), rt::Error);

    count(*bar);
    // Shrinking the range pulls 50 down to the new max of 10, and that landing runs the fill
    // callback just as set_value would.
    bar->setRange(0, 10);
    EXPECT_EQ(bar->get_value(), 10);
    EXPECT_EQ(fills, 1);
    EXPECT_EQ(bar->pct, 0.1);
}

TEST_F(PxBarTest, CallbacksKillingDivisionsAndNaN) {
    auto bar = rt::make<PxBar>();
    count(*bar);
    int replaced = 0;
    // New callbacks take the place of both old ones, even where null is passed, so the counter
    // `fills` stays at 0. The last argument turns on killing the bar when it runs empty.
    bar->setCallbacks(nullptr, [&] { ++replaced; }, true);
    bar->set_value(100);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(fills, 0);
    bool existedInCallback = false;
    bar->setCallbacks([&] { existedInCallback = bar->exists; }, nullptr, true);
    bar->set_value(0);
    EXPECT_TRUE(existedInCallback) << "the callback runs before the kill";
    EXPECT_FALSE(bar->exists);
    EXPECT_FALSE(bar->alive);
    // Leaving out the last argument switches killing off again; it does not keep the earlier
    // setting.
    bar->setCallbacks(nullptr, nullptr);
    EXPECT_FALSE(bar->killOnEmpty);

    for (int n : {0, -3}) {
        // The setter hands back its argument, as set_value does, while a count of zero or less is
        // stored as 100.
        EXPECT_EQ(bar->set_numDivisions(n), n);
        EXPECT_EQ(bar->numDivisions, 100);
    }

    // NaN is stored, fires nothing, shows nothing, and the next range change
    // replaces it with min.
    int calls = 0;
    bar->setCallbacks([&] { ++calls; }, [&] { ++calls; });
    bar->set_value(std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(std::isnan(bar->get_value()));
    EXPECT_EQ(calls, 0);
    // Only the sign matters: whatever whole number NaN turns into, it must not ask for a visible
    // front.
    EXPECT_LE(bar->get_percent(), 0);
    bar->setRange(5, 50);
    EXPECT_EQ(bar->get_value(), 5);
}

// The shown part for each direction, from a fresh bar each time.
TEST_F(PxBarTest, FillGeometryOfTheEightDirections) {
    // The filled share is floored to whole divisions before it becomes pixels. In the second row
    // 30 percent of 4 divisions is 1.2, so one division is shown, 25 of 100 pixels; in the third
    // 99.9 gives 99 pixels. The outside-in directions shrink as the value grows: at 30 percent 70
    // pixels remain.
    struct Case {
        Dir dir;
        int w, h, divisions;
        double max, value;
        std::vector<double> rect; // x, y, width, height
        // Where the cut part is placed inside the bar. It equals the corner of the rectangle
        // except for the outside-in rows, which cut from 0 but centre the piece: (100 - 70) / 2 =
        // 15. An odd remainder is floored, as in (101 - 50) / 2 = 25.
        double pointX, pointY;
    } cases[] = {
        {Dir::LEFT_TO_RIGHT, 100, 10, 100, 100, 50, {0, 0, 50, 10}, 0, 0},
        {Dir::LEFT_TO_RIGHT, 100, 10, 4, 100, 30, {0, 0, 25, 10}, 0, 0},
        {Dir::LEFT_TO_RIGHT, 100, 10, 100, 100, 99.9, {0, 0, 99, 10}, 0, 0},
        {Dir::RIGHT_TO_LEFT, 100, 10, 100, 100, 25, {75, 0, 25, 10}, 75, 0},
        {Dir::TOP_TO_BOTTOM, 10, 40, 100, 100, 25, {0, 0, 10, 10}, 0, 0},
        {Dir::BOTTOM_TO_TOP, 10, 40, 100, 100, 25, {0, 30, 10, 10}, 0, 30},
        {Dir::HORIZONTAL_INSIDE_OUT, 101, 10, 101, 101, 50, {25, 0, 50, 10}, 25, 0},
        {Dir::HORIZONTAL_OUTSIDE_IN, 100, 10, 100, 100, 30, {0, 0, 70, 10}, 15, 0},
        {Dir::VERTICAL_INSIDE_OUT, 10, 20, 100, 100, 50, {0, 5, 10, 10}, 0, 5},
        {Dir::VERTICAL_OUTSIDE_IN, 10, 20, 100, 100, 50, {0, 0, 10, 10}, 0, 5},
    };
    for (const Case& c : cases) {
        auto bar = rt::make<PxBar>(0, 0, c.dir, c.w, c.h, Dynamic(), "", 0, c.max);
        bar->set_numDivisions(c.divisions);
        bar->set_value(c.value);
        // Names the direction and the value, so a failure can be traced to its row.
        const std::string label = std::to_string(static_cast<int>(c.dir)) + " at " + std::to_string(c.value);
        EXPECT_EQ(rectOf(*bar->_filledBarRect), c.rect) << label;
        EXPECT_EQ(bar->_filledBarPoint->x(), c.pointX) << label;
        EXPECT_EQ(bar->_filledBarPoint->y(), c.pointY) << label;
        // The private front frame is the front image cut to the shown part.
        EXPECT_EQ(rectOf(*bar->_frontFrame->frame), c.rect) << label;
    }
}

TEST_F(PxBarTest, BelowOnePercentTheFrontFrameKeepsItsLastClip) {
    auto bar = rt::make<PxBar>(0, 0, Dir::LEFT_TO_RIGHT, 300, 10);
    // 40 percent of a 300 pixel bar is 120 pixels.
    bar->set_value(40);
    EXPECT_EQ(rectOf(*bar->_frontFrame->frame), (std::vector<double>{0, 0, 120, 10}));
    // Half a percent would be 1.5 pixels, but it is less than one of the 100 divisions and so
    // gives a width of 0. An empty rectangle is not applied to the frame, which keeps the 120.
    bar->set_value(0.5);
    EXPECT_EQ(bar->_filledBarRect->width, 0);
    EXPECT_EQ(rectOf(*bar->_frontFrame->frame), (std::vector<double>{0, 0, 120, 10}));
    EXPECT_EQ(bar->get_percent(), 0) << "so nothing of the front is drawn";
}

TEST_F(PxBarTest, FollowsAParentFieldOnlyWhenItChanges) {
    auto parent = rt::make<PxSprite>();
    parent->set_alpha(0.5);
    // The range 0..1 matches that of alpha, so an opaque parent means a full bar.
    auto bar = rt::make<PxBar>(0, 0, Dir::LEFT_TO_RIGHT, 100, 10, Dynamic(parent), "alpha", 0, 1);
    EXPECT_EQ(bar->get_value(), 0) << "construction does not read the field";
    count(*bar);
    bar->update(0.016);
    EXPECT_EQ(bar->get_value(), 0.5);
    parent->set_alpha(1);
    // The first of these updates moves the value to 1 and counts a fill; the second finds the
    // field equal to the value and does nothing.
    bar->update(0.016);
    bar->update(0.016);
    EXPECT_EQ(fills, 1) << "an unchanged field calls no setter";

    // A missing field reads null: 0 every frame, so the empty callback runs
    // every frame.
    bar->parentVariable = "noSuchField";
    bar->update(0.016);
    bar->update(0.016);
    EXPECT_EQ(empties, 2);

    // An anonymous object's field, through setParent, which reads at once.
    auto record = rt::make<rt::Anon>();
    record->set("health", Dynamic(0.25));
    bar->setParent(Dynamic(record), "health");
    EXPECT_EQ(bar->get_value(), 0.25);
    // NaN differs from the stored 0.25, so the update hands it on to the bar.
    record->set("health", Dynamic(std::numeric_limits<double>::quiet_NaN()));
    bar->update(0.016);
    EXPECT_TRUE(std::isnan(bar->get_value()));
}

TEST_F(PxBarTest, TracksAndStopsTrackingTheParentsPosition) {
    auto parent = rt::make<PxSprite>(100, 50);
    // The two factors differ, so a mix-up of the axes would show. The bar takes them over in order
    // to scroll along with its parent.
    parent->scrollFactor->set(0.5, 0.25);
    auto bar = rt::make<PxBar>();
    bar->setParent(Dynamic(parent), "x", true, 10, -5);
    EXPECT_FALSE(bar->fixedPosition);
    EXPECT_EQ(bar->scrollFactor->x(), 0.5);
    EXPECT_EQ(bar->scrollFactor->y(), 0.25);
    // Tracking places the bar during update: 100 + 10 across and 50 - 5 down.
    bar->update(0.016);
    EXPECT_EQ(bar->x, 110);
    EXPECT_EQ(bar->y, 45);
    parent->set_x(20);
    bar->update(0.016);
    EXPECT_EQ(bar->x, 30);
    // Gives the bar its final place and ends only the following of the position; the field x is
    // still read, hence the value of 60 below.
    bar->stopTrackingParent(3, 4);
    parent->set_x(60);
    bar->update(0.016);
    EXPECT_EQ(bar->x, 3);
    EXPECT_EQ(bar->y, 4);
    EXPECT_EQ(bar->get_value(), 60) << "the value is still followed";
}

TEST_F(PxBarTest, EqualBarsShareCachedImagesUnderTheirKeys) {
    auto a = rt::make<PxBar>(0, 0, Dir::LEFT_TO_RIGHT, 200, 20);
    auto b = rt::make<PxBar>(0, 0, Dir::LEFT_TO_RIGHT, 200, 20);
    a->createFilledBar(0xFF112233, 0xFF445566);
    b->createFilledBar(0xFF112233, 0xFF445566);
    // Compares addresses: both bars hold the very same graphic, not two equal ones.
    EXPECT_EQ(a->graphic.get(), b->graphic.get());
    EXPECT_EQ(a->frontFrames->get_parent(), b->frontFrames->get_parent());
    EXPECT_EQ(keyOf(a->get_backFrames()), "empty: 200x20:0xFF112233");
    // New colours give this bar other images under other keys. Repainting the shared bitmap would
    // have changed the second bar too.
    a->createFilledBar(0xFF000000, 0xFFFFFFFF);
    EXPECT_EQ(keyOf(b->get_backFrames()), "empty: 200x20:0xFF112233") << "the other bar keeps its images";
    EXPECT_EQ(b->graphic->bitmap->getPixel32(0, 0), 0xFF112233u);

    // A border: the outer ring in the border colour, the key says so.
    a->createFilledBar(0xFF0000FF, 0xFFFF0000, true, 0xFFFFFFFF);
    EXPECT_EQ(keyOf(a->frontFrames), "filled: 200x20:0xFFFF0000,border: 0xFFFFFFFF");
    auto front = a->frontFrames->get_parent()->bitmap;
    // The pixels at the left edge and in the far corner belong to the border and (1, 1) does not,
    // so the ring is one pixel thick.
    EXPECT_EQ(front->getPixel32(0, 5), 0xFFFFFFFFu);
    EXPECT_EQ(front->getPixel32(199, 19), 0xFFFFFFFFu);
    EXPECT_EQ(front->getPixel32(1, 1), 0xFFFF0000u);

    // Bars too small for their border still build.
    auto tiny = rt::make<PxBar>(0, 0, Dir::LEFT_TO_RIGHT, 1, 0, Dynamic(), "", 0, 100, true);
    tiny->createGradientBar({0xFFFF0000}, {0xFF0000FF}, 1, 180, true);
    tiny->set_value(50);

    // A back and a front gradient of the same colours are one graphic.
    a->createGradientBar({0xFFFF0000, 0xFF0000FF}, {0xFFFF0000, 0xFF0000FF}, 2);
    EXPECT_EQ(keyOf(a->get_backFrames()), "Gradient:200x20,colors:[0xFFFF0000,0xFF0000FF,],chunkSize: 2,rotation: 180");
    EXPECT_EQ(a->get_backFrames()->get_parent(), a->frontFrames->get_parent());
    auto gradient = a->graphic->bitmap;
    // At 180 degrees the colour list runs from right to left, which puts its last colour at x = 0.
    // The test asks for a strong channel only, as the end pixels of a blend need not hold the pure
    // colour.
    EXPECT_GT(gradient->getPixel32(0, 0) & 0xFF, 0xE0u) << "rotation 180 starts blue on the left";
    EXPECT_GT((gradient->getPixel32(199, 0) >> 16) & 0xFF, 0xE0u);
}

TEST_F(PxBarTest, ImageBarsFramesAndPixels) {
    auto bar = rt::make<PxBar>();
    // The picture is deliberately not 100 x 10, to show that an image does not resize the bar.
    auto picture = rt::make<platform::BitmapData>(40, 4, true, 0xFF336699);
    bar->createImageBar(Dynamic(), Dynamic(picture));
    EXPECT_EQ(keyOf(bar->get_backFrames()), "empty: 100x10:0xFF000000") << "no asset: the background colour";
    EXPECT_EQ(bar->frontFrames->get_parent()->bitmap.get(), picture.get());
    EXPECT_EQ(bar->barWidth, 100) << "an image leaves the bar's size";
    // A missing asset falls back to the background too.
    bar->createImageFilledBar(Dynamic("no/such/image.png"));
    EXPECT_EQ(keyOf(bar->frontFrames), "filled: 100x10:0xFF00FF00");

    bar->set_frontFrames(nullptr);
    EXPECT_EQ(bar->_frontFrame, nullptr);
    bar->set_value(50); // no front: nothing to clip, nothing fails
    // Holds the old graphic, so that the comparison after set_pixels is between two live objects.
    auto before = bar->graphic;
    bar->set_pixels(picture);
    EXPECT_EQ(bar->graphic.get(), before.get()) << "pixels cannot be replaced";
}

TEST_F(PxBarTest, ReachableByName) {
    const rt::ClassInfo* cls = rt::findClass("pixie.ui.PxBar");
    ASSERT_NE(cls, nullptr);
    // Values passed by name travel as Dynamics in the order of the constructor; the parameters
    // after the height take their defaults.
    const std::vector<Dynamic> args{Dynamic(5), Dynamic(6), rt::toDynamic(Dir::RIGHT_TO_LEFT), Dynamic(50),
                                    Dynamic(8)};
    rt::Ref<rt::Object> made(cls->create(args));
    auto* bar = dynamic_cast<PxBar*>(made.get());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->barWidth, 50);
    EXPECT_EQ(bar->fillDirection, Dir::RIGHT_TO_LEFT);
    // Writing by name goes through the setter, so 500 is clamped to the default max of 100.
    EXPECT_TRUE(rt::setProperty(bar, "value", Dynamic(500)));
    EXPECT_EQ(bar->get_value(), 100) << "the setter clamps";
    rt::setProperty(bar, "numDivisions", Dynamic(0));
    EXPECT_EQ(bar->numDivisions, 100);
    // The direction has a derived flag, _fillHorizontal, that has to change with it even when the
    // field is written by name.
    rt::setProperty(bar, "fillDirection", rt::toDynamic(Dir::TOP_TO_BOTTOM));
    EXPECT_FALSE(bar->_fillHorizontal);
    EXPECT_EQ(rt::getProperty(bar, "percent").asFloat(), 100);
    // Only the colours are passed; the chunk size of 1 and the rotation of 180 in the key below
    // are the defaults.
    const Dynamic gradientArgs[] = {rt::toDynamic(std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00})};
    rt::callMethod(bar, "createGradientEmptyBar", gradientArgs);
    EXPECT_EQ(keyOf(bar->get_backFrames()), "Gradient:50x8,colors:[0xFFFF0000,0xFF00FF00,],chunkSize: 1,rotation: 180");
}

TEST_F(PxBarTest, DestroyReleasesAndLeavesAHarmlessBar) {
    auto bar = rt::make<PxBar>();
    bar->trackParent(1, 2);
    // Destroy clears the bar's own reference, so this one is needed to see that the point went
    // back to the pool.
    rt::Ref<PxPoint> offset = bar->positionOffset;
    int calls = 0;
    bar->setCallbacks([&] { ++calls; }, nullptr);
    bar->destroy();
    EXPECT_EQ(bar->positionOffset, nullptr);
    EXPECT_TRUE(offset->_inPool);
    EXPECT_TRUE(bar->parent.isNull());
    // 0 is the min, where a live bar would call its empty callback. The count staying at 0 shows
    // that destroy let go of it.
    bar->set_value(0);
    bar->update(0.016);
    bar->draw();
    EXPECT_EQ(calls, 0);
}

} // namespace

} // namespace pxbartest
