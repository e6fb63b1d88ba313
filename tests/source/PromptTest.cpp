// The confirmation prompt over a running screen: what each answer runs,
// the skip flag, its labels, where its panels and buttons sit, the rounded
// corners cut into both panels, and the picture it draws.
#include "PlayPicture.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/PxState.h"
#include "pixie/ui/PxButton.h"
#include "pixie/ui/PxButtonEvent.h"
#include "platform/bitmap/BitmapData.h"
#include "source/Prompt.h"

#include <gtest/gtest.h>

#include <string>

namespace prompt_test {

// Opens prompts as a substate of the screen a PlayWorld runs, and reads the outcome back from
// callback counters, the prompt's members and drawn pixels. open() hands a prompt to the current
// state and steps one frame, so a test looks at it only after the engine has had an update; a
// further frame after an answer lets the closing take effect. The label test constructs prompts
// without opening them. PromptPicture goes another way: it renders the whole stage and samples
// single pixels.
class PromptTest : public ::testing::Test {
protected:
    void SetUp() override { world.setUp(); }
    void TearDown() override { world.tearDown(); }

    // Returns the reference it was given, so a test can still read the prompt's members after the
    // screen has let go of it.
    rt::Ref<Prompt> open(rt::Ref<Prompt> prompt) {
        world.game->_state->openSubState(prompt);
        world.frame(17);
        return prompt;
    }
    PxState* screen() { return world.game->_state.get(); }

