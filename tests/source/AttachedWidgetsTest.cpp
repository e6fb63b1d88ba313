// The widgets that follow a sprite: value texts, tracking labels and check
// boxes, over the generated atlases and fonts.
#include "GeneratedContentGL.h"

#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "platform/text/Font.h"
#include "source/AttachedText.h"
#include "source/CheckboxThingie.h"
#include "source/TrackerPxText.h"

#include <algorithm>
#include <string>

namespace {

class AttachedWidgetsTest : public contenttest::ContentTest {
protected:
    static rt::Ref<PxSprite> row(double x, double y, int w = 200, int h = 60) {
        auto s = rt::make<PxSprite>(x, y);
        s->makeGraphic(w, h);
        return s;
    }
    // What the box shows: its animation and drawing offset.
    static void expectShows(CheckboxThingie& box, const char* name, double ox, double oy) {
        EXPECT_EQ(box.animation->get_name(), name);
        EXPECT_DOUBLE_EQ(box.offset->x(), ox);
        EXPECT_DOUBLE_EQ(box.offset->y(), oy);
    }
};

TEST_F(AttachedWidgetsTest, AttachedTextFollowsItsRowAndItsVisibility) {
    auto tracked = row(400, 200);
    auto value = rt::make<AttachedText>("on", 50, -10);
    ASSERT_EQ(value->get_length(), 2);
    EXPECT_FALSE(value->isMenuItem);
    value->sprTracker = tracked;
    value->set_alpha(0.8);
    tracked->set_visible(false);
    tracked->set_alpha(0.3);
    value->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(value->x, 450);
    EXPECT_DOUBLE_EQ(value->y, 190);
    EXPECT_DOUBLE_EQ(value->member(0)->x, 450) << "the glyphs move with it";
    EXPECT_FALSE(value->visible);
    EXPECT_DOUBLE_EQ(value->alpha, 0.8) << "alpha is copied only when asked";
    value->copyAlpha = true;
    value->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(value->alpha, 0.3);
    EXPECT_DOUBLE_EQ(value->member(0)->alpha, 0.3);
}

TEST_F(AttachedWidgetsTest, TrackerTextCentresOnItsSpriteIgnoringTheCentredAxisOffset) {
    auto tracked = row(400, 200, 300, 80);
    auto label = rt::make<TrackerPxText>("label", 50, 20);
    label->sprTracker = tracked;
    label->centerX = true;
    label->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(label->x, 400 + 150 - label->get_width() * 0.5);
    EXPECT_DOUBLE_EQ(label->y, 220) << "the y offset still applies";
    label->centerY = true;
    label->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(label->y, 200 + 40 - label->get_height() * 0.5);
    label->centerX = label->centerY = false;
    label->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(label->x, 450);

    // Without the font in a mod folder, it comes from assets/fonts/.
    EXPECT_FALSE(label->antialiasing);
    const std::optional<std::string> family = platform::fonts::familyForAsset("assets/fonts/Pellu64.ttf");
    ASSERT_TRUE(family);
    EXPECT_EQ(label->get_font(), *family);
    EXPECT_EQ(rt::make<TrackerPxText>("x", 0, 0, 32, "left", "vcr.ttf")->get_font(),
              platform::fonts::familyForAsset("assets/fonts/vcr.ttf").value_or("?"));
}

TEST_F(AttachedWidgetsTest, CheckBoxStartsInItsFinalStateAtThatStatesOffset) {
    auto checked = rt::make<CheckboxThingie>(0, 0, true);
    expectShows(*checked, "checked", 3, 12);
    EXPECT_EQ(checked->animation->get_frameName(), "checkbox finish0000");
    auto unchecked = rt::make<CheckboxThingie>(0, 0, false);
    expectShows(*unchecked, "unchecked", 0, 2);
    EXPECT_EQ(unchecked->animation->get_frameName(), "checkbox0000");
    // Scaled to nine tenths of the first frame's width.
    EXPECT_DOUBLE_EQ(unchecked->get_width(), std::floor(0.9 * unchecked->frameWidth));

    // It sits 130 left of and 30 below the row it follows, with its alpha.
    auto tracked = row(400, 200);
    tracked->set_alpha(0.5);
    unchecked->sprTracker = tracked;
    unchecked->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(unchecked->x, 270);
    EXPECT_DOUBLE_EQ(unchecked->y, 230);
    EXPECT_DOUBLE_EQ(unchecked->alpha, 0.5);
    unchecked->offsetY = -60;
    unchecked->update(1.0 / 60);
    EXPECT_DOUBLE_EQ(unchecked->y, 170);
}

TEST_F(AttachedWidgetsTest, CheckBoxAnimatesBetweenItsStates) {
    auto box = rt::make<CheckboxThingie>();
    box->set_daValue(true);
    expectShows(*box, "checking", 34, 25);
    const int32_t checkingFrames = box->animation->get_curAnim()->get_numFrames();
    EXPECT_GT(checkingFrames, 1);
    box->update(0.1);
    const int32_t reached = box->animation->get_curAnim()->curFrame;
    EXPECT_GT(reached, 0);
    box->set_daValue(true);
    EXPECT_EQ(box->animation->get_curAnim()->curFrame, reached) << "assigning true again does not restart";

    // The other state mid-way starts its animation from the beginning.
    box->set_daValue(false);
    expectShows(*box, "unchecking", 25, 28);
    EXPECT_EQ(box->animation->get_curAnim()->curFrame, 0);
    // Its end shows the unchecked box; 24 frames a second, not looping.
    for (int f = 0; f < 60; ++f) box->update(1.0 / 60);
    expectShows(*box, "unchecked", 0, 2);

    box->set_daValue(true);
    for (int f = 0; f < 60; ++f) box->update(1.0 / 60);
    expectShows(*box, "checked", 3, 12);
    EXPECT_TRUE(rt::getProperty(rt::Dynamic(box), "daValue").asBool());
    rt::setProperty(rt::Dynamic(box), "daValue", rt::Dynamic(false));
    expectShows(*box, "unchecking", 25, 28);
}

// Each animation has a frame size and drawing offset of its own; the box
// itself must stay on one spot while they take turns.
using CheckBoxRenderTest = contenttest::ContentRenderTest;

TEST_F(CheckBoxRenderTest, TheBoxStaysInPlaceThroughEveryAnimation) {
    struct Shown {
        const char* name;
        double ox, oy;
    } shown[] = {{"unchecked", 0, 2}, {"checking", 34, 25}, {"checked", 3, 12}, {"unchecking", 25, 28}};
    int firstLeft = -1, firstTop = -1;
    for (const Shown& s : shown) {
        SCOPED_TRACE(s.name);
        auto box = rt::make<CheckboxThingie>(200, 200);
        box->animation->play(std::string(s.name), true);
        box->offset->set(s.ox, s.oy);
        auto px = gameFrame(*stage, [&] { box->draw(); });
        // The box's white face: its top-left corner.
        int left = 1280, top = 720;
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 1280; ++x)
                if ((at(px, x, y) & 0xFFFFFF) == 0xFFFFFF) left = std::min(left, x), top = std::min(top, y);
        ASSERT_LT(left, 1280);
        if (firstLeft < 0) firstLeft = left, firstTop = top;
        EXPECT_NEAR(left, firstLeft, 1);
        EXPECT_NEAR(top, firstTop, 1);
    }
}

} // namespace
