// The watch and tracker windows are debugger windows built from exactly the
// window's arguments.
#include "pixie/system/debug/watch/Tracker.h"
#include "pixie/system/debug/watch/Watch.h"

#include "pixie/system/ui/PxSystemButton.h"
#include "platform/bitmap/BitmapData.h"
#include "platform/display/Bitmap.h"
#include "platform/text/TextField.h"
#include "tests/pixie/system/debug/DebuggerFixture.h"

#include <gtest/gtest.h>

namespace {

class WatchWindowTest : public debugtest::DebuggerFixture {};

TEST_F(WatchWindowTest, EveryArgumentReachesTheWindow) {
    auto icon = rt::make<platform::BitmapData>(4, 4, true, 0xFFFF0000);
    const platform::Rectangle bounds(0, 0, 400, 300);
    auto tracker = rt::make<Tracker>("tracked", icon, 120, 90, false, bounds, true, false);
    EXPECT_EQ(tracker->_title->text(), "tracked");
    ASSERT_TRUE(tracker->_icon);
    EXPECT_EQ(tracker->_icon->bitmapData().get(), icon.get());
    EXPECT_EQ(tracker->_width, 120);
    EXPECT_EQ(tracker->_height, 90);
    EXPECT_FALSE(tracker->_resizable);
    EXPECT_FALSE(tracker->_handle);
    ASSERT_TRUE(tracker->_bounds);
    EXPECT_EQ(tracker->_bounds->width, 400);
    EXPECT_TRUE(tracker->_closable);
    EXPECT_TRUE(tracker->_closeButton);
    EXPECT_FALSE(tracker->_alwaysOnTop);

    // The defaults are the window's: resizable, no bounds, no close button, on top.
    auto watch = rt::make<Watch>("watched");
    EXPECT_TRUE(watch->_resizable);
    EXPECT_TRUE(watch->_handle);
    EXPECT_FALSE(watch->_bounds);
    EXPECT_FALSE(watch->_closeButton);
    EXPECT_TRUE(watch->_alwaysOnTop);

    // Registered as a window and a watch, so scripts tell them apart by class.
    EXPECT_TRUE(Tracker::staticClass().isSubclassOf(Watch::staticClass()));
    EXPECT_TRUE(Watch::staticClass().isSubclassOf(Window::staticClass()));
    EXPECT_EQ(Tracker::staticClass().name(), "pixie.system.debug.watch.Tracker");
    EXPECT_EQ(Watch::staticClass().name(), "pixie.system.debug.watch.Watch");

    // The window's own operations act on them unchanged.
    Window& asWindow = *tracker;
    const bool shown = tracker->visible();
    asWindow.toggleVisible();
    EXPECT_NE(tracker->visible(), shown);
}

} // namespace
