// The camera's view geometry, following, scroll bounds and timed effects.
#include "CameraFixture.h"

#include "pixie/PxObject.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxImageFrame.h"
#include "platform/bitmap/BitmapData.h"
#include "pixie/math/PxPoint.h"
#include "pixie/math/PxRect.h"
#include "platform/display/Shader.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using pixietest::CameraFixture;

class PxCameraTest : public CameraFixture {};

// Zoom scales about the centre of the view, so a higher zoom hides an equal strip at each side.
TEST_F(PxCameraTest, ViewOffsetsAndCanvasFollowTheZoom) {
    auto cam = rt::make<PxCamera>();
    EXPECT_EQ(cam->width, 1280);
    EXPECT_EQ(cam->height, 720);
    EXPECT_EQ(cam->zoom, 1);
    EXPECT_EQ(cam->viewOffsetX, 0);
    EXPECT_EQ(cam->viewWidth, 1280);
    EXPECT_EQ(cam->viewHeight, 720);
    EXPECT_EQ(cam->flashSprite->x(), 640) << "the root sits at the centre of the view";
    EXPECT_EQ(cam->flashSprite->y(), 360);

    cam->set_zoom(2);
    EXPECT_EQ(cam->initialZoom, 1);
    // At zoom 2 half of the 1280 pixels are visible, so (1280 − 640) / 2 = 320 are hidden at each
    // side and the visible range is 320 to 960.
    EXPECT_EQ(cam->viewOffsetX, 320);
    EXPECT_EQ(cam->viewOffsetWidth, 960);
    EXPECT_EQ(cam->viewWidth, 640);
    EXPECT_EQ(cam->viewOffsetY, 180);
    EXPECT_EQ(cam->viewHeight, 360);
    // With scale 2 and this offset, world x 640 lands at 640 × 2 − 640 = 640, so the centre stays
    // in place.
    EXPECT_EQ(cam->canvas->x(), -640);
    EXPECT_EQ(cam->canvas->scaleX(), 2);
    EXPECT_EQ(cam->set_zoom(0), PxCamera::defaultZoom) << "zoom 0 means the default zoom";

    auto small = rt::make<PxCamera>(10, 20, 200, 100, 3);
    EXPECT_EQ(small->initialZoom, 3);
    // The offsets are measured against the initial zoom, not against 1, so a camera made at zoom 3
    // hides nothing.
    EXPECT_EQ(small->viewOffsetX, 0);
    EXPECT_EQ(small->_scrollRect->scrollRect()->width, 600) << "the window extent is width × initialZoom";
    // The root is at the camera's x plus half of its window extent: 200 × 3 / 2 = 300.
    EXPECT_EQ(small->flashSprite->x(), 10 + 300);
}

// The zones are centred in x. For LOCKON the zone has the target's size, so x is (1280 − 100) / 2
// = 590. LOCKON and PLATFORMER sit a quarter of their height above the middle: (720 − 200) / 2 −
// 50 = 210 and (720 − 240) / 2 − 60 = 180. The two top-down zones are square and centred both
// ways.
TEST_F(PxCameraTest, EveryFollowStyleBuildsItsDeadzone) {
    struct Case {
        PxCameraFollowStyle style;
        double x, y, w, h;
    };
    const Case cases[] = {
        {PxCameraFollowStyle::LOCKON, 590, 210, 100, 200},
        {PxCameraFollowStyle::PLATFORMER, 560, 180, 160, 240},
        {PxCameraFollowStyle::TOPDOWN, 480, 200, 320, 320},
        {PxCameraFollowStyle::TOPDOWN_TIGHT, 560, 280, 160, 160},
        {PxCameraFollowStyle::SCREEN_BY_SCREEN, 0, 0, 1280, 720},
    };
    auto target = rt::make<PxObject>(0, 0, 100, 200);
    auto cam = rt::make<PxCamera>();
    for (const Case& c : cases) {
        cam->follow(target, c.style);
        ASSERT_TRUE(cam->deadzone);
        EXPECT_EQ(cam->deadzone->x, c.x) << static_cast<int>(c.style);
        EXPECT_EQ(cam->deadzone->y, c.y) << static_cast<int>(c.style);
        EXPECT_EQ(cam->deadzone->width, c.w) << static_cast<int>(c.style);
        EXPECT_EQ(cam->deadzone->height, c.h) << static_cast<int>(c.style);
    }
    // The same camera still has the zone of the last style, so this also shows that it is dropped.
    cam->follow(target, PxCameraFollowStyle::NO_DEAD_ZONE);
    EXPECT_FALSE(cam->deadzone);
}

