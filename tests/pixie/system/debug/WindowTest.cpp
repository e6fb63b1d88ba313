// Debugger windows: sizes and bounds, dragging and resizing by pointer,
// visibility kept in the default save slot, the system button, and what a
// window looks like.
#include "pixie/system/debug/Window.h"

#include "pixie/PxCamera.h"
#include "pixie/system/debug/GraphicCloseButton.h"
#include "pixie/system/ui/PxSystemButton.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "runtime/Dynamic.h"
#include "tests/pixie/system/debug/DebuggerFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using platform::MouseEvent;
using platform::Rectangle;

// Drives debugger windows with pointer input and reads back their geometry, drag state, saved
// visibility and pixels. shown() puts a window on the stage and lets one frame pass, because the
// pointer listeners start after that. From then on a move updates the hover flags, a press on the
// header or the handle starts a drag or a resize, and a release ends it. Tests of saved visibility
// bind the save slot before they make a window, since the constructor reads the settings. The last
// tests cover system buttons, closing and drawing.
class WindowTest : public debugtest::DebuggerFixture {
protected:
    void SetUp() override {
        DebuggerFixture::SetUp();
        // The counter is static and hands out save indexes, so it restarts here; otherwise the
        // first window of a test would not get index 0.
        Window::windowAmount = 0;
    }
    // A closable window (no save index) on the stage, listening once the
    // first frame has passed.
    rt::Ref<Window> shown(double w, double h, std::optional<Rectangle> bounds = std::nullopt, bool closable = true) {
        auto win = rt::make<Window>("panel", nullptr, w, h, true, bounds, closable);
        stage->addChild(win);
        stage->enterFrame();
        return win;
    }
    // Can be null while no slot is bound, so a test without bindSave() checks it before use. It is
    // the save's own object: what is set on it lands in the save.
    rt::Ref<rt::Anon> data() const { return PxG::save->data; }
};

TEST_F(WindowTest, SizesAreHeldBetweenTheLimits) {
    auto win = rt::make<Window>("w");
    EXPECT_EQ(win->_width, 0);
    EXPECT_EQ(win->_header->scaleX(), 1) << "a 0 × 0 window keeps its pictures unscaled";
    // Below the smallest size, so both sides are raised to 50 × 30. The 0 × 0 of the constructor
    // above was not raised.
    win->resize(10, 10);
    EXPECT_EQ(win->_width, 50);
    EXPECT_EQ(win->_height, 30);
    // Negative sizes lose their sign and fractions are cut: -300.9 becomes 300.
    win->resize(-300.9, -200);
    EXPECT_EQ(win->_width, 300);
    EXPECT_EQ(win->_height, 200);
    // The parts follow the size.
    EXPECT_EQ(win->_header->scaleX(), 300);
    // The background covers just the part below the header, hence the header's height is taken
    // off.
    EXPECT_EQ(win->_background->scaleY(), 200 - Window::HEADER_HEIGHT);
    EXPECT_EQ(win->_shadow->y(), 200);
    EXPECT_EQ(win->_handle->x(), 290);
    EXPECT_EQ(win->_handle->y(), 190);
}

TEST_F(WindowTest, BoundsLimitTheSizeAndThePlace) {
    // The width of 300 is cut to the 200 of the bounds; the height of 50 fits and stays.
    auto win = shown(300, 50, Rectangle(0, 0, 200, 100));
    EXPECT_EQ(win->_width, 200);
    EXPECT_EQ(win->_height, 50);

    // Dragged right by its header: as wide as its bounds, it cannot move.
    press(10, 5);
    ASSERT_TRUE(win->_dragging);
    // Grabbed at 10, 5, the window is asked to go to 140, 15. The largest x is 200 - 200 = 0, so
    // only y follows.
    move(150, 20);
    EXPECT_EQ(win->x(), 0);
    EXPECT_EQ(win->y(), 15);
    move(150, 300);
    EXPECT_EQ(win->y(), 50) << "bottom edge: 100 - 50";
    release(150, 300);

    // Smaller bounds wait for the next resize; placing meanwhile puts the
    // window at right - width, left of the bounds.
    win->updateBounds(Rectangle(0, 0, 120, 80));
    EXPECT_EQ(win->_width, 200);
    // For a window wider than its bounds the right limit wins over the left one: 120 - 200 = -80.
    win->reposition(0, 0);
    EXPECT_EQ(win->x(), -80);
    win->resize(500, 500);
    EXPECT_EQ(win->_width, 120);
    EXPECT_EQ(win->_height, 80);
}

