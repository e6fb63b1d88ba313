// Step and beat tracking of the screen and sub-state bases against the song
// clock, and what a screen does besides: focus, controls, "fullscreen".
#include "pixie/PxG.h"
#include "pixie/util/PxSave.h"
#include "runtime/Reflect.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/MusicBeatState.h"
#include "source/MusicBeatSubstate.h"
#include "source/PlayerSettings.h"
#include "source/PxVideo.h"
#include "source/vlc/VlcBitmap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both bases, journalling their hooks as "step N" and "beat N".
class BeatScreen : public MusicBeatState {
    PX_CLASS(BeatScreen, MusicBeatState)
public:
    std::vector<std::string> hooks;
    void stepHit() override {
        hooks.push_back("step " + std::to_string(curStep));
        MusicBeatState::stepHit();
    }
    void beatHit() override { hooks.push_back("beat " + std::to_string(curBeat)); }
};

class BeatOverlay : public MusicBeatSubstate {
    PX_CLASS(BeatOverlay, MusicBeatSubstate)
public:
    std::vector<std::string> hooks;
    void beatHit() override { hooks.push_back("beat " + std::to_string(curBeat)); }
};

} // namespace

PX_REGISTER(BeatScreen, "test.BeatScreen") {}
PX_REGISTER(BeatOverlay, "test.BeatOverlay") {}

namespace {

using Hooks = std::vector<std::string>;

class BeatTracking : public ::testing::Test {
protected:
    void SetUp() override {
        PxG::staticInit();
        Conductor::bpmChangeMap.clear();
        Conductor::changeBPM(100); // a step is 150 ms, a beat 600 ms
        Conductor::songPosition = 0;
        savedOffset_ = ClientPrefs::noteOffset;
        ClientPrefs::noteOffset = 0;
    }
    void TearDown() override {
        ClientPrefs::noteOffset = savedOffset_;
        Conductor::songPosition = 0;
        Conductor::bpmChangeMap.clear();
    }
    // One frame at the given song position; the hooks it called.
    template <class S>
    static Hooks at(S& s, double position) {
        Conductor::songPosition = position;
        s.hooks.clear();
        s.update(1.0 / 60);
        return s.hooks;
    }

    // Counted objects: the bases hand themselves out as handles.
    rt::Ref<BeatScreen> screen_ = rt::make<BeatScreen>();
    rt::Ref<BeatOverlay> overlay_ = rt::make<BeatOverlay>();

private:
    int32_t savedOffset_ = 0;
};

TEST_F(BeatTracking, OneHookForTheStepReachedAndBeatsOnMultiplesOfFour) {
    struct Frame {
        double position;
        int32_t step, beat;
        Hooks screen, overlay;
    };
    // One screen and one sub-state walked through the same frames in order.
    const Frame frames[] = {
        {0, 0, 0, {}, {}},                            // step 0 is never announced
        {149, 0, 0, {}, {}},                          //
        {150, 1, 0, {"step 1"}, {}},                  // the first step
        {600, 4, 1, {"step 4", "beat 1"}, {"beat 1"}}, // the first beat
        {750, 5, 1, {"step 5"}, {}},                  //
        {1350, 9, 2, {"step 9"}, {}},                 // 5 → 9: step 8's beat is passed over
        {750, 5, 1, {"step 5"}, {}},                  // back to an earlier step is a change
        {2400, 16, 4, {"step 16", "beat 4"}, {"beat 4"}}, //
        {-1000, -7, -2, {}, {}},                      // a countdown gives no hooks
        {-100, -1, -1, {}, {}},                       // step -1 is beat -1
        {0, 0, 0, {}, {}},                            // back to 0: changed, but 0 is never announced
    };
    BeatScreen& screen = *screen_;
    BeatOverlay& overlay = *overlay_;
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.position);
        EXPECT_EQ(at(screen, f.position), f.screen);
        EXPECT_EQ(at(overlay, f.position), f.overlay);
        EXPECT_EQ(screen.curStep, f.step);
        EXPECT_EQ(screen.curBeat, f.beat);
        EXPECT_EQ(overlay.curStep, f.step);
        EXPECT_EQ(overlay.curBeat, f.beat);
    }
    // The fields the bases leave to their subclasses stay as they were.
    EXPECT_EQ(screen.lastStep, 0);
    EXPECT_EQ(screen.lastBeat, 0);
}

