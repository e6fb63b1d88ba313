// The kit's text field: focus by the pointer, typing from text events and
// editing keys, one report per user edit and none from code.
#include "UIKitFixture.h"

#include "pixie/PxCamera.h"
#include "pixie/ui/PxUIInputText.h"

namespace {

using uikit::UIKitTest;
using K = PxKey;

class InputTextTest : public UIKitTest {
protected:
    void SetUp() override {
        UIKitTest::SetUp();
        field = add(rt::make<PxUIInputText>(100, 100, 150, "", 8));
        step();
    }
    // A click on the field's row at `localX` pixels from its left edge.
    void clickAt(double localX) { click(100 + localX, 100 + field->get_height() / 2); }

    rt::Ref<PxUIInputText> field;
};

TEST_F(InputTextTest, TypingGoesWhereTheCaretIsWithOneReportPerEdit) {
    clickAt(5);
    ASSERT_TRUE(field->hasFocus);
    type("a");
    type("b");
    tap(K::LEFT);
    type("c");
    EXPECT_EQ(field->text, "acb");
    EXPECT_EQ(field->caretIndex, 2);
    ASSERT_EQ(ids(), (std::vector<std::string>{"change_input_text", "change_input_text", "change_input_text"}));
    EXPECT_EQ(recorder().reports.back().sender, field.get());
    EXPECT_EQ(recorder().reports.back().data.asString(), "acb");
}

TEST_F(InputTextTest, TheCaretLandsAtTheBoundaryNearestTheClick) {
    field->set_text("abcdef");
    for (int32_t wanted : {0, 3, 6}) {
        // A pixel right of the boundary still picks it.
        clickAt(field->caretX(wanted) + 0.6);
        EXPECT_EQ(field->caretIndex, wanted);
    }
    clickAt(140);
    EXPECT_EQ(field->caretIndex, 6) << "past the text: its end";
    // The same field on a scrolled camera with a scroll factor of 0 is hit
    // where it shows.
    PxG::camera->scroll->set(1000, 0);
    field->scrollFactor->set(0, 0);
    clickAt(field->caretX(2) + 0.6);
    EXPECT_TRUE(field->hasFocus);
    EXPECT_EQ(field->caretIndex, 2);
    EXPECT_TRUE(recorder().reports.empty());
}

TEST_F(InputTextTest, EditingKeysAndWhatTypesNothing) {
    clickAt(5);
    type("hello");
    recorder().reports.clear();
    struct Case {
        int key;
        bool ctrl;
        const char* text;
        int32_t caret;
        bool reported;
    };
    const Case cases[] = {
        {K::HOME, false, "hello", 0, false},   {K::DELETE, false, "ello", 0, true},
        {K::END, false, "ello", 4, false},     {K::BACKSPACE, false, "ell", 3, true},
        {K::LEFT, false, "ell", 2, false},     {K::RIGHT, false, "ell", 3, false},
        {K::RIGHT, false, "ell", 3, false},    {K::DELETE, false, "ell", 3, false},
        {K::ENTER, false, "ell", 3, false},    {K::BACKSPACE, true, "ell", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const size_t before = recorder().reports.size();
        key(c.key, true, c.ctrl);
        key(c.key, false, c.ctrl);
        EXPECT_EQ(field->text, c.text);
        EXPECT_EQ(field->caretIndex, c.caret);
        EXPECT_EQ(recorder().reports.size(), before + (c.reported ? 1 : 0));
    }
    // Text typed with CONTROL held (a chord) and line breaks type nothing.
    key(K::CONTROL, true);
    step();
    type("v");
    key(K::CONTROL, false);
    step();
    type("\n");
    EXPECT_EQ(field->text, "ell");
    type("x\ny");
    EXPECT_EQ(field->text, "ellxy");
}

TEST_F(InputTextTest, CodeChangesReportNothing) {
    field->set_text("from code");
    field->set_caretIndex(3);
    field->set_hasFocus(true);
    field->set_text("abc");
    EXPECT_EQ(field->caretIndex, 3);
    field->set_text("a");
    EXPECT_EQ(field->caretIndex, 1) << "kept inside the text";
    EXPECT_TRUE(recorder().reports.empty());
}

TEST_F(InputTextTest, FocusEndsOnAPressElsewhereAndWhenHidden) {
    clickAt(5);
    ASSERT_TRUE(field->hasFocus);
    click(600, 600);
    EXPECT_FALSE(field->hasFocus);
    type("a");
    EXPECT_EQ(field->text, "") << "no focus, no typing";

    clickAt(5);
    ASSERT_TRUE(field->hasFocus);
    field->set_visible(false);
    EXPECT_FALSE(field->hasFocus);
    type("a");
    field->set_visible(true);
    type("b");
    EXPECT_EQ(field->text, "");
    EXPECT_TRUE(recorder().reports.empty());
}

} // namespace
