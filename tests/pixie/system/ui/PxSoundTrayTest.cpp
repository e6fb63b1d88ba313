/*
 * Runs a whole game with its sound tray on a loopback audio device and checks what the tray shows,
 * plays and saves. A volume change, by call or by key, goes through PxG::sound, which brings up
 * the tray; frames then carry it through its hold and its slide off the screen. Once hidden, it
 * writes volume and mute to PxG::save if a slot is bound. SetUp must have the data folder, the
 * beep's library and an empty PxG::sound ready before the game starts, and TearDown undoes them
 * afterwards.
 */
#include "pixie/game/GameHarness.h"
#include "platform/audio/LoopbackAudio.h"

#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/system/ui/PxSoundTray.h"
#include "pixie/util/PxSharedObject.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Bitmap.h"
#include "tests/pixie/util/UserDataFolder.h"

#include <filesystem>
#include <memory>
#include <optional>

namespace fs = std::filesystem;

namespace {

// An empty state, there only because the game needs one to start in.
class TrayState : public PxState {
    PX_CLASS(TrayState, PxState)
};

// A game with its tray, audio on the loopback device, the engine beep in
// the default library and saves under a fresh data folder.
class SoundTrayTest : public gametest::GameHarness {
protected:
    void SetUp() override {
        GameHarness::SetUp();
        if (!platform::audio::openLoopback(audiotest::kRate)) GTEST_SKIP() << "no loopback audio device";
        folder.emplace("tamblo_tray_");
        PxSharedObject::resetCache();
        platform::Manifest m{"default", {{"pixie/sounds/beep.ogg", "SOUND", "", "__ASSET__:file___ASSET__pixie_sounds_beep_ogg"}}};
        platform::assets::registerLibrary("default", std::make_shared<platform::AssetLibrary>(m, "./"));
        PxG::sound = nullptr;  // a fresh front end for this game
        start<TrayState>();
        tray = game->soundTray;
        ASSERT_TRUE(tray);
    }
    void TearDown() override {
        // TearDown also runs when SetUp skipped, so there may be no front end here. Sounds are
        // ended while the game, the library and the device still exist.
        if (PxG::sound) PxG::sound->destroy(true);
        PxG::sound = nullptr;
        tray = nullptr;
        GameHarness::TearDown();
        platform::assets::unregisterLibrary("default");
        PxSharedObject::resetCache();
        folder.reset();
        platform::audio::close();
    }

