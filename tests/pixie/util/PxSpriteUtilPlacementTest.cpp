// Placement over a 640 × 480 game: screen wrap and bound tables, camera
// bound and wrap on a scrolled camera, spacing in rows; fades on a tween
// manager of the test's own; flicker on a timer manager of its own.
#include "pixie/util/PxSpriteUtil.h"

#include "pixie/CameraFixture.h"
#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/effects/PxFlicker.h"
#include "pixie/math/PxPoint.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/PxTweenManager.h"
#include "pixie/util/PxTimer.h"
#include "runtime/Reflect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using U = PxSpriteUtil;
using D = PxDirectionFlags;

// Gives each placement test a 640 × 480 game and a tween manager of its own on top of what
// CameraFixture sets up. The size is what screenWrap and bound measure against, and the manager
// lets a test move its fades forward by hand without touching tweens started elsewhere.
class SpriteUtilPlace : public pixietest::CameraFixture {
protected:
    void SetUp() override {
        // The base runs first, so the size and the manager set below replace whatever it left in
        // PxG and PxTween.
        CameraFixture::SetUp();
        PxG::width = 640;
        PxG::height = 480;
        savedTweens_ = PxTween::globalManager;
        PxTween::globalManager = rt::make<PxTweenManager>();
    }
    void TearDown() override {
        // Clearing comes before the restore: after it, globalManager is the saved manager again
        // and its tweens would be dropped instead.
        PxTween::globalManager->clear();
        PxTween::globalManager = savedTweens_;
        CameraFixture::TearDown();
    }

    // A sprite whose frame is w × h (no graphic needed for placement).
    static rt::Ref<PxSprite> framed(int w, int h, double x = 0, double y = 0) {
        auto s = rt::make<PxSprite>(x, y);
        // Frame and hitbox get the same size here. A test that must tell the two apart changes
        // width afterwards, as the bound test does.
        s->frameWidth = w;
        s->frameHeight = h;
        s->width = w;
        s->height = h;
        return s;
    }

private:
    rt::Ref<PxTweenManager> savedTweens_;
};

TEST_F(SpriteUtilPlace, ScreenWrapLeavesThroughLeftAndTopAtHalfAFrameAndRightAndBottomWhole) {
    struct Case {
        double x, y;
        bool left, top;
        double wantX, wantY;
    } cases[] = {
        {-32, 10, true, true, 640, 10},    // half of 64 past the left edge
        {-31.9, 10, true, true, -31.9, 10},
        {640, 10, true, true, 0, 10},
        {639.9, 10, true, true, 639.9, 10},
        {-500, 10, false, true, -500, 10}, // left off: stays far out
        {10, -16, true, true, 10, 480},    // half of 32 past the top
        {10, -15.9, true, true, 10, -15.9},
        {10, 480, true, true, 10, 0},
        {10, -100, true, false, 10, -100},
        {-40, 500, true, true, 640, 0},    // the axes are independent
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        auto s = framed(64, 32, c.x, c.y);
        // Right and bottom stay switched on in every row; the table varies left and top. The call
        // returns the sprite it was given, so calls can be chained.
        EXPECT_EQ(U::screenWrap(s, c.left, true, c.top, true), s);
        EXPECT_DOUBLE_EQ(s->x, c.wantX);
        EXPECT_DOUBLE_EQ(s->y, c.wantY);
    }
}

