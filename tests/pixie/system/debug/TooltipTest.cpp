// Debugger text fields, tooltip overlays and the tooltip list.
#include "pixie/system/PxAssets.h"
#include "pixie/system/debug/DebuggerUtil.h"
#include "pixie/system/debug/PxDebuggerLayout.h"
#include "pixie/system/debug/Tooltip.h"
#include "pixie/system/debug/TooltipOverlay.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"
#include "runtime/Enum.h"
#include "runtime/Error.h"
#include "tests/pixie/system/debug/DebuggerFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using platform::MouseEvent;

// Checks the look of debugger text fields, the layout enum by name, and the life of a tooltip.
// Tooltip::init sets the container, add() puts a hidden overlay for an owner into it, pointer
// events on the owner show and hide that overlay, and remove() takes it out of the list again. The
// list and the container are static, so the fixture sets the container for each test and clears
// both afterwards. Placement is checked against the stage edges and the pointer.
TEST(DebuggerUtil, TextFieldsTakeTheDebuggerLookAndTheColoursAlpha) {
    // The colour argument is split: the top byte 0x80 becomes the field's alpha, 128 / 255, and
    // the low 24 bits 0xFF0000 become the text colour.
    auto red = DebuggerUtil::createTextField(3, 4, 0x80FF0000, 9);
    EXPECT_EQ(red->x(), 3);
    EXPECT_EQ(red->y(), 4);
    EXPECT_EQ(red->defaultTextFormat().color.value_or(0), 0xFF0000u);
    EXPECT_DOUBLE_EQ(red->alpha(), 128 / 255.0);
    EXPECT_EQ(red->defaultTextFormat().size.value_or(0), 9);

    auto plain = DebuggerUtil::createTextField();
    EXPECT_EQ(plain->defaultTextFormat().color.value_or(0), 0xFFFFFFu);
    EXPECT_EQ(plain->alpha(), 1);
    EXPECT_EQ(plain->defaultTextFormat().font.value_or(""), PxAssets::FONT_DEBUGGER);
    EXPECT_EQ(plain->defaultTextFormat().size.value_or(0), 12);
    EXPECT_FALSE(plain->selectable);
    EXPECT_FALSE(plain->wordWrap());
    EXPECT_EQ(plain->autoSize(), platform::TextFieldAutoSize::LEFT);

    // The field grows with its text: the font is there.
    plain->setText("watch");
    EXPECT_GT(plain->textWidth(), 10);
}

TEST(PxDebuggerLayout, ValuesAreMadeByConstructorName) {
    const rt::EnumInfo* layouts = rt::findEnum("pixie.system.debug.PxDebuggerLayout");
    ASSERT_TRUE(layouts);
    const char* names[] = {"STANDARD", "MICRO", "BIG", "TOP", "LEFT", "RIGHT"};
    // The loop position doubles as the expected index, so this list has to stay in the enum's
    // declaration order.
    for (int i = 0; i < 6; ++i) EXPECT_EQ(layouts->createByName(names[i])->index, i) << names[i];
    EXPECT_THROW(layouts->createByName("WIDE"), rt::Error);
}

class TooltipTest : public debugtest::DebuggerFixture {
protected:
    void SetUp() override {
        DebuggerFixture::SetUp();
        stage->addChild(container);
        Tooltip::init(container);
    }
    void TearDown() override {
        // Static state outlives a test. Left filled, the list would carry this test's owners and
        // overlays into the next one.
        Tooltip::_tooltips.clear();
        Tooltip::_container = nullptr;
        DebuggerFixture::TearDown();
    }
    rt::Ref<platform::Sprite> container = rt::make<platform::Sprite>();
};

TEST_F(TooltipTest, TheBoxIsItsTextOrItsFixedSizePlusEight) {
    auto tip = rt::make<TooltipOverlay>(nullptr, "a tip");
    container->addChild(tip);
    EXPECT_FALSE(tip->visible()) << "made hidden";
    // The box is measured in whole pixels: the text size is cut to an integer first, then 8 is
    // added.
    const int textHeight = int(std::trunc(tip->textField->textHeight()));
    EXPECT_EQ(tip->_width, int(std::trunc(tip->textField->textWidth())) + 8);
    EXPECT_EQ(tip->_height, textHeight + 8);

    tip->resize(50, 14);
    EXPECT_EQ(tip->_width, 58);
    EXPECT_EQ(tip->_height, 22);
    EXPECT_EQ(tip->_background->scaleX(), 58);
    EXPECT_EQ(tip->_shadow->y(), 22) << "the shadow sits under the box";

    // The sign and the fraction are dropped: -100.7 becomes 100, plus 8 gives 108.
    tip->resize(-100.7, 0);  // no fixed height: the text's own again
    EXPECT_EQ(tip->_width, 108);
    EXPECT_EQ(tip->_height, textHeight + 8);
}

