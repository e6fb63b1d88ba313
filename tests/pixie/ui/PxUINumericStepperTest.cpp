// The kit's number field: + and − steps kept in range and rounded, typed
// values, and reports only for the user's changes.
#include "UIKitFixture.h"

#include "pixie/ui/PxUIButton.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"

namespace {

using uikit::UIKitTest;

// Builds a stepper on the running state and presses its buttons through the stage, so values
// change by the same route as a player's click.
class StepperTest : public UIKitTest {
protected:
    // Adds the stepper at (100, 100) and runs one frame before handing it back, so that a test's
    // first click meets a widget that has been through an update.
    rt::Ref<PxUINumericStepper> make(double step, double value, double lo, double hi, int32_t decimals) {
        auto s = add(rt::make<PxUINumericStepper>(100, 100, step, value, lo, hi, decimals));
        step1();
        return s;
    }
    // The parameter `step` of make() hides the inherited method of that name, so the frame is run
    // through this wrapper.
    void step1() { UIKitTest::step(); }
    void clickOn(PxUIButton* b) { click(b->x + 2, b->y + 2); }
};

// Adding 0.1 ten times in doubles gives 0.9999999999999999. The exact comparison with 1.0 holds
// only because values are rounded to the one decimal asked for.
TEST_F(StepperTest, TenStepsOfATenthFromZeroMakeExactlyOne) {
    auto s = make(0.1, 0, 0, 10, 1);
    for (int i = 0; i < 10; ++i) clickOn(s->button_plus.get());
    EXPECT_EQ(s->value, 1.0);
    EXPECT_EQ(s->text_field->text, "1");
    ASSERT_EQ(recorder().reports.size(), 10u);
    EXPECT_EQ(recorder().reports.back().id, "change_numeric_stepper");
    EXPECT_EQ(recorder().reports.back().sender, s.get());
}

TEST_F(StepperTest, ValuesStayInRangeAndRounded) {
    auto s = make(5, 337, 1, 339, 1);
    // 337 + 5 would be 342, so the value is cut to 339.
    clickOn(s->button_plus.get());
    EXPECT_EQ(s->value, 339) << "the step stops at the maximum";
    clickOn(s->button_plus.get());
    EXPECT_EQ(s->value, 339);
    EXPECT_EQ(recorder().reports.size(), 2u) << "a click at the end still reports";
    const struct {
        double set;
        double shown;
    } cases[] = {{-4, 1}, {1000, 339}, {12.34, 12.3}, {12.35, 12.4}};
    // set_value() returns the value it kept, after range and rounding: -4 gives 1 and 12.34 gives
    // 12.3.
    for (const auto& c : cases) EXPECT_EQ(s->set_value(c.set), c.shown) << c.set;
    EXPECT_EQ(recorder().reports.size(), 2u) << "values set in code report nothing";
}

TEST_F(StepperTest, TypingANumberSetsTheValueInRange) {
    auto s = make(1, 5, 0, 100, 0);
    click(s->text_field->x + 3, s->text_field->y + 3);
    ASSERT_TRUE(s->text_field->hasFocus);
    // END puts the caret behind the initial "5" and BACKSPACE removes it, so "42" is typed into an
    // empty field.
    key(PxKey::END, true);
    key(PxKey::BACKSPACE, true);
    type("42");
    EXPECT_EQ(s->value, 42);
    type("0");
    EXPECT_EQ(s->value, 100) << "420 kept in range";
    EXPECT_EQ(s->text_field->text, "420") << "the text stays while typing";
    // With the caret at the front, the text becomes "x420", which is no number.
    key(PxKey::HOME, true);
    type("x");
    EXPECT_EQ(s->value, 100) << "not a number: unchanged";
    click(700, 700);
    EXPECT_EQ(s->text_field->text, "100") << "shown again once typing ends";
    for (const auto& r : recorder().reports) EXPECT_EQ(r.id, "change_numeric_stepper") << "the field itself is quiet";
    // "42" and "0" make the two reports; emptying the field and typing "x" add none.
    EXPECT_EQ(recorder().reports.size(), 2u) << "one report per edit: \"42\" came as one text";
}

} // namespace