// A maximum of 0 stands for the game size, so the first rows clamp to 0..576, which is 640 - 64.
// The limits are applied lower first, then upper: with a frame of 600, x = 0 is raised to the
// minimum of 100 and then pulled back to 640 - 600 = 40. An explicit maximum also has the frame
// taken off, as 100 - 10 = 90 shows.
TEST_F(SpriteUtilPlace, BoundKeepsTheFrameInsideAndTheUpperBoundWinsWhenInverted) {
    struct Case {
        int frameW;
        double x, minX, maxX;
        double wantX;
    } cases[] = {
        {64, -5, 0, 0, 0},
        {64, 700, 0, 0, 576},   // 640 - the frame, not the hitbox
        {64, 300, 0, 0, 300},
        {600, 0, 100, 0, 40},   // min 100 above max 640 - 600
        {10, 5, 20, 100, 20},
        {10, 95, 20, 100, 90},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.frameW) + " at " + std::to_string(c.x));
        auto s = framed(c.frameW, 20, c.x, 470);
        // Had the hitbox been measured, x = 700 would end at 639 instead of 576.
        s->width = 1; // the hitbox does not count
        U::bound(s, c.minX, c.maxX);
        EXPECT_DOUBLE_EQ(s->x, c.wantX);
        // No vertical limits are passed, so y runs on the defaults and 470 is pulled up to keep
        // the frame above the bottom edge.
        EXPECT_DOUBLE_EQ(s->y, 460) << "480 - 20";
    }
}

// A 640 × 480 camera scrolled by (100, 50): the view shows world x 100..740
// and y 50..530.
class SpriteUtilCamera : public SpriteUtilPlace {
protected:
    void SetUp() override {
        SpriteUtilPlace::SetUp();
        camera = rt::make<PxCamera>(0, 0, 640, 480);
        camera->scroll->set(100, 50);
        // The bound test passes a null camera and still expects the scrolled edges, so the camera
        // must be in PxG::camera before the test body runs.
        PxG::camera = camera;
    }
    rt::Ref<PxCamera> camera;
};

// With the whole mask, a 20 × 20 sprite is held to x 100..720 and y 50..510. An edge missing from
// the mask does not hold: with LEFT alone, x = 800 and y = 20 both stay, though they lie past the
// right and top edges.
TEST_F(SpriteUtilCamera, CameraBoundKeepsTheSpriteInsideTheScrolledView) {
    struct Case {
        double x, y;
        int32_t edges;
        double wantX, wantY;
    } cases[] = {
        {50, 20, D::ANY, 100, 50},        // past the left and top edges
        {800, 600, D::ANY, 720, 510},     // past the right and bottom: 740 - 20, 530 - 20
        {300, 200, D::ANY, 300, 200},     // inside
        {100, 50, D::ANY, 100, 50},       // touching: unchanged
        {800, 20, D::LEFT, 800, 20},      // only the left edge is kept
        {50, 600, D::LEFT | D::DOWN, 100, 510},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        auto s = framed(20, 20, c.x, c.y);
        // The null camera makes the call fall back to PxG::camera.
        U::cameraBound(s, nullptr, c.edges);
        EXPECT_DOUBLE_EQ(s->x, c.wantX);
        EXPECT_DOUBLE_EQ(s->y, c.wantY);
    }
}

// A flag names the edge a sprite leaves through, not the one it comes back at. The sprite must be
// wholly outside: at x = 75 its right edge is 95, below 100, so it moves to 740, while at x = 80
// it touches 100 and stays. Leaving on the right gives 100 - 20 = 80, the very position the second
// row leaves alone, so the sprite does not bounce back on the next call.
TEST_F(SpriteUtilCamera, CameraWrapBringsSpritesWhollyPastAnEdgeInAtTheOtherOne) {
    struct Case {
        double x, y;
        int32_t edges;
        double wantX, wantY;
    } cases[] = {
        {75, 200, D::ANY, 740, 200},    // right edge at 95, left of the view: left edge onto 740
        {80, 200, D::ANY, 80, 200},     // right edge touching 100: stays
        {750, 200, D::ANY, 80, 200},    // right of the view: right edge onto 100
        {750, 200, D::LEFT, 750, 200},  // wraps only from the left
        {75, 200, D::LEFT, 740, 200},
        {300, 20, D::ANY, 300, 530},    // above: top edge onto the bottom
        {300, 540, D::ANY, 300, 30},    // below: bottom edge onto the top
        {300, 540, D::UP, 300, 540},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        auto s = framed(20, 20, c.x, c.y);
        // The camera is passed outright here, where the bound test relies on the fallback.
        U::cameraWrap(s, camera.get(), c.edges);
        EXPECT_DOUBLE_EQ(s->x, c.wantX);
        EXPECT_DOUBLE_EQ(s->y, c.wantY);
    }
}