TEST_F(WindowTest, TheHeaderDragKeepsTheGrabPointUnderThePointer) {
    auto win = shown(200, 100);
    win->reposition(50, 40);
    press(60, 45);  // 10, 5 into the header
    EXPECT_TRUE(win->_overHeader);
    // The grab offset is taken off the pointer: 160 - 10 = 150 and 245 - 5 = 240.
    move(160, 245);
    EXPECT_EQ(win->x(), 150);
    EXPECT_EQ(win->y(), 240);
    release(160, 245);
    EXPECT_FALSE(win->_dragging);
    move(300, 300);
    EXPECT_EQ(win->x(), 150) << "released: it stays";
}

TEST_F(WindowTest, TheHandleDragKeepsTheCornerUnderThePointer) {
    auto win = shown(200, 100);
    win->reposition(10, 10);
    press(205, 106);  // inside the handle, 5 and 4 from the corner
    ASSERT_TRUE(win->_resizing);
    EXPECT_FALSE(win->_dragging);
    // The corner keeps its 5, 4 offset and goes to 260, 160. Less the window's origin at 10, 10,
    // that makes 250 × 150.
    move(255, 156);
    EXPECT_EQ(win->_width, 250);
    EXPECT_EQ(win->_height, 150);
    // The corner would land at 5, 4, left of and above the window's own origin, so the size limits
    // take over.
    move(0, 0);
    EXPECT_EQ(win->_width, 50) << "never below the smallest size";
    EXPECT_EQ(win->_height, 30);
    // A release anywhere ends it.
    release(600, 400);
    EXPECT_FALSE(win->_resizing);
    move(400, 300);
    EXPECT_EQ(win->_width, 50);
}

TEST_F(WindowTest, AHiddenParentStopsThePointer) {
    auto layer = rt::make<platform::Sprite>();
    stage->addChild(layer);
    auto win = rt::make<Window>("w", nullptr, 200, 100, true, std::nullopt, true);
    layer->addChild(win);
    stage->enterFrame();
    move(10, 5);
    EXPECT_TRUE(win->_overHeader);
    // Only the layer is hidden; the window's own visible flag stays true, so the window has to
    // look at its parents as well.
    layer->setVisible(false);
    // Still a point on the header. The hover flags are worked out on a move, so hiding the layer
    // shows its effect here.
    move(12, 6);
    EXPECT_FALSE(win->_overHeader);
    EXPECT_FALSE(win->_overHandle);
}

TEST_F(WindowTest, ThePressedWindowComesToTheFront) {
    auto back = shown(200, 100);
    auto front = shown(200, 100);
    // Both windows start at 0, 0. Moved aside, this one no longer covers the point pressed next.
    front->reposition(300, 0);
    ASSERT_EQ(stage->getChildIndex(front.get()), 1);
    press(10, 5);
    EXPECT_EQ(stage->getChildIndex(back.get()), 1);
    release(10, 5);
    // The body is no header: a press there moves nothing.
    press(310, 50);
    EXPECT_EQ(stage->getChildIndex(back.get()), 1);
    EXPECT_FALSE(front->_dragging);
}

TEST_F(WindowTest, PressesOverTheGamesCamerasReachTheStageAndWindowsOverThemTakeTheirs) {
    auto camera = rt::make<PxCamera>(0, 0, 640, 480, 1);
    // The filled area covers the points tested below, so a camera picture that took the pointer
    // would be returned in place of the stage.
    camera->canvas->graphics().beginFill(0x336699);
    camera->canvas->graphics().drawRect(0, 0, 640, 480);
    stage->addChild(camera->flashSprite);
    auto win = shown(200, 100);
    // The window now spans 100 to 300 by 100 to 200: 50, 50 misses it, 150, 150 hits its body and
    // 110, 105 its header.
    win->reposition(100, 100);
    EXPECT_EQ(stage->pointerTargetAt(50, 50), stage.get()) << "the camera's picture takes no pointer";
    EXPECT_EQ(stage->pointerTargetAt(150, 150), win.get());
    press(110, 105);
    EXPECT_TRUE(win->_dragging);
}