// The target starts exactly on the LOCKON zone for its size, at (590, 210), and fills it, so any
// move by the target asks for the same move of the scroll.
TEST_F(PxCameraTest, LockOnKeepsTheTargetInItsDeadzone) {
    auto target = rt::make<PxObject>(590, 210, 100, 200);
    auto cam = rt::make<PxCamera>();
    cam->follow(target);
    cam->update(1 / 60.0);
    EXPECT_EQ(cam->scroll->x(), 0);
    EXPECT_EQ(cam->scroll->y(), 0);
    target->x += 300;
    target->y -= 50;
    cam->update(1 / 60.0);
    EXPECT_EQ(cam->scroll->x(), 300) << "default lerp: no easing";
    EXPECT_EQ(cam->scroll->y(), -50);

    // Half the limit closes half the gap each update.
    cam->set_followLerp(0.5);
    // The scroll is at 300 and should reach 400: the first update goes to 350, the second to 375.
    target->x += 100;
    cam->update(1 / 60.0);
    EXPECT_EQ(cam->scroll->x(), 350);
    cam->update(1 / 60.0);
    EXPECT_EQ(cam->scroll->x(), 375);
}

// The lerp of 0.01 is there to be ignored: without a deadzone a single update goes the whole way.
// The target's centre is (1020, 510), the offset is added, and half the view is taken off, which
// gives (385, 145).
TEST_F(PxCameraTest, NoDeadZoneCentresTheTargetAtOnce) {
    auto target = rt::make<PxObject>(1000, 500, 40, 20);
    auto cam = rt::make<PxCamera>();
    cam->follow(target, PxCameraFollowStyle::NO_DEAD_ZONE, 0.01);
    cam->targetOffset->set(5, -5);
    cam->update(1 / 60.0);
    EXPECT_EQ(cam->scroll->x(), 1020 + 5 - 640);
    EXPECT_EQ(cam->scroll->y(), 510 - 5 - 360);

    // Snapping is the same step: the view stays on the target.
    target->x += 100;
    cam->snapToTarget();
    EXPECT_EQ(cam->scroll->x(), 1120 + 5 - 640);
    EXPECT_EQ(cam->scroll->y(), 510 - 5 - 360);
}

// The upper limit depends on the update rate: 1 at 60 updates a second and 0.5 at 120, so set the
// rate before the lerp. Negative values become 0, and then even a target far outside the view does
// not move the scroll.
TEST_F(PxCameraTest, FollowLerpIsClampedAndZeroNeverMoves) {
    auto cam = rt::make<PxCamera>();
    EXPECT_EQ(cam->set_followLerp(5), 1);
    EXPECT_EQ(cam->followLerp, 1);
    PxG::updateFramerate = 120;
    EXPECT_EQ(cam->set_followLerp(5), 0.5);
    PxG::updateFramerate = 60;
    auto target = rt::make<PxObject>(3000, 0, 10, 10);
    cam->follow(target, PxCameraFollowStyle::LOCKON, -0.5);
    EXPECT_EQ(cam->followLerp, 0);
    for (int i = 0; i < 5; ++i) cam->update(1 / 60.0);
    EXPECT_EQ(cam->scroll->x(), 0);
}

TEST_F(PxCameraTest, ScreenByScreenMovesWholeViews) {
    auto target = rt::make<PxObject>(100, 100, 10, 10);
    auto cam = rt::make<PxCamera>();
    cam->follow(target, PxCameraFollowStyle::SCREEN_BY_SCREEN);
    cam->update(1 / 60.0);
    EXPECT_EQ(cam->_scrollTarget->x(), 0);
    // 1280 is the first x of the second view and 1279 the last of the first, so these two values
    // test the exact border.
    target->x = 1280;
    cam->update(1 / 60.0);
    EXPECT_EQ(cam->_scrollTarget->x(), 1280);
    EXPECT_EQ(cam->scroll->x(), 1280);
    target->x = 1279;
    cam->update(1 / 60.0);
    EXPECT_EQ(cam->_scrollTarget->x(), 0);
}

