#include "pixie/PixieGLTest.h"

#include "pixie/PxG.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/system/ui/PxSoundTray.h"
#include "platform/display/Stage.h"

using namespace pixietest;

namespace {

class SoundTrayRenderTest : public PixieGLTest {};

} // namespace

TEST_F(SoundTrayRenderTest, ShowsTheBoxTheLabelAndTheLitBars) {
    PxG::staticInit();
    auto previous = PxG::sound;
    PxG::sound = rt::make<SoundFrontEnd>();
    PxG::sound->set_volume(0.5);
    auto stage = rt::make<platform::Stage>(1280, 720, 0xFF808080u);
    auto tray = rt::make<PxSoundTray>();
    tray->silent = true;
    stage->addChild(tray);
    tray->setX(100);
    tray->show();
    const auto px = renderStage(*stage);
    saveScreenshot(px, "sound_tray.png");
    auto at = [&](int x, int y) { return px[size_t(y) * 1280 + size_t(x)]; };

    // The box is black at half alpha over the grey; the tray is drawn at 2x.
    EXPECT_TRUE(near(at(100 + 2, 2), 0xFF404040u, 2));
    EXPECT_TRUE(near(at(100 + 159, 59), 0xFF404040u, 2));
    EXPECT_TRUE(near(at(100 + 161, 30), 0xFF808080u, 0));
    // Bar 4 (lit at 0.5) is white; bar 5 is white at half alpha over the box.
    EXPECT_TRUE(near(at(100 + 2 * (10 + 6 * 4) + 3, 2 * 14), 0xFFFFFFFFu, 1));
    EXPECT_TRUE(near(at(100 + 2 * (10 + 6 * 5) + 3, 2 * 14), 0xFF9F9F9Fu, 2));
    // Above its bar's top the box shows through.
    EXPECT_TRUE(near(at(100 + 2 * (10 + 6 * 4) + 3, 2 * 14 - 2 * 5 - 1), 0xFF404040u, 2));
    // "VOLUME" is white text in the lower part of the box.
    int bright = 0;
    for (int y = 32; y < 60; ++y)
        for (int x = 100; x < 260; ++x) bright += (at(x, y) & 0xFF) > 0xC0;
    EXPECT_GT(bright, 40);

    PxG::sound = previous;
}
