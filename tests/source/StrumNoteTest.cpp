// Receptors over the generated skins: skin choice, placement, colouring by
// animation and the fall back to "static".
#include "source/StrumNote.h"

#include "NoteWorld.h"
#include "source/ColorSwap.h"

#include <gtest/gtest.h>

namespace {

using notetest::playing;
using notetest::showsTexture;

class StrumNoteTest : public notetest::NoteTestBase {};

TEST_F(StrumNoteTest, SkinFromTheChartUnlessTooShort) {
    struct Case {
        std::optional<std::string> arrowSkin;
        const char* texture;
    };
    // A missing, an empty and a one-letter skin name all lead to the default texture.
    const Case cases[] = {{std::nullopt, "NOTE_assets"},
                          {std::string(""), "NOTE_assets"},
                          {std::string("X"), "NOTE_assets"},
                          {std::string("HURTNOTE_assets"), "HURTNOTE_assets"}};
    for (const Case& c : cases) {
        // The skin is read while the receptor is made, so the song has to be changed first.
        PlayState::SONG->arrowSkin = c.arrowSkin;
        auto strum = rt::make<StrumNote>(0, 0, 1, 0);
        EXPECT_EQ(strum->texture, c.texture);
        EXPECT_TRUE(showsTexture(*strum, c.texture)) << notetest::textureOf(*strum);
    }
}

TEST_F(StrumNoteTest, PlacedInItsRow) {
    auto strum = rt::make<StrumNote>(PlayState::STRUM_X, 50, 0, 1);
    strum->postAddedToGroup();
    // The sum is 42 + 50 + 640: STRUM_X is 42, and the row of player 1 starts 640 px further right
    // than that of player 0. Lane 0 adds nothing.
    EXPECT_DOUBLE_EQ(strum->x, 732);
    EXPECT_EQ(strum->ID, 0);
    EXPECT_EQ(playing(*strum), "static");
    EXPECT_DOUBLE_EQ(strum->scrollFactor->x(), 0);

    auto opponent = rt::make<StrumNote>(PlayState::STRUM_X, 50, 3, 0);
    opponent->postAddedToGroup();
    // Each lane is 112 px wide, so lane 3 of player 0 stands at 428.
    EXPECT_DOUBLE_EQ(opponent->x, 42 + 50 + 3 * 112);
    EXPECT_EQ(opponent->ID, 3);
}

TEST_F(StrumNoteTest, OnlyTheIdleReceptorIsUntinted) {
    // The lane setting is in degrees and percent, the shader values are fractions: 180 of 360
    // gives 0.5, -50 gives -0.5 and 10 gives 0.1.
    notetest::setLaneHSV(2, 180, -50, 10);
    auto strum = rt::make<StrumNote>(0, 0, 2, 1);
    strum->postAddedToGroup();
    EXPECT_DOUBLE_EQ(strum->colorSwap->hue, 0);
    strum->playAnim("pressed");
    EXPECT_DOUBLE_EQ(strum->colorSwap->hue, 0.5);
    EXPECT_DOUBLE_EQ(strum->colorSwap->saturation, -0.5);
    EXPECT_DOUBLE_EQ(strum->colorSwap->brightness, 0.1);
    // The hit frames are larger: offsets centre them over the hitbox.
    strum->playAnim("confirm", true);
    EXPECT_DOUBLE_EQ(strum->offset->x(), (strum->frameWidth - strum->get_width()) / 2);
    EXPECT_GT(strum->offset->x(), 0);
    const rt::Dynamic args[] = {rt::Dynamic(std::string("static"))};
    // The call by name passes only the animation, so the force argument has to fall back to its
    // default.
    rt::callMethod(strum.get(), "playAnim", rt::Args(args, 1));
    EXPECT_DOUBLE_EQ(strum->colorSwap->hue, 0);
}

TEST_F(StrumNoteTest, NewTextureRestartsTheHit) {
    auto strum = rt::make<StrumNote>(0, 0, 1, 1);
    strum->playAnim("confirm");
    strum->update(0.1);
    // The clip must have left frame 0, or the check for a restart below would prove nothing.
    ASSERT_GT(strum->animation->get_curAnim()->curFrame, 0);
    strum->set_texture(std::string("HURTNOTE_assets"));
    EXPECT_TRUE(showsTexture(*strum, "HURTNOTE_assets"));
    EXPECT_EQ(playing(*strum), "confirm");
    EXPECT_EQ(strum->animation->get_curAnim()->curFrame, 0);
    EXPECT_DOUBLE_EQ(strum->colorSwap->hue, 0) << "lane 1 has no shift set";

    // The same name again reloads nothing: the clip runs on.
    strum->update(0.1);
    const int32_t frame = strum->animation->get_curAnim()->curFrame;
    // Setting the property by name has to go through the same setter as set_texture, including its
    // test for an unchanged name.
    ASSERT_TRUE(rt::setProperty(strum.get(), "texture", rt::Dynamic(std::string("HURTNOTE_assets"))));
    EXPECT_EQ(strum->animation->get_curAnim()->curFrame, frame);
}

TEST_F(StrumNoteTest, ResetAnimFallsBackAfterItsTime) {
    auto strum = rt::make<StrumNote>(0, 0, 0, 0);
    strum->playAnim("confirm", true);
    strum->resetAnim = 0.15;
    // Nine steps of 1/60 s come to 0.15 s on paper, so this check sits right on the limit and
    // rounding counts. The tenth step is clearly past it. Take care when changing the step or the
    // time.
    for (int i = 0; i < 9; ++i) strum->update(1.0 / 60);
    EXPECT_EQ(playing(*strum), "confirm") << "0.15 s have not passed";
    strum->update(1.0 / 60);
    EXPECT_EQ(playing(*strum), "static");
    EXPECT_DOUBLE_EQ(strum->resetAnim, 0);
}

TEST_F(StrumNoteTest, PixelReceptors) {
    // This has to be set before the receptor is made, as the constructor picks the pixel sheet.
    PlayState::isPixelStage = true;
    auto strum = rt::make<StrumNote>(0, 0, 3, 1);
    EXPECT_TRUE(showsTexture(*strum, "pixelUI/NOTE_assets"));
    EXPECT_FALSE(strum->antialiasing);
    strum->playAnim("confirm");
    // Frame 15 is lane 3 plus 12, while static uses the lane number itself.
    EXPECT_EQ(strum->animation->frameIndex, 15);
    strum->playAnim("static");
    EXPECT_EQ(strum->animation->frameIndex, 3);
    EXPECT_DOUBLE_EQ(strum->get_width(), strum->frameWidth * PlayState::daPixelZoom);
}

} // namespace