    playtest::PlayWorld world;
};

TEST_F(PromptTest, EachButtonRunsItsOwnCallbackOnceThenCloses) {
    // ok and cancel are the expected call counts. The rows without callbacks expect 0 and 0, yet
    // the prompt must still close.
    struct Case {
        const char* what;
        bool clickOk;
        bool withCallbacks;
        int ok, cancel;
    } cases[] = {{"OK", true, true, 1, 0}, {"CANCEL", false, true, 0, 1}, {"OK without callbacks", true, false, 0, 0},
                 {"CANCEL without callbacks", false, false, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int ok = 0, cancel = 0;
        auto prompt = open(rt::make<Prompt>(std::string("Sure?"), 0,
                                            c.withCallbacks ? rt::Callback<void()>([&] { ++ok; }) : nullptr,
                                            c.withCallbacks ? rt::Callback<void()>([&] { ++cancel; }) : nullptr));
        ASSERT_EQ(screen()->subState.get(), prompt.get());
        ASSERT_TRUE(prompt->panel) << "asked, so drawn";
        (c.clickOk ? prompt->buttonAccept : prompt->buttonNo)->onUp->fire();
        // The button's onUp event was fired directly, with no mouse involved; the closing is
        // checked only after this frame.
        world.frame(17);
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(cancel, c.cancel);
        EXPECT_FALSE(screen()->subState) << "closed";
    }
}

TEST_F(PromptTest, SkippingTheQuestionRunsOkOnceAndDrawsNothing) {
    int ok = 0, cancel = 0;
    auto prompt =
        open(rt::make<Prompt>(std::string("Sure?"), 0, [&] { ++ok; }, [&] { ++cancel; }, true));
    // open() has already run one frame, so a count of 1 after this second one shows that the
    // callback is not repeated.
    world.frame(17);
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(cancel, 0);
    EXPECT_FALSE(screen()->subState);
    EXPECT_FALSE(prompt->panel);
    EXPECT_FALSE(prompt->panelbg);
    EXPECT_EQ(prompt->length, 0) << "nothing was added";

    // Skipping without a callback only closes.
    open(rt::make<Prompt>(std::string("Sure?"), 0, nullptr, nullptr, true));
    world.frame(17);
    EXPECT_FALSE(screen()->subState);
}

TEST_F(PromptTest, LabelsDefaultToOkAndCancel) {
    auto plain = rt::make<Prompt>(std::nullopt);
    EXPECT_EQ(plain->theText, "");
    EXPECT_EQ(plain->buttonAccept->get_text(), std::optional<std::string>("OK"));
    EXPECT_EQ(plain->buttonNo->get_text(), std::optional<std::string>("CANCEL"));
    // Only the accept label is given; the nullopt shows that each label falls back by itself.
    auto custom = rt::make<Prompt>(std::string("Go?"), 0, nullptr, nullptr, false, std::string("Yes"), std::nullopt);
    EXPECT_EQ(custom->buttonAccept->get_text(), std::optional<std::string>("Yes"));
    EXPECT_EQ(custom->buttonNo->get_text(), std::optional<std::string>("CANCEL"));
}

TEST_F(PromptTest, PanelsAreCentredWithTheButtonsUnderTheMessage) {
    auto prompt = open(rt::make<Prompt>(std::string("Sure?")));
    // Centred in 1280 by 720: a panel 300 wide gives (1280 - 300) / 2 = 490, and 150 high gives
    // (720 - 150) / 2 = 285.
    EXPECT_EQ(prompt->panel->x, 490);
    EXPECT_EQ(prompt->panel->y, 285);
    EXPECT_EQ(prompt->panel->x + prompt->panel->width, 790);
    EXPECT_EQ(prompt->panel->y + prompt->panel->height, 435);
    EXPECT_EQ(prompt->panelbg->x, 489) << "one pixel wider on each side";
    EXPECT_EQ(prompt->panelbg->y, 277.5) << "7.5 pixels above and below";
    EXPECT_EQ(prompt->panelbg->width, 302);
    EXPECT_EQ(prompt->panelbg->height, 165);
    for (PxButton* b : {prompt->buttonAccept.get(), prompt->buttonNo.get()}) EXPECT_EQ(b->y, 405);
    // Centred, then moved apart by two thirds of the cancel button's width.
    const double centred = (1280 - prompt->buttonNo->width) / 2, shift = prompt->buttonNo->width / 1.5;
    // Both shifts use the cancel button's width. A width of 90 would give centred 595 and shift
    // 60, so x would be 535 and 655.
    EXPECT_DOUBLE_EQ(prompt->buttonAccept->x, centred - shift);
    EXPECT_DOUBLE_EQ(prompt->buttonNo->x, centred + shift);
}

// Row by row, the first filled column of each panel's top-left corner
// square (columns to its left are clear), and the bottom-left corner its
// mirror; outside the square the panel is whole.
TEST_F(PromptTest, CornersAreRoundedNotches) {
    auto prompt = open(rt::make<Prompt>(std::string("Sure?")));
    // Indexed by row; -1 means that all ten columns of the square are clear. In row 3 the entry 5
    // leaves columns 0 to 4 clear and fills from 5 on.
    const int firstFilled[10] = {-1, 8, 6, 5, 4, 3, 2, 2, 1, 1};
    for (PxSprite* panel : {prompt->panel.get(), prompt->panelbg.get()}) {
        auto px = panel->get_pixels();
        ASSERT_TRUE(px);
        const int h = px->height();
        // A cut pixel reads 0, fully transparent, which differs from the black panel's opaque
        // 0xFF000000.
        const uint32_t colour = panel == prompt->panel.get() ? 0xFF999999u : 0xFF000000u;
        // The loops go past the square, to row 10 and column 11, so a notch cut too large fails as
        // well.
        for (int row = 0; row <= 10; ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            for (int col = 0; col <= 11; ++col) {
                const bool inSquare = row < 10 && col < 10;
                // The !inSquare test must come first: in row 10 it ends the expression before
                // firstFilled[10], past the array's end, is read.
                const bool filled = !inSquare || (firstFilled[row] >= 0 && col >= firstFilled[row]);
                EXPECT_EQ(px->getPixel32(col, row), filled ? colour : 0u) << "top, column " << col;
                EXPECT_EQ(px->getPixel32(col, h - 1 - row), filled ? colour : 0u) << "bottom, column " << col;
            }
        }
        EXPECT_EQ(px->getPixel32(150, 80), colour) << "the middle";
    }
}

class PromptPicture : public playtest::PlayPictureTest {};

TEST_F(PromptPicture, TheGreyPanelSitsOnTheBlackOneOverTheScreen) {
    auto backdrop = rt::make<PxSprite>();
    // Flat blue over the full window, so a sampled pixel tells which layer is on top: blue, black
    // or grey.
    backdrop->makeGraphic(1280, 720, 0xFF2060E0);
    world.game->_state->add(backdrop.get());
    world.game->_state->openSubState(rt::make<Prompt>(std::string("Sure?")));
    for (int i = 0; i < 2; ++i) world.frame(17);
    const std::vector<uint32_t> px = renderStage(*world.stage);
    pixietest::saveScreenshot(px, "prompt.png");
    auto isBlack = [](uint32_t p) { return (p & 0xFFFFFF) < 0x101010; };
    auto isBlue = [](uint32_t p) { return pixietest::near(p, 0xFF2060E0, 8); };
    EXPECT_TRUE(pixietest::near(at(px, 640, 300), 0xFF999999, 8)) << std::hex << at(px, 640, 300);
    // The black rim: one pixel at the sides, about seven above and below.
    for (auto [x, y] : {std::pair{489, 360}, {790, 360}, {640, 281}, {640, 439}})
        EXPECT_TRUE(isBlack(at(px, x, y))) << x << "," << y << ": " << std::hex << at(px, x, y);
    // Just outside the black panel, which spans 489 to 791 across and 277.5 to 442.5 down, the
    // backdrop must show.
    for (auto [x, y] : {std::pair{487, 360}, {792, 360}, {640, 275}, {640, 445}})
        EXPECT_TRUE(isBlue(at(px, x, y))) << x << "," << y << ": " << std::hex << at(px, x, y);
    // The grey panel's notch shows the black one behind it.
    EXPECT_TRUE(isBlack(at(px, 493, 286))) << std::hex << at(px, 493, 286);
    // Column 9 of the grey panel's row 1, which is filled from column 8 on; the point before it, x
    // 493, is column 3 and cut away.
    EXPECT_TRUE(pixietest::near(at(px, 499, 286), 0xFF999999, 8)) << std::hex << at(px, 499, 286);
}

} // namespace prompt_test
