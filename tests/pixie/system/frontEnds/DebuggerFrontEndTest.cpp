// The debugger front end takes the debugger's own types and, with no
// debugger built, makes nothing and says nothing.
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"

#include "pixie/system/debug/GraphicCloseButton.h"
#include "pixie/system/ui/PxSystemButton.h"
#include "runtime/Enum.h"

#include <gtest/gtest.h>

namespace {

TEST(DebuggerFrontEnd, LayoutsAndButtonsOfTheRealTypesAreTakenSilently) {
    auto debugger = rt::make<DebuggerFrontEnd>();
    testing::internal::CaptureStdout();
    int calls = 0;
    debugger->setLayout(PxDebuggerLayout::RIGHT);
    rt::Ref<PxSystemButton> button =
        debugger->addButton(PxHorizontalAlign::LEFT, rt::make<GraphicCloseButton>(), [&] { ++calls; }, true);
    EXPECT_FALSE(button);
    debugger->removeButton(rt::make<PxSystemButton>());

    // By name, as scripts reach it: a layout value and a bitmap go through.
    const rt::EnumInfo* layouts = rt::findEnum("pixie.system.debug.PxDebuggerLayout");
    ASSERT_TRUE(layouts);
    const rt::Dynamic layout[] = {rt::Dynamic(layouts->createByName("BIG"))};
    rt::callMethod(debugger.get(), "setLayout", layout);
    const rt::Dynamic args[] = {rt::Dynamic(), rt::Dynamic(rt::make<GraphicCloseButton>())};
    EXPECT_TRUE(rt::callMethod(debugger.get(), "addButton", args).isNull());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(calls, 0);
}

} // namespace