// Without bounds the spacing is the step from one left edge to the next: 5, 15, 25. With bounds it
// is the gap after the previous hitbox, so the widths count: 5, then 5 + 30 + 10 = 45, then 45 +
// 50 + 10 = 105.
TEST_F(SpriteUtilPlace, SpaceLinesObjectsUpFromEdgeToEdgeOrBetweenHitboxes) {
    // Builds a fresh row for each use, because space moves the objects it is given. The start at
    // (-7, 99) matches no expected position, so an axis that was left alone can be recognised.
    auto row = [] {
        std::vector<rt::Ref<PxObject>> objects;
        for (double w : {30.0, 50.0, 10.0}) objects.push_back(rt::make<PxObject>(-7, 99, w, 4));
        return objects;
    };
    struct Case {
        bool fromBounds;
        std::vector<double> xs;
    } cases[] = {{false, {5, 15, 25}}, {true, {5, 45, 105}}};
    for (const Case& c : cases) {
        auto objects = row();
        U::space(objects, 5, 0, 10.0, std::nullopt, c.fromBounds);
        for (size_t i = 0; i < objects.size(); ++i) {
            EXPECT_DOUBLE_EQ(objects[i]->x, c.xs[i]) << i;
            EXPECT_DOUBLE_EQ(objects[i]->y, 99) << "no vertical spacing: y kept";
        }
    }

    // Vertically from bounds, x left alone; a callback gets the positions
    // and nothing moves.
    auto objects = row();
    std::vector<std::string> calls;
    // The missing horizontal spacing leaves x at -7 even though a start of 5 is passed. With a
    // height of 4 and a gap of 2, y runs 20, 26, 32. These positions are worked out without moving
    // anything, since the callback takes the place of the move.
    U::space(objects, 5, 20, std::nullopt, 2.0, true,
             [&](PxObject* o, double x, double y) {
                 calls.push_back(std::to_string(static_cast<int>(o->get_width())) + "@" +
                                 std::to_string(static_cast<int>(x)) + "," + std::to_string(static_cast<int>(y)));
             });
    EXPECT_EQ(calls, (std::vector<std::string>{"30@-7,20", "50@-7,26", "10@-7,32"}));
    for (auto& o : objects) EXPECT_DOUBLE_EQ(o->y, 99);

    // Null entries are passed over; an empty list does nothing.
    std::vector<rt::Ref<PxObject>> gappy{nullptr, rt::make<PxObject>(), nullptr, rt::make<PxObject>()};
    // The start goes to the first real object and a null uses up no step, so the objects at
    // indexes 1 and 3 land at 1 and 1 + 3 = 4.
    U::space(gappy, 1, 0, 3.0);
    EXPECT_DOUBLE_EQ(gappy[1]->x, 1);
    EXPECT_DOUBLE_EQ(gappy[3]->x, 4);
    U::space({}, 0, 0, 1.0, 1.0);
}

TEST_F(SpriteUtilPlace, FadesTweenAlphaToTheirEndAndCallBackOnce) {
    auto in = rt::make<PxSprite>();
    in->set_alpha(0.7);
    auto reset = rt::make<PxSprite>();
    reset->set_alpha(0.7);
    auto out = rt::make<PxSprite>();
    out->set_alpha(0.8);
    int completions = 0;
    // Without a reset the fade starts from the alpha the sprite has, here 0.7, and takes one
    // second by default.
    EXPECT_EQ(U::fadeIn(in), in);
    EXPECT_EQ(U::fadeIn(reset, 1, true), reset);
    // The reset to 0 happens in the call itself, before the manager is updated.
    EXPECT_DOUBLE_EQ(reset->alpha, 0);
    U::fadeOut(out, 0.5, [&](PxTween*) {
        ++completions;
        EXPECT_DOUBLE_EQ(out->alpha, 0) << "already at its end";
    });
    // A quarter second is a quarter of the one-second fades, giving 0.7 + 0.3 × 0.25 = 0.775 and
    // 0.25, and half of the half-second fade, giving 0.4.
    PxTween::globalManager->update(0.25);
    EXPECT_NEAR(in->alpha, 0.775, 1e-9) << "from 0.7 to 1";
    EXPECT_NEAR(reset->alpha, 0.25, 1e-9) << "from 0 to 1";
    EXPECT_NEAR(out->alpha, 0.4, 1e-9);
    // Brings the total to 1.25 seconds, past the end of the longest fade. The updates that follow
    // the end of the fade-out show that its callback does not run again and that finished tweens
    // leave the manager.
    for (int i = 0; i < 4; ++i) PxTween::globalManager->update(0.25);
    EXPECT_DOUBLE_EQ(in->alpha, 1);
    EXPECT_DOUBLE_EQ(reset->alpha, 1);
    EXPECT_DOUBLE_EQ(out->alpha, 0);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(PxTween::globalManager->count(), 0);
}