// Lower limit: min minus the hidden strip, 0 − 320 = −320 at zoom 2. Upper limit: max minus the
// camera width plus the strip, 2000 − 1280 + 320 = 1040 at zoom 2, or 720 at zoom 1. With a range
// of 0 to 1000 the upper limit is 1000 − 1280 = −280, below the lower one, and it still decides
// the result.
TEST_F(PxCameraTest, ScrollBoundsWidenWithTheZoomAndTheUpperOneWins) {
    struct Case {
        double zoom, minX, maxX, from, expected;
    };
    const Case cases[] = {
        {1, 0, 2000, -100, 0},     {1, 0, 2000, 5000, 720},   {2, 0, 2000, -1000, -320},
        {2, 0, 2000, 5000, 1040},  {2, 0, 2000, 100, 100},    {1, 0, 1000, 300, -280},
    };
    for (const Case& c : cases) {
        auto cam = rt::make<PxCamera>();
        cam->set_zoom(c.zoom);
        cam->setScrollBounds(c.minX, c.maxX, std::nullopt, std::nullopt);
        cam->scroll->set(c.from, 50);
        // No time passes, but the update still clamps the scroll.
        cam->update(0);
        EXPECT_EQ(cam->scroll->x(), c.expected) << "zoom " << c.zoom << " from " << c.from;
        EXPECT_EQ(cam->scroll->y(), 50) << "an unset bound does not clamp";
    }
    auto cam = rt::make<PxCamera>();
    cam->setScrollBoundsRect(0, 0, 1000, 500, true);
    EXPECT_EQ(cam->scroll->x(), -280) << "the range is narrower than the view";
    // The same rule in y: 500 − 720 = −220.
    EXPECT_EQ(cam->scroll->y(), -220);
    // The last argument of setScrollBoundsRect passes the rectangle on to the world bounds as
    // well.
    EXPECT_EQ(PxG::worldBounds->width, 1000);
}

// At zoom 2 the visible area is x 320 to 960 and y 180 to 540. A point or box that only touches an
// edge is outside: 300 + 20 = 320 fails and 320.5 passes. A box that lies partly inside counts as
// contained, such as y 500 to 600, while one that starts at 540 does not.
TEST_F(PxCameraTest, ContainsUsesStrictEdgesOfTheVisibleArea) {
    auto cam = rt::make<PxCamera>();
    cam->set_zoom(2);
    EXPECT_FALSE(cam->containsPoint(PxBasePoint::weak(960, 300)));
    EXPECT_TRUE(cam->containsPoint(PxBasePoint::weak(959.5, 300)));
    EXPECT_FALSE(cam->containsPoint(PxBasePoint::weak(300, 300), 20, 10)) << "right edge exactly on the left edge";
    EXPECT_TRUE(cam->containsPoint(PxBasePoint::weak(300, 300), 20.5, 10));
    EXPECT_TRUE(cam->containsRect(PxRect::weak(900, 500, 100, 100)));
    EXPECT_FALSE(cam->containsRect(PxRect::weak(900, 540, 100, 100)));
    auto view = cam->getViewRect();
    EXPECT_EQ(view->x, 320);
    EXPECT_EQ(view->width, 640);
    // The rectangle comes from a pool, and the caller gives it back.
    view->put();
}

TEST_F(PxCameraTest, SizeChangesDispatchOnlyWhenTheSizeChanges) {
    auto cam = rt::make<PxCamera>();
    int resized = 0;
    // The front end is made for this test alone, so the listener hears no other test's cameras and
    // goes away with it.
    PxG::cameras->cameraResized->add(rt::makeFunction([&](rt::Args) -> rt::Dynamic {
        ++resized;
        return {};
    }));
    EXPECT_EQ(cam->set_width(1280), 1280);
    // A size of zero or less is ignored, yet the setter returns the value it was given, so its
    // result does not tell whether the size changed.
    EXPECT_EQ(cam->set_width(0), 0);
    EXPECT_EQ(cam->set_height(-5), -5);
    EXPECT_EQ(resized, 0);
    EXPECT_EQ(cam->width, 1280);
    cam->set_width(640);
    EXPECT_EQ(resized, 1);
    EXPECT_EQ(cam->viewWidth, 640);
}