TEST_F(BeatTracking, TheNoteOffsetDelaysOnlyTheScreensSteps) {
    ClientPrefs::noteOffset = 50;
    BeatScreen& screen = *screen_;
    BeatOverlay& overlay = *overlay_;
    at(screen, 100);
    at(overlay, 100);
    std::vector<double> screenChanges, overlayChanges;
    for (double ms = 110; ms <= 400; ms += 10) {
        const int32_t s = screen.curStep, o = overlay.curStep;
        at(screen, ms);
        at(overlay, ms);
        if (screen.curStep != s) screenChanges.push_back(ms);
        if (overlay.curStep != o) overlayChanges.push_back(ms);
    }
    EXPECT_EQ(overlayChanges, (std::vector<double>{150, 300}));
    EXPECT_EQ(screenChanges, (std::vector<double>{200, 350}));
}

TEST_F(BeatTracking, TheTempoEntryIsChosenByTheClockAndTheStepLengthIsTheClocks) {
    // From step 8 (1200 ms) on the song runs at 200 bpm.
    Conductor::bpmChangeMap = {{8, 1200, 200, 75}};
    Conductor::changeBPM(200);
    BeatScreen& screen = *screen_;
    BeatOverlay& overlay = *overlay_;
    at(screen, 1275);
    at(overlay, 1275);
    EXPECT_EQ(screen.curStep, 9);
    EXPECT_EQ(overlay.curStep, 9);
    // With the offset, the entry still comes from the unshifted 1210 ms:
    // 8 + floor((1210 - 50 - 1200) / 75).
    ClientPrefs::noteOffset = 50;
    at(screen, 1210);
    EXPECT_EQ(screen.curStep, 7);
}

TEST_F(BeatTracking, AScreenWritesFullscreenIntoTheSaveEachFrameAndASubStateDoesNot) {
    rt::Ref<PxSave> saved = PxG::save;
    PxG::save = rt::make<PxSave>();
    BeatOverlay& overlay = *overlay_;
    at(overlay, 0);
    EXPECT_FALSE(PxG::save->data); // nothing to write into: no crash, nothing made

    PxG::save->data = rt::make<rt::Anon>();
    at(overlay, 0);
    EXPECT_FALSE(PxG::save->data->has("fullscreen"));
    BeatScreen& screen = *screen_;
    at(screen, 0);
    EXPECT_EQ(PxG::save->data->get("fullscreen"), rt::Dynamic(false));
    PxG::save = saved;
}

TEST(MusicBeatStateTest, ControlsArePlayerOnesOrNullBeforeThePlayersExist) {
    rt::Ref<PlayerSettings> saved = PlayerSettings::player1;
    PlayerSettings::player1 = nullptr;
    auto screen = rt::make<BeatScreen>();
    auto overlay = rt::make<BeatOverlay>();
    EXPECT_FALSE(screen->get_controls());
    EXPECT_TRUE(rt::getProperty(rt::Dynamic(overlay), "controls").isNull());

    PlayerSettings::player1 = rt::make<PlayerSettings>(0);
    EXPECT_EQ(screen->get_controls(), PlayerSettings::player1->controls);
    EXPECT_EQ(rt::getProperty(rt::Dynamic(overlay), "controls"), rt::Dynamic(PlayerSettings::player1->controls));
    PlayerSettings::player1 = saved;
}

TEST(MusicBeatStateTest, FocusPausesAndResumesTheLatestVideo) {
    auto screen = rt::make<BeatScreen>();
    PxVideo::vlcBitmap = nullptr;
    screen->onFocusLost(); // no video: nothing happens
    screen->onFocus();

    // A bitmap off the stage: no player behind it, only its own state.
    PxVideo::vlcBitmap = rt::make<vlc::VlcBitmap>();
    PxVideo::vlcBitmap->isPlaying = true;
    screen->onFocusLost();
    EXPECT_FALSE(PxVideo::vlcBitmap->isPlaying);
    screen->onFocus();
    EXPECT_TRUE(PxVideo::vlcBitmap->isPlaying);
    PxVideo::vlcBitmap = nullptr;
}

} // namespace