TEST_F(SpriteUtilPlace, FlickerForwardsToTheEngineFlicker) {
    auto savedTimers = PxTimer::globalManager;
    // A manager of the test's own makes the flicker advance only by the updates made below.
    PxTimer::globalManager = rt::make<PxTimerManager>();
    rt::Ref<PxObject> o = rt::make<PxObject>();
    int done = 0;
    auto f = U::flicker(o, 0.2, 0.05, false, true, [&](PxFlicker*) { ++done; });
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->object, o);
    EXPECT_DOUBLE_EQ(f->duration, 0.2);
    EXPECT_DOUBLE_EQ(f->interval, 0.05);
    EXPECT_TRUE(U::isFlickering(o));
    EXPECT_TRUE(PxFlicker::isFlickering(o));
    // The running flicker keeps its 0.2 seconds and its end visibility, so the new duration of 5
    // has no effect: the one second of updates below is enough to finish it.
    EXPECT_EQ(U::flicker(o, 5, 0.05, true, false), f) << "without a forced restart the running one is kept";
    for (int i = 0; i < 60; ++i) PxTimer::globalManager->update(1.0 / 60);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(o->visible) << "its end visibility";

    // With the defaults the object ends visible, so stopping early shows it again although the
    // first flicker left it hidden.
    U::flicker(o);
    EXPECT_EQ(U::stopFlickering(o), o);
    EXPECT_FALSE(U::isFlickering(o));
    EXPECT_TRUE(o->visible);
    // The table of flickering objects is static and would carry entries into later tests. It is
    // cleared, and the timers destroyed, while the test's manager is still the global one.
    PxFlicker::_boundObjects()->clear();
    PxTimer::globalManager->destroy();
    PxTimer::globalManager = savedTimers;
}

TEST_F(SpriteUtilPlace, PlacementByNameTakesItsDefaults) {
    const rt::ClassInfo* cls = rt::findClass("pixie.util.PxSpriteUtil");
    ASSERT_NE(cls, nullptr);
    const rt::Dynamic util = rt::Dynamic::fromClass(cls);
    auto s = framed(64, 32, 700, -40);
    // Only the sprite is passed, so the limits come from the defaults that a call by name fills
    // in: x is held to 640 - 64 = 576 and y to 0.
    rt::callMethod(util, "bound", std::vector<rt::Dynamic>{rt::Dynamic(s)});
    EXPECT_DOUBLE_EQ(s->x, 576);
    EXPECT_DOUBLE_EQ(s->y, 0);
    auto list = rt::make<rt::Array>();
    list->push(rt::Dynamic(rt::make<PxObject>(3, 4)));
    list->push(rt::Dynamic(rt::make<PxObject>(3, 4)));
    // The second object lands at 10 + 5 = 15. The vertical spacing is left out, which keeps y at 4
    // despite the start of 0.
    rt::callMethod(util, "space",
                   std::vector<rt::Dynamic>{rt::Dynamic(list), rt::Dynamic(10), rt::Dynamic(0), rt::Dynamic(5)});
    EXPECT_DOUBLE_EQ(rt::getField(list->items[1], "x").asFloat(), 15);
    EXPECT_DOUBLE_EQ(rt::getField(list->items[1], "y").asFloat(), 4);
}

} // namespace
