/*
 * Exercises mouse input against a running game: tests place the pointer or send button and wheel
 * events to the stage, run a step so the input is taken in, then read the result. Some effects are
 * checked with no step in between, such as cursor visibility and focus changes. Positions pass
 * from window pixels to game pixels to world coordinates, and a press followed by a release also
 * yields a swipe. The swipe arithmetic and the arrow picture are tested on their own, without the
 * fixture.
 */
#include "InputHarness.h"

#include "pixie/PxObject.h"
#include "pixie/group/PxGroup.h"
#include "pixie/input/PxSwipe.h"
#include "pixie/input/mouse/GraphicCursor.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/math/PxMath.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Event.h"
#include "platform/system/Cursor.h"

#include <cmath>

namespace {

using platform::MouseEvent;

class MouseTest : public inputtest::InputHarness {
protected:
    PxMouse& mouse() { return *PxG::mouse; }
    // Parent of the cursor picture; its position, visibility and child count tell what the player
    // sees of the cursor.
    platform::DisplayObjectContainer& container() { return *game->_inputContainer; }
};

TEST_F(MouseTest, PositionsAreTruncatedTowardZeroAtEachStage) {
    mouseAt(-0.5, 10.9);
    step();
    // Flooring would give -1 for -0.5, and rounding would give 11 for the 10.9 below.
    EXPECT_EQ(mouse()._globalScreenX, 0);
    EXPECT_EQ(mouse().screenX, 0);
    EXPECT_EQ(mouse().screenY, 10);
    EXPECT_EQ(mouse().x, 0);
    EXPECT_EQ(mouse().y, 10);

    // The world position is truncated after the scroll is added.
    PxG::camera->scroll->set(100.5, 0);
    // 10 + 100.5 = 110.5, kept as 110. The second step has no new pointer position, so justMoved
    // lasts a single step.
    mouseAt(10, 0);
    step();
    EXPECT_EQ(mouse().screenX, 10);
    EXPECT_EQ(mouse().x, 110);
    EXPECT_TRUE(mouse().get_justMoved());
    step();
    EXPECT_FALSE(mouse().get_justMoved());
    // The cursor container follows the unscaled local position.
    EXPECT_EQ(container().x(), 10);

    // A window twice the game's size: window pixels halve into game pixels.
    PxG::camera->scroll->set(0, 0);
    // The game is 1280 x 720, so 21 / 2 = 10.5 becomes 10 and 5 / 2 = 2.5 becomes 2. The container
    // stays in window pixels, at 21.
    stage->resize(2560, 1440);
    mouseAt(21, 5);
    step();
    EXPECT_EQ(mouse()._globalScreenX, 10);
    EXPECT_EQ(mouse()._globalScreenY, 2);
    EXPECT_EQ(container().x(), 21);
}

TEST_F(MouseTest, CameraPositionsKeepAZoomedCameraCentredUnderThePointer) {
    auto camera = rt::make<PxCamera>(0, 0, 1280, 720, 1);
    // At zoom 2 the camera shows 640 x 360 of its 1280 x 720, centred, so the view starts at (320,
    // 180) and x = 320 + gx / 2: 1280 gives 960.
    camera->set_zoom(2);
    PxPointer p;
    for (auto [gx, expected] : {std::pair{640, 640.0}, {0, 320.0}, {1280, 960.0}}) {
        p._globalScreenX = gx;
        auto screen = p.getScreenPosition(camera.get());
        EXPECT_DOUBLE_EQ(screen->x(), expected) << gx;
        screen->put();
    }
    camera->scroll->set(7, 3);
    p._globalScreenX = 100;
    p._globalScreenY = 50;
    // The scroll is added unzoomed: x = 320 + 100 / 2 + 7 = 377, y = 180 + 50 / 2 + 3 = 208.
    auto world = p.getWorldPosition(camera.get());
    EXPECT_DOUBLE_EQ(world->x(), 320 + 50 + 7);
    EXPECT_DOUBLE_EQ(world->y(), 180 + 25 + 3);
    // This overwrites world, so its own values have to be checked first. Both names hold one
    // point, hence the single put below.
    auto view = p.getPositionInCameraView(camera.get(), world);  // fills the given point
    EXPECT_EQ(view, world);
    EXPECT_DOUBLE_EQ(view->x(), 50 + camera->viewOffsetX);
    world->put();
}

TEST_F(MouseTest, AWheelValueIsSeenByExactlyOneStep) {
    step();
    EXPECT_EQ(mouse().wheel, 0);
    send(MouseEvent::MOUSE_WHEEL, 3);
    send(MouseEvent::MOUSE_WHEEL, -1);  // not summed: the last stands
    step();
    EXPECT_EQ(mouse().wheel, -1);
    step();
    EXPECT_EQ(mouse().wheel, 0);

    // Whatever arrives while the mouse is disabled must not show up as a wheel value.
    mouse().enabled = false;
    send(MouseEvent::MOUSE_WHEEL, 2);
    step();
    EXPECT_EQ(mouse().wheel, 0);
}

TEST_F(MouseTest, AReleaseMakesOneSwipeForThatStepOnly) {
    std::vector<std::tuple<int, double, double>> seen;  // per step: swipes, distance, degrees
    // The swipe list is already empty when step returns, so it has to be sampled from inside the
    // step. The callback refers to the local seen and is only good while this test body runs.
    PxG::signals->postUpdate->add(rt::Callback<void()>([&] {
        auto* s = PxG::swipes->length() ? dynamic_cast<PxSwipe*>(PxG::swipes->items[0].asObject()) : nullptr;
        seen.emplace_back(PxG::swipes->length(), s ? s->get_distance() : 0, s ? s->get_degrees() : 0);
    }).function());

    mouseAt(100, 50);
    send(MouseEvent::MOUSE_DOWN);
    step();
    EXPECT_TRUE(mouse().get_justPressed() && mouse().get_pressed());
    EXPECT_EQ(mouse().get_justPressedTimeInTicks(), game->ticks);
    const int pressTicks = game->ticks;
    step();
    EXPECT_FALSE(mouse().get_justPressed());

    // Move and release fall in the same step, so the swipe ends at the new position: (3, 4) from
    // the press, distance 5, atan2(4, 3) = 53.13 degrees.
    mouseAt(103, 54);
    send(MouseEvent::MOUSE_UP);
    step();
    EXPECT_TRUE(mouse().get_justReleased());
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(std::get<0>(seen[2]), 1);
    EXPECT_DOUBLE_EQ(std::get<1>(seen[2]), 5);
    EXPECT_NEAR(std::get<2>(seen[2]), 53.13, 0.01);
    EXPECT_EQ(PxG::swipes->length(), 0);  // emptied at the end of the step
    step();
    EXPECT_EQ(std::get<0>(seen[3]), 0);
    EXPECT_TRUE(mouse().get_released() && !mouse().get_justReleased());
    // The press time outlives the release; it still names the step that took the press.
    EXPECT_EQ(mouse().get_justPressedTimeInTicks(), pressTicks);

    // Disabled: the release is not taken, the button stays pressed.
    send(MouseEvent::MOUSE_DOWN);
    step();
    mouse().enabled = false;
    send(MouseEvent::MOUSE_UP);
    step();
    EXPECT_TRUE(mouse().get_pressed());
}

TEST(PxSwipe, DistanceAngleAndDuration) {
    // The angle is that of end minus start: (10, 10) to (0, 10) is (-10, 0), hence 180, and (10,
    // 10) to (10, 0) is (0, -10), hence -90.
    const std::tuple<double, double, double, double, double, double> cases[] = {
        // start, end, distance, degrees
        {0, 0, 3, 4, 5, 53.1301},
        {10, 10, 0, 10, 10, 180},
        {10, 10, 10, 0, 10, -90},
        {0, 0, 0, 7, 7, 90},  // y grows downwards: down is +90
    };
    for (auto [sx, sy, ex, ey, distance, degrees] : cases) {
        PxSwipe s(-1, rt::make<PxPoint>(sx, sy), rt::make<PxPoint>(ex, ey), 0);
        EXPECT_DOUBLE_EQ(s.get_distance(), distance);
        EXPECT_NEAR(s.get_degrees(), degrees, 1e-4);
        EXPECT_DOUBLE_EQ(s.get_angle(), s.get_degrees());
    }
    PxSwipe s(-1, rt::make<PxPoint>(0, 0), rt::make<PxPoint>(3, 4), 1000);
    EXPECT_NEAR(s.get_radians(), 0.9273, 1e-4);
    // Ticks are milliseconds and the duration is in seconds: (1250 - 1000) / 1000 = 0.25.
    s._endTimeInTicks = 1250;
    EXPECT_DOUBLE_EQ(s.get_duration(), 0.25);
}

TEST_F(MouseTest, LeavingTheWindowReleasesTheRightAndMiddleButtonsOnly) {
    send(MouseEvent::MOUSE_DOWN);
    send(MouseEvent::MIDDLE_MOUSE_DOWN);
    send(MouseEvent::RIGHT_MOUSE_DOWN);
    step();
    step();
    send(MouseEvent::MOUSE_LEAVE);
    step();
    EXPECT_TRUE(mouse().get_justReleasedRight());
    EXPECT_TRUE(mouse().get_justReleasedMiddle());
    EXPECT_TRUE(mouse().get_pressed());
    // getByID hands out the mouse's own button object, and null for an id that names no button.
    EXPECT_EQ(PxMouseButton::getByID(PxMouseButtonID::RIGHT), mouse()._rightButton.get());
    EXPECT_EQ(PxMouseButton::getByID(0), nullptr);
}

// What shows: the arrow (container) or the system cursor, after each switch.
TEST_F(MouseTest, CursorFollowsTheLastSwitch) {
    // First the container, second the system cursor; at most one of them is true after each switch
    // below.
    auto shows = [&] {
        return std::pair{container().visible(), platform::isSystemCursorVisible()};
    };
    // The game has started: the arrow shows, the system cursor is hidden.
    ASSERT_TRUE(mouse()._cursor);
    EXPECT_EQ(shows(), std::pair(true, false));
    mouse().set_visible(false);
    EXPECT_EQ(shows(), std::pair(false, false));
    mouse().set_useSystemCursor(true);
    EXPECT_EQ(shows(), std::pair(false, true));
    // While the system cursor is in use, making the mouse visible does not bring the arrow back.
    mouse().set_visible(true);
    EXPECT_EQ(shows(), std::pair(false, true));
    mouse().set_useSystemCursor(false);
    EXPECT_EQ(shows(), std::pair(true, false));

    // Focus lost: the system cursor is usable; gained: the arrow is back
    // and every button reads released.
    send(MouseEvent::MOUSE_DOWN);
    // No step runs from here to the checks, so focus changes must act at once, on the buttons too.
    stage->setActive(false);
    EXPECT_EQ(shows(), std::pair(false, true));
    stage->setActive(true);
    EXPECT_EQ(shows(), std::pair(true, false));
    EXPECT_EQ(mouse()._leftButton->current, PxInputStatus::RELEASED);

    // By name, through the setters.
    rt::setProperty(PxG::mouse.get(), "visible", rt::Dynamic(false));
    EXPECT_EQ(shows(), std::pair(false, false));
}

TEST_F(MouseTest, LoadAndUnloadTheEngineCursor) {
    // This raw pointer is read only before load puts another picture into _cursor.
    platform::Bitmap* arrow = mouse()._cursor.get();
    ASSERT_TRUE(arrow && arrow->bitmapData());
    EXPECT_EQ(arrow->bitmapData()->width(), 24);

    mouse().load(rt::Dynamic("no/such/cursor.png"), 2, -12, -16);
    platform::Bitmap* empty = mouse()._cursor.get();
    EXPECT_EQ(empty->bitmapData(), nullptr);  // shows nothing, no error
    // The offset is applied as given, not multiplied by the scale: -12, not -24.
    EXPECT_EQ(empty->x(), -12);
    EXPECT_EQ(empty->scaleX(), 2);
    EXPECT_EQ(container().numChildren(), 1);  // the old picture was taken out

    mouse().load(rt::Dynamic::fromClass(&GraphicCursor::staticClass()));
    EXPECT_EQ(mouse()._cursor->bitmapData()->height(), 32);

    // Visible container: unload goes back to the arrow.
    mouse().load(rt::Dynamic("no/such/cursor.png"));
    mouse().unload();
    EXPECT_TRUE(mouse()._cursor && mouse()._cursor->bitmapData());
    // Hidden: the picture goes, the next showCursor loads the arrow again.
    mouse().hideCursor();
    mouse().unload();
    EXPECT_EQ(mouse()._cursor, nullptr);
    EXPECT_EQ(container().numChildren(), 0);
    mouse().showCursor();
    EXPECT_TRUE(mouse()._cursor && mouse()._cursor->bitmapData());
}

TEST(GraphicCursor, AnArrowWithItsTipAtTheOrigin) {
    GraphicCursor c(100, 100);  // sizes are ignored
    ASSERT_EQ(c.width(), 24);
    ASSERT_EQ(c.height(), 32);
    EXPECT_EQ(c.getPixel32(0, 0) >> 24, 0xFFu);  // the tip: dark outline
    // Pixels are ARGB. Comparing the packed colour is decided by red first; the fill check below
    // looks at blue alone.
    EXPECT_LT(c.getPixel32(0, 0) & 0xFFFFFF, 0x404040u);
    EXPECT_GT(c.getPixel32(3, 8) & 0xFF, 0xC0u);  // light fill inside
    EXPECT_EQ(c.getPixel32(23, 0) >> 24, 0u);     // transparent elsewhere
    EXPECT_EQ(c.getPixel32(20, 30) >> 24, 0u);
}

TEST_F(MouseTest, OverlapsSearchesNestedGroupsAndSkipsMembersThatDoNotExist) {
    mouseAt(8, 8);
    step();
    // Covers 5 to 15 on both axes, so the pointer at (8, 8) is inside. It sits one group deeper,
    // behind a member that misses, so the search must go on and descend.
    auto hit = rt::make<PxObject>(5, 5, 10, 10);
    auto inner = rt::make<PxGroup>();
    inner->add(hit);
    auto outer = rt::make<PxGroup>();
    outer->add(rt::make<PxObject>(500, 500, 10, 10));
    outer->add(inner);
    EXPECT_TRUE(mouse().overlaps(outer.get()));
    hit->set_exists(false);
    EXPECT_FALSE(mouse().overlaps(outer.get()));
    EXPECT_FALSE(mouse().overlaps(nullptr));
}

TEST_F(MouseTest, DistanceToTheMouseFromAnObjectsPivot) {
    mouseAt(3, 4);
    step();
    auto o = rt::make<PxObject>(0, 0, 1, 1);
    // A 3-4-5 triangle puts the pointer exactly on the limit of 5: excluded by default, included
    // when the third argument is true. A null object gives 0.
    EXPECT_EQ(PxMath::distanceToMouse(o.get()), 5);
    EXPECT_FALSE(PxMath::isDistanceToMouseWithin(o.get(), 5));
    EXPECT_TRUE(PxMath::isDistanceToMouseWithin(o.get(), 5, true));
    EXPECT_EQ(PxMath::distanceToMouse(nullptr), 0);
}

// A state switch resets the buttons at once: a button held through it
// reads released and makes no swipe.
TEST_F(MouseTest, AStateSwitchResetsTheButtons) {
    send(MouseEvent::MOUSE_DOWN);
    step();
    // No release event is ever sent, so the released state can only come from the switch. The
    // swipe count is summed over both steps to catch one made in either.
    PxG::switchState(rt::make<PxState>());
    int swipes = 0;
    PxG::signals->postUpdate->add(rt::Callback<void()>([&] { swipes += PxG::swipes->length(); }).function());
    step();
    step();
    EXPECT_TRUE(mouse().get_released());
    EXPECT_FALSE(mouse().get_justReleased());
    EXPECT_EQ(swipes, 0);
}

} // namespace