TEST_F(WindowTest, WindowsWithoutACloseButtonKeepTheirVisibilityInTheSave) {
    bindSave();
    auto first = rt::make<Window>("first");
    // Making the first window with a bound slot also creates the list, with ten entries set to
    // true.
    rt::Array* stored = data()->get("windowSettings").asArray();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->length(), 10);
    for (const rt::Dynamic& v : stored->items) EXPECT_EQ(v, rt::Dynamic(true));
    EXPECT_TRUE(first->visible());
    EXPECT_EQ(first->_id, 0);

    std::vector<rt::Ref<Window>> more;
    // These windows take indexes 1 to 10, so more[8] has the last stored entry and more[9] is one
    // past the end.
    for (int i = 1; i < 11; ++i) more.push_back(rt::make<Window>("more"));
    EXPECT_TRUE(more[8]->visible()) << "index 9";
    EXPECT_FALSE(more[9]->visible()) << "index 10: the stored list has no entry";
    EXPECT_EQ(Window::windowAmount, 11);
    auto closable = rt::make<Window>("closable", nullptr, 0, 0, true, std::nullopt, true);
    EXPECT_EQ(Window::windowAmount, 11) << "closable windows take no index";

    auto mirror = rt::make<PxSystemButton>(nullptr, nullptr, true);
    // The button shows the reverse of visibility: it is toggled and dimmed to 0.3 while the window
    // is hidden.
    first->toggleButton = mirror;
    first->setVisible(false);
    EXPECT_TRUE(mirror->toggled);
    EXPECT_EQ(mirror->alpha(), 0.3);
    first->toggleVisible();
    EXPECT_FALSE(mirror->toggled);
    // Leaves entry 0 false, so the value read back from disk differs from the default of true.
    first->setVisible(false);

    // Flushed: a fresh read of the slot's file has what was stored.
    PxSharedObject::resetCache();
    auto reread = rt::make<PxSave>();
    ASSERT_TRUE(reread->bind("debugger", rt::Dynamic("tests")));
    rt::Array* onDisk = reread->data->get("windowSettings").asArray();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->get(0), rt::Dynamic(false));
    EXPECT_EQ(onDisk->get(1), rt::Dynamic(true));
}

TEST_F(WindowTest, WithoutABoundSlotNothingIsReadOrWritten) {
    auto win = rt::make<Window>("loose");
    EXPECT_TRUE(win->visible());
    win->setVisible(false);
    // Passes whether there is no data object at all or one without the key.
    EXPECT_FALSE(data() && data()->has("windowSettings"));
}

TEST_F(WindowTest, ADamagedSettingsValueHidesTheWindowAndStaysAsItIs) {
    bindSave();
    // Stored before the window is made, since the constructor reads it. A value that is no list
    // gives no entry, and the window starts hidden.
    data()->set("windowSettings", rt::Dynamic("not a list"));
    auto win = rt::make<Window>("damaged");
    EXPECT_FALSE(win->visible());
    win->setVisible(true);
    EXPECT_TRUE(win->visible());
    EXPECT_EQ(data()->get("windowSettings"), rt::Dynamic("not a list"));
}