// One camera goes through all the effects in turn, so each part starts from what the last one
// left. The recorded names show which callbacks ran and how often.
TEST_F(PxCameraTest, FlashFadeAndShakeRunTheirCourse) {
    auto cam = rt::make<PxCamera>();
    std::vector<std::string> calls;
    auto record = [&](const char* what) { return rt::Callback<void()>([&calls, what] { calls.push_back(what); }); };

    cam->flash(0xFFFFFFFF, 1, record("flash"));
    cam->update(0.5);
    EXPECT_DOUBLE_EQ(cam->_fxFlashAlpha, 0.5);
    cam->flash(0xFF00FF00, 1, record("ignored"));
    EXPECT_EQ(cam->_fxFlashColor, 0xFFFFFFFFu) << "a running flash is not replaced unless forced";
    // Forcing starts the flash again at full alpha and replaces the callback too, so the first one
    // is never called.
    cam->flash(0xFF00FF00, 1, record("forced"), true);
    EXPECT_EQ(cam->_fxFlashAlpha, 1);
    cam->update(1.0);
    // The flash has ended by now; a further update must not call back a second time.
    cam->update(1.0);
    EXPECT_EQ(calls, std::vector<std::string>{"forced"});

    calls.clear();
    // A fade of duration 0 still runs: the next update finishes it and calls back once, and the
    // duration field reads 0 once it is over. A shake of duration 0, below, does nothing at all.
    cam->fade(0xFF000000, 0, false, record("fade"));
    cam->update(1 / 60.0);
    EXPECT_EQ(cam->_fxFadeAlpha, 1) << "a finished fade out stays covered";
    EXPECT_EQ(cam->_fxFadeDuration, 0);
    cam->update(1 / 60.0);
    EXPECT_EQ(calls, std::vector<std::string>{"fade"});
    EXPECT_EQ(cam->_fxFadeAlpha, 1);

    calls.clear();
    cam->shake(0.05, 0, record("shake"));
    for (int i = 0; i < 3; ++i) cam->update(1 / 60.0);
    EXPECT_TRUE(calls.empty()) << "a shake of duration 0 never runs";
    EXPECT_EQ(cam->flashSprite->x(), 640);

    cam->shake(0.05, 1, record("shake"), true, 0x10);
    cam->update(1 / 60.0);
    EXPECT_EQ(cam->flashSprite->x(), 640) << "axis Y leaves x alone";
    EXPECT_NE(cam->flashSprite->y(), 360);
    // The shake moves the view by at most the intensity times the height, 0.05 × 720 = 36 pixels.
    // The fixture's fixed seed keeps the offset the same on each run, so the check above for a
    // moved y cannot fail by chance.
    EXPECT_LE(std::abs(cam->flashSprite->y() - 360), 0.05 * 720);

    cam->flash(0xFFFFFFFF, 1, record("flash"), true);
    cam->fade(0xFF000000, 1, true, record("fade"), true);
    cam->stopFX();
    EXPECT_EQ(cam->flashSprite->y(), 360) << "the view is back at rest";
    // 120 updates make two seconds, twice the length of each effect, so one that was still running
    // would have ended and called back by now.
    for (int i = 0; i < 120; ++i) cam->update(1 / 60.0);
    EXPECT_TRUE(calls.empty()) << "stopFX calls no callback";
    EXPECT_EQ(cam->_fxFadeAlpha, 0);
}

TEST_F(PxCameraTest, AlphaAndColourReachTheCanvas) {
    auto cam = rt::make<PxCamera>();
    // The field is clamped to 1, while the return value and the canvas keep the 1.5 as given.
    EXPECT_EQ(cam->set_alpha(1.5), 1.5);
    EXPECT_EQ(cam->alpha, 1);
    EXPECT_EQ(cam->canvas->alpha(), 1.5);
    // Each colour byte becomes a multiplier by division by 255: red 0xFF gives 1, green and blue
    // 0x00 give 0.
    cam->set_color(0x80FF0000);
    const auto& ct = cam->canvas->colorTransform();
    EXPECT_EQ(ct.redMultiplier, 1);
    EXPECT_EQ(ct.greenMultiplier, 0);
    EXPECT_EQ(ct.blueMultiplier, 0);
    EXPECT_EQ(ct.alphaMultiplier, 1) << "the alpha byte has no effect";
    cam->set_angle(30);
    EXPECT_EQ(cam->flashSprite->rotation(), 30);
}

