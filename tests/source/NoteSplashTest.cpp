// Hit splashes over the generated skins: placement, skins, the random
// variant and frame rate, and recycling.
#include "source/NoteSplash.h"

#include "NoteWorld.h"
#include "pixie/animation/PxAnimation.h"
#include "source/ColorSwap.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using notetest::playing;
using notetest::showsTexture;

// Drives real splashes through construction, setup, update and revival, and checks the state each
// step leaves behind. The constructor and setupNoteSplash choose the texture and start a clip, and
// update ends the splash once nothing is left to play. Chart settings are written before the
// splash is built, because the constructor already reads them.
class NoteSplashTest : public notetest::NoteTestBase {};

TEST_F(NoteSplashTest, DefaultSplashSitsLowerRightAndBrighter) {
    auto splash = rt::make<NoteSplash>();
    splash->setupNoteSplash(500, 300, 0);
    EXPECT_DOUBLE_EQ(splash->x, 500 - 82);
    EXPECT_DOUBLE_EQ(splash->y, 300 - 82);
    EXPECT_DOUBLE_EQ(splash->alpha, 0.69);
    EXPECT_EQ(splash->textureLoaded, "noteSplashes");
    EXPECT_TRUE(showsTexture(*splash, "noteSplashes"));

    // Reusing one splash shows that setup places it afresh from its arguments: x becomes 500 -
    // 106.4 = 393.6, not an offset from the earlier 418.
    splash->setupNoteSplash(500, 300, 0, std::string("HURTnoteSplashes"), 0.5, -0.25, 0.1);
    EXPECT_NEAR(splash->x, 500 - 106.4, 1e-9);
    EXPECT_DOUBLE_EQ(splash->y, 300 - 112);
    EXPECT_DOUBLE_EQ(splash->alpha, 0.6);
    EXPECT_TRUE(showsTexture(*splash, "HURTnoteSplashes"));
    EXPECT_DOUBLE_EQ(splash->colorSwap->hue, 0.5);
    EXPECT_DOUBLE_EQ(splash->colorSwap->saturation, -0.25);
    EXPECT_DOUBLE_EQ(splash->colorSwap->brightness, 0.1);
    EXPECT_DOUBLE_EQ(splash->offset->x(), 10);
}

TEST_F(NoteSplashTest, ChartSkinReplacesTheDefault) {
    PlayState::SONG->splashSkin = std::string("HURTnoteSplashes");
    // No setup call comes before the first check, so the constructor alone must load the chart's
    // skin.
    auto splash = rt::make<NoteSplash>(0, 0, 1);
    EXPECT_EQ(splash->textureLoaded, "HURTnoteSplashes");
    splash->setupNoteSplash(0, 0, 1, std::string("noteSplashes-og"));
    EXPECT_EQ(splash->textureLoaded, "HURTnoteSplashes");
    splash->setupNoteSplash(0, 0, 1, std::string("noteSplashes"));
    EXPECT_EQ(splash->textureLoaded, "noteSplashes");

    // The same texture twice loads its atlas once.
    auto frames = splash->frames;
    splash->setupNoteSplash(0, 0, 2, std::string("noteSplashes"));
    EXPECT_EQ(splash->frames.get(), frames.get());
}

TEST_F(NoteSplashTest, RandomVariantAndFrameRate) {
    auto splash = rt::make<NoteSplash>();
    std::set<std::string> names;
    std::set<double> rates;
    // Both sets must match exactly, so a value never drawn fails like a stray one; 200 setups make
    // missing one of five rates very unlikely.
    for (int i = 0; i < 200; ++i) {
        splash->setupNoteSplash(0, 0, 2);
        names.insert(playing(*splash));
        rates.insert(splash->animation->get_curAnim()->frameRate);
    }
    EXPECT_EQ(names, (std::set<std::string>{"note2-1", "note2-2"}));
    EXPECT_EQ(rates, (std::set<double>{22, 23, 24, 25, 26}));
}

TEST_F(NoteSplashTest, KillsItselfWhenDoneAndComesBack) {
    auto splash = rt::make<NoteSplash>(0, 0, 3);
    ASSERT_TRUE(splash->alive);
    for (int i = 0; i < 10 && splash->alive; ++i) splash->update(1.0 / 60);
    EXPECT_TRUE(splash->alive) << "four frames at 22 fps or more last over 0.15 s";
    // Together with the first loop this allows 70 updates, about 1.17 s, while four frames at 22
    // fps need about 0.18 s.
    for (int i = 0; i < 60 && splash->alive; ++i) splash->update(1.0 / 60);
    EXPECT_FALSE(splash->alive);

    splash->revive();
    // Setup has to restart a clip after revival, or the next update would find the splash finished
    // and end it again.
    splash->setupNoteSplash(0, 0, 1);
    splash->update(1.0 / 60);
    EXPECT_TRUE(splash->alive);
}

// A skin without splash clips plays nothing; such a splash must end too,
// or each hit would leave one more on screen.
TEST_F(NoteSplashTest, SplashWithoutAnimationEnds) {
    auto splash = rt::make<NoteSplash>();
    splash->setupNoteSplash(0, 0, 0, std::string("NOTE_assets"));
    EXPECT_EQ(playing(*splash), "");
    splash->update(1.0 / 60);
    EXPECT_FALSE(splash->alive);
}

} // namespace