TEST_F(WindowTest, SystemButtonsActOnAReleaseAfterAPressOnThem) {
    int calls = 0;
    // The last argument makes it a toggle button: each completed click flips toggled, and alpha
    // follows with 0.3 or 1.
    auto button = rt::make<PxSystemButton>(rt::make<GraphicCloseButton>(), [&] { ++calls; }, true);
    button->setX(100);
    button->setY(100);
    stage->addChild(button);

    release(103, 103);  // no press before it
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(button->toggled);

    move(103, 103);
    EXPECT_DOUBLE_EQ(button->alpha(), 0.8) << "hovered";
    click(103, 103);
    EXPECT_EQ(calls, 1);
    // The pointer is still over the button, yet the toggled look replaces the hover value of 0.8.
    EXPECT_DOUBLE_EQ(button->alpha(), 0.3);
    click(103, 103);
    EXPECT_EQ(calls, 2);
    EXPECT_DOUBLE_EQ(button->alpha(), 1.0);

    // Pressed elsewhere, released on it: nothing.
    press(300, 300);
    release(103, 103);
    EXPECT_EQ(calls, 2);

    button->enabled = false;
    click(103, 103);
    EXPECT_EQ(calls, 2);
}

TEST_F(WindowTest, TheCloseButtonEndsTheWindowAndItsStageListeners) {
    auto win = shown(200, 100);
    ASSERT_TRUE(win->_closeButton);
    EXPECT_EQ(win->_closeButton->x(), 200 - 8 - 3);
    EXPECT_TRUE(stage->hasEventListener(MouseEvent::MOUSE_MOVE));
    // That is x 191, two pixels inside the button's left edge at 189.
    click(200 - 8 - 3 + 2, 5);
    EXPECT_FALSE(win->_closeButton);
    EXPECT_FALSE(win->_header);
    EXPECT_FALSE(win->minSize.has_value());
    // The listeners sit on the stage and not on the window, so closing has to take them off;
    // otherwise moves would still reach a window without parts.
    EXPECT_FALSE(stage->hasEventListener(MouseEvent::MOUSE_MOVE));
    EXPECT_FALSE(stage->hasEventListener(MouseEvent::MOUSE_UP));
    // What is left is harmless.
    win->resize(100, 100);
    move(50, 50);
}

// Straight-alpha source over an opaque destination, as the display list
// blends.
uint32_t over(uint32_t src, uint32_t dst) { return platform::blendOver(src, dst); }

TEST_F(WindowTest, AWindowLooksAsItsPartsSay) {
    auto icon = rt::make<platform::BitmapData>(4, 4, true, 0xFFFF0000);
    auto win = rt::make<Window>("look", icon, 100, 60, true, std::nullopt, true);
    const uint32_t ground = 0xFF204060;
    // Larger than the 100 × 60 window by 20 each way, which leaves bare ground to check beside and
    // below it.
    auto picture = rt::make<platform::BitmapData>(120, 80, true, ground);
    picture->drawOnCpu(*win);

    EXPECT_EQ(picture->getPixel32(50, 5), over(Window::HEADER_COLOR, ground));
    EXPECT_EQ(picture->getPixel32(50, 40), over(Window::BG_COLOR, ground));
    EXPECT_EQ(picture->getPixel32(50, 60), 0xFF000000u) << "shadow, two rows";
    EXPECT_EQ(picture->getPixel32(50, 61), 0xFF000000u);
    EXPECT_EQ(picture->getPixel32(50, 62), ground);
    EXPECT_EQ(picture->getPixel32(100, 30), ground) << "nothing right of the window";
    // The handle's grip in the lower right corner, white over the body.
    EXPECT_EQ(picture->getPixel32(99, 59), 0xFFFFFFFFu);
    EXPECT_EQ(picture->getPixel32(98, 59), over(Window::BG_COLOR, ground));
    // The close button's cross at 80 % over the header.
    const uint32_t header = over(Window::HEADER_COLOR, ground);
    // Blended in drawing order: the header over the ground first, then white with alpha 0xCC, 204
    // / 255 or 80 %. Three pixels further right the cross leaves a gap and the header shows.
    EXPECT_EQ(picture->getPixel32(100 - 8 - 3, 3), over(0xCCFFFFFF, header));
    EXPECT_EQ(picture->getPixel32(100 - 8 - 3 + 3, 3), header);
    // The icon at (5, 2), also at 80 %.
    EXPECT_EQ(picture->getPixel32(6, 3), over(0xCCFF0000, header));
}

} // namespace