TEST_F(PxCameraTest, FiltersReachTheRootWhileEnabled) {
    auto cam = rt::make<PxCamera>();
    auto filter = rt::make<platform::ShaderFilter>();
    // The 3 is no filter; it is left out when the script array is converted, so one filter
    // arrives.
    auto list = rt::make<rt::Array>(std::vector<rt::Dynamic>{rt::Dynamic(filter), rt::Dynamic(3)});
    rt::Dynamic args[] = {rt::Dynamic(list)};
    rt::callMethod(cam.get(), "setFilters", args);
    EXPECT_TRUE(cam->flashSprite->filters().empty()) << "handed over by the update";
    cam->update(0);
    ASSERT_EQ(cam->flashSprite->filters().size(), 1u);
    EXPECT_EQ(cam->flashSprite->filters()[0], filter);
    // The switch acts on the next update, which then takes the filters off the root.
    cam->filtersEnabled = false;
    cam->update(0);
    EXPECT_TRUE(cam->flashSprite->filters().empty());
}

// The deadzone is a separate object with the same numbers, so a later change to one camera's zone
// does not move the other's. An unset bound is copied as unset, and zoom and style keep a new
// camera's values.
TEST_F(PxCameraTest, CopyFromTakesBoundsTargetAndDeadzoneOnly) {
    auto target = rt::make<PxObject>(0, 0, 100, 200);
    auto source = rt::make<PxCamera>();
    source->follow(target);
    source->setScrollBounds(1, 2000, std::nullopt, 900);
    source->set_zoom(2);
    auto copy = rt::make<PxCamera>();
    copy->copyFrom(source.get());
    EXPECT_EQ(copy->get_target(), target);
    ASSERT_TRUE(copy->deadzone);
    EXPECT_NE(copy->deadzone, source->deadzone);
    EXPECT_EQ(copy->deadzone->x, 590);
    EXPECT_EQ(copy->minScrollX, 1);
    EXPECT_FALSE(copy->minScrollY);
    EXPECT_EQ(copy->zoom, 1);
    EXPECT_FALSE(copy->style);
}

// Removing a camera from the front end also destroys it. The local reference keeps the object
// itself alive, so the calls below run on a camera whose scroll and other parts are gone, and each
// must return without using them.
TEST_F(PxCameraTest, ADestroyedCameraIsHarmless) {
    auto target = rt::make<PxObject>(0, 0, 10, 10);
    auto cam = PxG::cameras->add(rt::make<PxCamera>());
    cam->follow(target);
    cam->flash();
    cam->shake();
    PxG::cameras->remove(cam);
    EXPECT_FALSE(cam->exists);
    EXPECT_FALSE(cam->scroll);
    cam->update(1 / 60.0);
    cam->follow(target);
    cam->snapToTarget();
    cam->focusOn(PxBasePoint::weak(5, 5));
    cam->setScrollBounds(0, 10, 0, 10);
    cam->set_zoom(2);
    cam->set_visible(false);
    auto g = PxGraphic::fromBitmapData(rt::make<platform::BitmapData>(2, 2, true, 0xFFFFFFFF), true);
    cam->drawPixels(g->get_imageFrame()->getByIndex(0), nullptr, platform::Matrix());
    cam->drawFX();
    cam->render();
    // Nothing was queued by drawPixels above.
    EXPECT_FALSE(cam->_headOfDrawStack);
}

TEST_F(PxCameraTest, ReachableByNameWithSetters) {
    rt::Ref<rt::Object> cam = rt::findClass("pixie.PxCamera")->create({});
    ASSERT_TRUE(cam);
    rt::setProperty(cam.get(), "zoom", rt::Dynamic(2.0));
    // The property write ran the setter, which worked out the offsets for zoom 2.
    EXPECT_EQ(rt::getProperty(cam.get(), "viewOffsetX").asFloat(), 320);
    rt::setField(cam.get(), "zoom", rt::Dynamic(4.0));
    // Had the setter run for zoom 4, the offset would be (1280 − 320) / 2 = 480.
    EXPECT_EQ(rt::getProperty(cam.get(), "viewOffsetX").asFloat(), 320) << "a plain field write runs no setter";
    EXPECT_TRUE(rt::getProperty(cam.get(), "minScrollX").isNull());
    // A null argument leaves that bound unset; the integer 0 is a real bound and reads back as a
    // number, not as null.
    const rt::Dynamic bounds[] = {rt::Dynamic(0), rt::Dynamic(), rt::Dynamic(), rt::Dynamic()};
    rt::callMethod(cam.get(), "setScrollBounds", rt::Args(bounds, 4));
    EXPECT_EQ(rt::getProperty(cam.get(), "minScrollX").asFloat(), 0);
}

} // namespace
