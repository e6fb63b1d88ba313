// The debugger's icon classes: each is reached by its dotted name, reads
// the resource its name gives and takes the picture's size, whatever size
// it was asked for.
#include "pixie/system/debug/GraphicCloseButton.h"
#include "pixie/system/debug/interaction/tools/GraphicCursorCross.h"
#include "platform/assets/Resources.h"
#include "runtime/Reflect.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Icon {
    const char* className;
    int side;
};

// Every icon of the debugger, with the size of its picture.
constexpr Icon kIcons[] = {
    {"pixie.system.debug._Window.GraphicWindowHandle", 10},
    {"pixie.system.debug.GraphicCloseButton", 8},
    {"pixie.system.debug.GraphicInteractive", 11},
    {"pixie.system.debug.interaction.tools.GraphicCursorCross", 11},
    {"pixie.system.debug.interaction.tools._Mover.GraphicMoverTool", 11},
    {"pixie.system.debug.interaction.tools._Eraser.GraphicEraserTool", 11},
    {"pixie.system.debug.interaction.tools._Transform.GraphicTransformTool", 11},
    {"pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorDefault", 11},
    {"pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorRotate", 10},
    {"pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleX", 10},
    {"pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleY", 10},
    {"pixie.system.debug.interaction.tools._Transform.GraphicTransformCursorScaleXY", 10},
    {"pixie.system.debug.GraphicArrowLeft", 11},
    {"pixie.system.debug.GraphicArrowRight", 11},
    {"pixie.system.debug.GraphicBitmapLog", 11},
    {"pixie.system.debug.GraphicConsole", 11},
    {"pixie.system.debug.GraphicLog", 11},
    {"pixie.system.debug.GraphicStats", 11},
    {"pixie.system.debug.GraphicWatch", 11},
    {"pixie.system.debug._PxDebugger.GraphicDrawDebug", 11},
    {"pixie.system.debug._PxDebugger.GraphicPixie", 12},
    {"pixie.system.debug.stats._Stats.GraphicMaximizeButton", 10},
    {"pixie.system.debug.stats._Stats.GraphicMinimizeButton", 10},
};

std::string expectedResourceName(std::string dotted) {
    for (char& c : dotted)
        if (c == '.') c = '_';
    return "__ASSET__:bitmap_" + dotted;
}

// Pixels with some alpha: the picture arrived (an icon whose resource does
// not decode stays clear).
int drawnPixels(const platform::BitmapData& b) {
    int n = 0;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.getPixel32(x, y) >> 24) ++n;
    return n;
}

TEST(DebugIcons, EachClassByNameReadsItsResourceAtThePicturesSize) {
    for (const Icon& icon : kIcons) {
        SCOPED_TRACE(icon.className);
        const rt::ClassInfo* cls = rt::findClass(icon.className);
        ASSERT_TRUE(cls);
        const std::string name = rt::getStatic(*cls, "resourceName").asString();
        EXPECT_EQ(name, expectedResourceName(icon.className));
        EXPECT_TRUE(platform::findResource(name)) << "the executable carries the picture";

        // Asked for another size: the picture's size wins.
        const rt::Dynamic size[] = {rt::Dynamic(50), rt::Dynamic(40)};
        rt::Ref<rt::Object> made = cls->create(size);
        auto* bitmap = dynamic_cast<platform::BitmapData*>(made.get());
        ASSERT_TRUE(bitmap);
        EXPECT_EQ(bitmap->width(), icon.side);
        EXPECT_EQ(bitmap->height(), icon.side);
        EXPECT_TRUE(bitmap->transparent());
        const int drawn = drawnPixels(*bitmap);
        EXPECT_GT(drawn, 0);
        EXPECT_LT(drawn, icon.side * icon.side) << "an icon keeps clear ground around its strokes";
    }
}

TEST(DebugIcons, CloseButtonIsEightSquareAtAnyAskedSize) {
    GraphicCloseButton close(50, 50);
    EXPECT_EQ(close.width(), 8);
    EXPECT_EQ(close.height(), 8);
    // The cross runs corner to corner.
    EXPECT_EQ(close.getPixel32(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(close.getPixel32(7, 7), 0xFFFFFFFFu);
    EXPECT_EQ(close.getPixel32(3, 0), 0u);
}

TEST(DebugIcons, TwoInstancesAreSeparateBitmapsWithEqualPixels) {
    GraphicCursorCross a, b;
    ASSERT_EQ(a.width(), b.width());
    ASSERT_EQ(a.height(), b.height());
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) ASSERT_EQ(a.getPixel32(x, y), b.getPixel32(x, y)) << x << "," << y;
    // The cross is white on clear, its middle row and column broken around
    // the centre dot.
    EXPECT_EQ(a.getPixel32(5, 0), 0xFFFFFFFFu);
    EXPECT_EQ(a.getPixel32(0, 5), 0xFFFFFFFFu);
    EXPECT_EQ(a.getPixel32(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(a.getPixel32(4, 5), 0u);
    EXPECT_EQ(a.getPixel32(0, 0), 0u);

    a.setPixel32(0, 0, 0xFF123456);
    EXPECT_EQ(b.getPixel32(0, 0), 0u) << "drawing on one leaves the other alone";
}

} // namespace