    int litBars() const {
        int n = 0;
        // A lit bar is fully opaque and an unlit one has alpha 0.5, so counting the opaque ones
        // gives the level shown.
        for (const auto& b : tray->_bars) n += b->alpha() == 1.0;
        return n;
    }
    bool anythingSaved() const {
        std::error_code ec;
        // The error code forms do not throw, so a folder that is missing counts as nothing saved.
        for (auto it = fs::recursive_directory_iterator(folder->root, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file()) return true;
        return false;
    }
    // Runs 16 ms frames until the tray is hidden or the time is up; the
    // milliseconds it took.
    int runUntilHidden(int limitMs) {
        // Time moves in whole frames, so the result is a multiple of 16 and can pass the real
        // moment by up to a frame.
        int t = 0;
        while (tray->active && t < limitMs) {
            frame(16);
            t += 16;
        }
        return t;
    }

    rt::Ref<PxSoundTray> tray;
    std::optional<UserDataFolder> folder;
};

} // namespace

PX_REGISTER(TrayState, "test.sound.TrayState") {}

TEST_F(SoundTrayTest, BarsLightUpToTheRoundedVolume) {
    struct Case {
        double volume;
        bool muted;
        int lit;
    };
    // The level is ten times the volume, rounded: 0.75 gives 7.5 and so 8 bars, 0.04 gives 0.4 and
    // so none. Mute shows none whatever the volume.
    for (const Case& c : {Case{0.75, false, 8}, Case{0.04, false, 0}, Case{1.0, false, 10}, Case{0.5, true, 0}}) {
        PxG::sound->set_volume(c.volume);
        PxG::sound->muted = c.muted;
        tray->show();
        EXPECT_EQ(litBars(), c.lit) << c.volume << (c.muted ? " muted" : "");
        for (const auto& b : tray->_bars) EXPECT_TRUE(b->alpha() == 1.0 || b->alpha() == 0.5);
    }
    // Left to right, lowest to tallest, bottoms on one line.
    ASSERT_EQ(tray->_bars.size(), 10u);
    EXPECT_EQ(tray->_bars[0]->height(), 1);
    EXPECT_EQ(tray->_bars[9]->height(), 10);
    // Bars stand 6 apart from x 10, so the last is at 10 + 6 * 9 = 64. Its top at 5 plus its
    // height of 10 puts the bottom at 15.
    EXPECT_EQ(tray->_bars[9]->x(), 64);
    EXPECT_EQ(tray->_bars[9]->y() + 10, 15);
}

TEST_F(SoundTrayTest, HoldsASecondThenSlidesAwayAndSavesOnce) {
    ASSERT_TRUE(PxG::save->bind("tamblo", rt::Dynamic("mosswick99")));
    EXPECT_FALSE(tray->visible());
    // The volume starts at 1.0, so this makes it 0.9. The first raise below brings it back to 1.0
    // and the others are held there.
    PxG::sound->changeVolume(-0.1);
    EXPECT_TRUE(tray->visible());
    EXPECT_TRUE(tray->active);
    EXPECT_EQ(tray->y(), 0);

    // Another key every half second keeps it in place; nothing is saved.
    for (int shown = 0; shown < 4; ++shown) {
        // Runs 32 frames, 512 ms, which is well inside the one second hold. Four rounds last about
        // two seconds, so the tray stays only if each change starts the hold again.
        for (int t = 0; t < 500; t += 16) frame(16);
        EXPECT_EQ(tray->y(), 0);
        PxG::sound->changeVolume(0.1);
    }
    EXPECT_FALSE(anythingSaved());

    // Muting counts as a change too and starts the last hold, from which the time is measured.
    PxG::sound->toggleMuted();
    const int took = runUntilHidden(3000);
    EXPECT_FALSE(tray->active);
    EXPECT_FALSE(tray->visible());
    EXPECT_LE(tray->y(), -tray->height());
    // One second on show, then two game heights a second.
    EXPECT_GT(took, 1000);
    // The slide covers the tray's height at 2 * 720 = 1440 pixels a second; a height of 60 would
    // take about 42 ms. Two more frames allow for the 16 ms steps.
    EXPECT_LT(took, 1000 + 1000 * tray->height() / (2 * 720) + 2 * 16);
    EXPECT_TRUE(anythingSaved());
    // Mute and volume are saved apart: the volume is still 1.0 although nothing is heard, so
    // unmuting later can restore it.
    EXPECT_EQ(PxG::save->data->get("mute"), rt::Dynamic(true));
    EXPECT_NEAR(rt::fromDynamic<double>(PxG::save->data->get("volume")), 1.0, 1e-9);

    // Hidden, it writes nothing more.
    fs::remove_all(folder->root);
    // With the files gone, any write in the next 960 ms would show up as a new file.
    for (int i = 0; i < 60; ++i) frame(16);
    EXPECT_FALSE(anythingSaved());
}

TEST_F(SoundTrayTest, WithoutABoundSlotNothingIsWritten) {
    // The test means nothing if a slot is still bound from elsewhere, so it stops here in that
    // case.
    ASSERT_FALSE(PxG::save->get_isBound());
    PxG::sound->changeVolume(-0.1);
    runUntilHidden(3000);
    EXPECT_FALSE(tray->active);
    EXPECT_FALSE(anythingSaved());
}

TEST_F(SoundTrayTest, BeepsUnlessSilent) {
    auto playingSounds = [] {
        int n = 0;
        // Goes through the list by index because a place in it may hold null.
        for (int32_t i = 0; i < PxG::sound->list->length; ++i)
            if (PxSound* s = PxG::sound->list->member(i)) n += s->get_playing();
        return n;
    };
    tray->silent = true;
    tray->show(true);
    EXPECT_EQ(playingSounds(), 0);
    // silent takes away only the beep; the bars are still updated.
    EXPECT_EQ(litBars(), 10);
    tray->silent = false;
    tray->show(true);
    // Stops the test on failure, because the next line uses the first sound. A length above zero
    // shows that the beep was really loaded.
    ASSERT_EQ(playingSounds(), 1);
    EXPECT_GT(PxG::sound->list->member(0)->get_length(), 0);
    // A missing beep only skips the sound.
    tray->volumeDownSound = "no/such/beep";
    tray->show(false);
    // No frame has run since the first beep, so it is still the one counted.
    EXPECT_EQ(playingSounds(), 1);
    EXPECT_TRUE(tray->active);
}

TEST_F(SoundTrayTest, ResizeCentresItAgainAtItsOwnScale) {
    // Spoils the scale first, so that a value of 2 afterwards can only come from the resize.
    tray->setScaleX(1);
    stage->resize(1000, 600);
    EXPECT_EQ(tray->scaleX(), 2.0);
    EXPECT_EQ(tray->scaleY(), 2.0);
    // The tray is 160 wide on screen, so its left edge belongs at 420. The game's own x is taken
    // off because the tray's position is relative to the game.
    EXPECT_DOUBLE_EQ(tray->x(), 0.5 * (1000 - 160) - game->x());
}

TEST_F(SoundTrayTest, AVolumeKeyReleasedDuringTheGameShowsTheTray) {
    PxG::keys->updateKeyStates(PxKey::MINUS, true);
    // Two frames with the key held must change nothing; the volume moves in the first frame after
    // the release.
    frame(20);
    frame(20);
    EXPECT_FALSE(tray->active);
    PxG::keys->updateKeyStates(PxKey::MINUS, false);
    frame(20);
    EXPECT_TRUE(tray->active);
    EXPECT_NEAR(PxG::sound->volume, 0.9, 1e-9);
}