TEST_F(TooltipTest, TheBoxStaysOnTheStage) {
    auto tip = rt::make<TooltipOverlay>(nullptr, "edge");
    container->addChild(tip);
    tip->resize(50, 14);  // 58 × 22
    // Placed as asked, just 10 of the 58 pixels would fit, so x is pulled back to the stage width
    // less 58. The negative y becomes 0.
    tip->reposition(stage->stageWidth() - 10, -5);
    EXPECT_EQ(tip->x(), stage->stageWidth() - 58);
    EXPECT_EQ(tip->y(), 0);
    tip->reposition(3, stage->stageHeight());
    EXPECT_EQ(tip->x(), 3);
    EXPECT_EQ(tip->y(), stage->stageHeight() - 22);
}

TEST_F(TooltipTest, HoveringTheOwnerShowsTheTipBesideThePointer) {
    auto owner = rt::make<platform::Sprite>();
    // The owner needs a drawn area for the pointer to hit. With the position set below it covers
    // 100 to 140 on both axes.
    owner->graphics().beginFill(0x0000FF);
    owner->graphics().drawRect(0, 0, 40, 40);
    owner->setX(100);
    owner->setY(100);
    // Index 0 puts the owner beneath the tooltip container, so the tip is drawn above it.
    stage->addChildAt(owner, 0);
    rt::Ref<TooltipOverlay> tip = Tooltip::add(owner, "hello");
    EXPECT_EQ(tip->parent(), container.get());
    EXPECT_EQ(tip->owner, owner);

    // The pointer is inside the owner, and the tip appears 10 right and 10 down from it: 110 + 10
    // and 120 + 10.
    move(110, 120);
    EXPECT_TRUE(tip->visible());
    EXPECT_EQ(tip->x(), 120);
    EXPECT_EQ(tip->y(), 130);

    // Another "over" while shown leaves it where it is.
    MouseEvent again(MouseEvent::MOUSE_OVER, 130, 135);
    // Sent by hand, so a second over arrives with no mouse-out between the two.
    owner->dispatchEvent(again);
    EXPECT_EQ(tip->x(), 120);

    move(300, 300);
    EXPECT_FALSE(tip->visible());

    // Removed: hovering no longer shows it, and a second remove finds nothing.
    EXPECT_TRUE(Tooltip::remove(owner));
    EXPECT_TRUE(Tooltip::_tooltips.empty());
    move(110, 120);
    EXPECT_FALSE(tip->visible());
    // The test's own reference keeps the overlay object alive after its removal, which is why its
    // fields can still be read here.
    EXPECT_FALSE(tip->textField) << "its parts are let go";
    EXPECT_FALSE(Tooltip::remove(owner));
}

TEST_F(TooltipTest, RemovingAnUnknownTargetChangesNothing) {
    auto known = rt::make<platform::Sprite>();
    Tooltip::add(known, "known");
    EXPECT_FALSE(Tooltip::remove(rt::make<platform::Sprite>()));
    EXPECT_EQ(Tooltip::_tooltips.size(), 1u);
}

TEST_F(TooltipTest, AddingBeforeInitNamesInit) {
    // The fixture has already called init, so the container is taken away again to get the state
    // before it.
    Tooltip::_container = nullptr;
    try {
        Tooltip::add(rt::make<platform::Sprite>(), "early");
        FAIL() << "no error";
    } catch (const rt::Error& e) {
        EXPECT_NE(std::string(e.what()).find("Tooltip.init"), std::string::npos) << e.what();
    }
    // The error comes before anything is stored, so a failed add leaves no entry behind.
    EXPECT_TRUE(Tooltip::_tooltips.empty());
}

} // namespace
