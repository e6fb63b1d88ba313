// The cut-scenes inside a running game with a hand-moved clock: the JSON
// dialogue box (empty and broken records, the follow-up fixed at opening,
// the line hooks), the video with its confined file lookup and backdrop,
// and the pixel stage's opening for its three songs. The JSON box
// and the older box are closed with accept; tests also call the box
// callbacks by hand. The video plays for real, headless. Audio goes through
// the silent output.
#include "AudiblePlayFixture.h"
#include "ScriptTestHost.h"
#include "VideoPlayback.h"

#include "pixie/PxCamera.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/display/Event.h"
#include "runtime/Json.h"
#include "source/DialogueBox.h"
#include "source/DialogueBoxVelkin.h"
#include "source/Paths.h"
#include "source/PlayerSettings.h"
#include "source/PxVideo.h"
#include "source/TambloLua.h"
#include "source/vlc/VlcBitmap.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using playtest::ScriptTestHost;

rt::Dynamic dialogueRecord(const std::string& json) { return rt::Json::parse(json); }

class PlayCutscenes : public playtest::AudiblePlayTest {
protected:
    void TearDown() override {
        s = nullptr;
        host = nullptr;
        if (PxVideo::vlcBitmap) PxVideo::vlcBitmap->dispose();
        PxVideo::vlcBitmap = nullptr;
        PlayerSettings::reset();
        AudiblePlayTest::TearDown();
        for (const std::filesystem::path& file : written) std::filesystem::remove(file);
    }

    // A screen for `song` on the plain stage whose count-in and song end
    // scripts always veto: each call of either is seen by its hook and the
    // screen stays.
    void playHeld(const std::string& song = "Test") {
        PlayState::SONG = playtest::PlayWorld::chart(song, std::string("stage"));
        s = world.play([&](PlayState& screen) {
            host = ScriptTestHost::attach(screen);
            host->answers["onStartCountdown"] = rt::Dynamic(TambloLua::Function_Stop);
            host->answers["onEndSong"] = rt::Dynamic(TambloLua::Function_Stop);
        });
    }
    // The story road to `song`, whose set-up runs the pixel opening with the
    // older box; the count-in is not held.
    void playStory(const std::string& song) {
        PlayState::isStoryMode = true;
        PlayState::seenCutscene = false;
        PlayState::SONG = playtest::PlayWorld::chart(song, std::string("stage"));
        s = world.play([&](PlayState& screen) { host = ScriptTestHost::attach(screen); });
    }

    int countdowns() const { return host->count("onStartCountdown"); }
    int ends() const { return host->count("onEndSong"); }

    bool shows(const PxBasic* basic) const {
        for (int32_t i = 0; i < s->length; ++i)
            if (s->member(i) == basic) return true;
        return false;
    }
    // The member made as a solid `w` × `h` rectangle of `color` at (x, y),
    // or null.
    PxSprite* solid(uint32_t color, int w, int h, double x, double y) const {
        const std::string key =
            std::to_string(w) + "x" + std::to_string(h) + ":" + std::to_string(static_cast<int32_t>(color));
        for (int32_t i = 0; i < s->length; ++i)
            if (auto* sprite = dynamic_cast<PxSprite*>(s->member(i)))
                if (sprite->graphic && sprite->graphic->key == key && sprite->x == x && sprite->y == y)
                    return sprite;
        return nullptr;
    }
    PxSprite* backdrop() const { return solid(0xFF000000, 3 * 1280, 3 * 720, -1280, -720); }
    PxSprite* cover(uint32_t color) const { return solid(color, 2560, 1440, -100, -100); }
    bool drawnOnlyBy(PxBasic* basic, const rt::Ref<PxCamera>& camera) const {
        rt::Ref<PxCameraList> list = basic->get_cameras();
        return list && list->length() == 1 && list->at(0) == camera.get();
    }
    int32_t argOf(const ScriptTestHost::Call& call) const { return call.args->get(0).asInt(); }

    // Accept pressed until the older box has gone through its lines and
    // finished (it finishes 1.5 s after the last accept).
    void closeTextBox() {
        for (int i = 0; i < 60 && !s->startedCountdown; ++i) {
            acceptKey();
            frames(3, 100);
        }
    }
    // Accept pressed through the stage for one frame, on the built-in keys.
    void acceptKey() {
        if (!PlayerSettings::player1) {
            PlayerSettings::init();
            ClientPrefs::reloadControls();
        }
        for (bool down : {true, false}) {
            platform::KeyboardEvent e(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP,
                                      PxKey::ENTER, 0);
            world.stage->dispatchEvent(e);
            if (down) frame(17);
        }
    }

    void writeFile(const std::filesystem::path& path) {
        if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << "not really a video";
        written.push_back(path);
    }

    rt::Ref<PlayState> s;
    rt::Ref<ScriptTestHost> host;
    std::vector<std::filesystem::path> written;
};

// --- dialogue ------------------------------------------------------------------------------------

TEST_F(PlayCutscenes, ADialogueWithoutLinesGoesOnAtOnce) {
    playHeld();
    const int32_t members = s->length;
    // Empty, and what a broken mod file gives: no array, something else
    // in its place, no record at all.
    for (const char* record : {R"({"dialogue": []})", R"({"speaker": "x"})", R"({"dialogue": "hello"})", "null"}) {
        for (bool ending : {false, true}) {
            SCOPED_TRACE(std::string(record) + (ending ? " at the end" : " at the start"));
            const int counts = countdowns(), endings = ends();
            s->endingSong = ending;
            s->startDialogue(dialogueRecord(record));
            EXPECT_EQ(countdowns() - counts, ending ? 0 : 1);
            EXPECT_EQ(ends() - endings, ending ? 1 : 0);
            EXPECT_FALSE(s->inCutscene);
            EXPECT_FALSE(s->velkinDialogue);
            EXPECT_EQ(s->length, members);
        }
    }
}

TEST_F(PlayCutscenes, ABoxShowsOnTheHudAndASecondStartIsIgnored) {
    playHeld();
    const int counts = countdowns();
    s->startDialogue(dialogueRecord(R"({"dialogue": [{"text": "one"}, {"text": "two"}]})"),
                     std::string("breakfast"));
    rt::Ref<DialogueBoxVelkin> box = s->velkinDialogue;
    ASSERT_TRUE(box);
    EXPECT_TRUE(s->inCutscene);
    EXPECT_TRUE(shows(box.get()));
    EXPECT_TRUE(drawnOnlyBy(box.get(), s->camHUD));
    EXPECT_EQ(box->scrollFactor->x(), 0);
    EXPECT_EQ(box->scrollFactor->y(), 0);
    EXPECT_TRUE(Paths::currentTrackedSounds.contains(Paths::getPath(std::string("sounds/dialogue.ogg"),
                                                                    std::string("SOUND"))));
    EXPECT_TRUE(Paths::currentTrackedSounds.contains(Paths::getPath(std::string("sounds/dialogueClose.ogg"),
                                                                    std::string("SOUND"))));

    const int32_t members = s->length;
    s->startDialogue(dialogueRecord(R"({"dialogue": [{"text": "other"}]})"));
    EXPECT_EQ(s->velkinDialogue, box);
    EXPECT_EQ(s->length, members);
    EXPECT_EQ(countdowns(), counts);
}

TEST_F(PlayCutscenes, TheFollowUpIsFixedWhenTheBoxOpens) {
    struct Case {
        bool endingAtOpening, endingAtClosing;
        bool toEnd;
    };
    playHeld();
    for (const Case& c : {Case{false, false, false}, Case{false, true, false}, Case{true, true, true},
                          Case{true, false, true}}) {
        SCOPED_TRACE(std::to_string(c.endingAtOpening) + " " + std::to_string(c.endingAtClosing));
        s->endingSong = c.endingAtOpening;
        s->startDialogue(dialogueRecord(R"({"dialogue": [{"text": "line", "speed": 0}]})"));
        ASSERT_TRUE(s->velkinDialogue);
        s->endingSong = c.endingAtClosing;
        const int counts = countdowns(), endings = ends();
        // The line shows at once; accept closes the box.
        frame(17);
        acceptKey();
        for (int i = 0; i < 200 && s->velkinDialogue; ++i) frame(17);
        EXPECT_FALSE(s->velkinDialogue);
        EXPECT_EQ(countdowns() - counts, c.toEnd ? 0 : 1);
        EXPECT_EQ(ends() - endings, c.toEnd ? 1 : 0);
        // Once only.
        frames(3, 17);
        EXPECT_EQ(countdowns() - counts, c.toEnd ? 0 : 1);
        EXPECT_EQ(ends() - endings, c.toEnd ? 1 : 0);
    }
}

TEST_F(PlayCutscenes, LineHooksCarryTheCountAfterItsStep) {
    playHeld();
    s->startDialogue(dialogueRecord(R"({"dialogue": [{"text": "a"}, {"text": "b"}, {"text": "c"}]})"));
    ASSERT_TRUE(s->velkinDialogue);
    s->velkinDialogue->nextDialogueThing();
    s->velkinDialogue->nextDialogueThing();
    s->velkinDialogue->skipDialogueThing();
    std::vector<std::pair<std::string, int32_t>> seen;
    for (const ScriptTestHost::Call& c : host->calls)
        if (c.event == "onNextDialogue" || c.event == "onSkipDialogue") seen.emplace_back(c.event, argOf(c));
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, int32_t>>{
                        {"onNextDialogue", 1}, {"onNextDialogue", 2}, {"onSkipDialogue", 2}}));
    EXPECT_EQ(s->dialogueCount, 2);
}

// --- video ---------------------------------------------------------------------------------------

TEST_F(PlayCutscenes, AVideoIsLookedUpInTheModsThenTheAssetsAndNowhereElse) {
    struct Case {
        const char* name;
        std::vector<std::string> files;
        const char* modFolder;
        const char* played; // null: nothing plays
        bool ending;
    };
    const Case cases[] = {
        {"modsOnly", {"mods/videos/modsOnly.mp4"}, "", "mods/videos/modsOnly.mp4", false},
        {"assetsOnly", {"assets/videos/assetsOnly.mp4"}, "", "assets/videos/assetsOnly.mp4", false},
        {"both", {"mods/videos/both.mp4", "assets/videos/both.mp4"}, "", "mods/videos/both.mp4", true},
        {"ofTheMod", {"mods/cutmod/videos/ofTheMod.mp4", "mods/videos/ofTheMod.mp4"}, "cutmod",
         "mods/cutmod/videos/ofTheMod.mp4", false},
        {"missing", {}, "", nullptr, false},
        {"missing", {}, "", nullptr, true},
        // Script text reaching out of the game folders: the file is there,
        // but counts as missing.
        {"../../outsideVideo", {"outsideVideo.mp4"}, "", nullptr, false},
    };
    playHeld();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& file : c.files) writeFile(file);
        Paths::currentModDirectory = c.modFolder;
        s->inCutscene = false;
        s->endingSong = c.ending;
        const int counts = countdowns(), endings = ends();
        const int32_t members = s->length;
        PxVideo::vlcBitmap = nullptr;

        testing::internal::CaptureStdout();
        s->startVideo(c.name);
        const std::string printed = testing::internal::GetCapturedStdout();
        if (!c.played) {
            EXPECT_FALSE(PxVideo::vlcBitmap);
            EXPECT_EQ(s->length, members);
            EXPECT_FALSE(s->inCutscene);
        } else {
            ASSERT_TRUE(PxVideo::vlcBitmap);
            EXPECT_NE(printed.find("settin' path: " + PxVideo::checkFile(c.played) + "\n"), std::string::npos)
                << printed;
            EXPECT_TRUE(s->inCutscene);
            // Nothing goes on until the video is over (here: found to be no
            // video at all).
            EXPECT_EQ(countdowns() + ends(), counts + endings);
            ASSERT_TRUE(backdrop());
            EXPECT_TRUE(drawnOnlyBy(backdrop(), s->camHUD));
            ASSERT_TRUE(videotest::runUntil([this](int ms) { frame(ms); }, [this] { return !backdrop(); }));
            EXPECT_EQ(s->length, members); // spliced out, no hole left
        }
        frames(2, 17);
        EXPECT_EQ(countdowns() - counts, c.ending ? 0 : 1);
        EXPECT_EQ(ends() - endings, c.ending ? 1 : 0);
        Paths::currentModDirectory.clear();
        for (const std::string& file : c.files) std::filesystem::remove(file);
    }
}

TEST_F(PlayCutscenes, AVideoPlayedToItsEndHandsTheSongOnOnce) {
    std::filesystem::create_directories("mods/videos");
    std::filesystem::copy_file(videotest::kSmallBars, "mods/videos/bars.mp4",
                               std::filesystem::copy_options::overwrite_existing);
    written.push_back("mods/videos/bars.mp4");
    playHeld();
    const int counts = countdowns();
    s->startVideo("bars");
    rt::Ref<vlc::VlcBitmap> bitmap = PxVideo::vlcBitmap;
    ASSERT_TRUE(bitmap);
    ASSERT_TRUE(videotest::runUntil([this](int ms) { frame(ms); }, [&] { return bitmap->initComplete; }));
    EXPECT_EQ(countdowns(), counts);
    ASSERT_TRUE(videotest::runUntil([this](int ms) { frame(ms); }, [&] { return countdowns() > counts; }));
    EXPECT_FALSE(backdrop());
    EXPECT_FALSE(PxG::game->contains(bitmap.get()));
    frames(5, 17);
    EXPECT_EQ(countdowns(), counts + 1);
}

// --- the pixel stage's opening --------------------------------------------------------------------

constexpr uint32_t kBlack = 0xFF000000, kRed = 0xFFFF1B31;

TEST_F(PlayCutscenes, WithoutABoxTheBlackLiftsInSevenTicksThenTheCountStarts) {
    playHeld("Senpai");
    const int counts = countdowns();
    s->schoolIntro(nullptr);
    EXPECT_TRUE(s->inCutscene);
    rt::Ref<PxSprite> black(cover(kBlack));
    ASSERT_TRUE(black);
    EXPECT_FALSE(cover(kRed));
    for (int tick = 1; tick <= 6; ++tick) {
        frames(3, 100);
        EXPECT_NEAR(black->alpha, 1 - 0.15 * tick, 1e-9) << "tick " << tick;
        EXPECT_TRUE(shows(black.get()));
        EXPECT_EQ(countdowns(), counts);
    }
    frames(3, 100);
    EXPECT_EQ(countdowns(), counts + 1);
    EXPECT_FALSE(shows(black.get()));
    frames(6, 100);
    EXPECT_EQ(countdowns(), counts + 1);
}

TEST_F(PlayCutscenes, RosesDropsTheBlackAtOnceAndShowsTheBoxAfterTheTicks) {
    playStory("Roses");
    EXPECT_TRUE(s->inCutscene);
    EXPECT_FALSE(cover(kBlack));
    EXPECT_FALSE(cover(kRed));
    EXPECT_TRUE(s->camHUD->visible);
    frames(18, 100);
    EXPECT_FALSE(shows(s->doof.get()));
    EXPECT_FALSE(s->startedCountdown);
    frames(3, 100);
    // The box is shown; accept through its lines closes it, and its finish
    // (from set-up) starts the count.
    EXPECT_TRUE(shows(s->doof.get()));
    EXPECT_FALSE(s->startedCountdown);
    closeTextBox();
    EXPECT_TRUE(s->startedCountdown);
}

TEST_F(PlayCutscenes, ThornsRaisesTheFigureOverTheRedAndEndsInWhite) {
    playStory("Thorns");
    ASSERT_TRUE(PxG::camera);
    EXPECT_FALSE(cover(kBlack));
    rt::Ref<PxSprite> red(cover(kRed));
    ASSERT_TRUE(red);
    EXPECT_FALSE(s->camHUD->visible);
    const int32_t members = s->length;

    frames(21, 100);
    // The figure, added at alpha 0 after the seventh tick.
    ASSERT_EQ(s->length, members + 1);
    rt::Ref<PxSprite> figure(dynamic_cast<PxSprite*>(s->member(members)));
    ASSERT_TRUE(figure);
    EXPECT_EQ(figure->alpha, 0);
    EXPECT_FALSE(shows(s->doof.get()));
    // Six times as wide as its frames, centred, then 300 px to the right.
    ASSERT_TRUE(figure->frame);
    EXPECT_NEAR(figure->width, 6 * figure->frame->sourceSize->x(), 1);
    EXPECT_NEAR(figure->x, (1280 - figure->width) / 2 + 300, 1);

    for (int tick = 1; tick <= 6; ++tick) {
        frames(3, 100);
        EXPECT_NEAR(figure->alpha, 0.15 * tick, 1e-9) << "tick " << tick;
    }
    Paths::SoundRef dies = Paths::sound(std::string("Senpai_Dies"));
    ASSERT_TRUE(dies);
    auto dying = [&] {
        for (int32_t i = 0; i < PxG::sound->list->length; ++i)
            if (PxSound* sound = PxG::sound->list->member(i); sound && sound->_sound == dies && sound->get_playing())
                return true;
        return false;
    };
    EXPECT_FALSE(dying());
    frames(3, 100);
    EXPECT_EQ(figure->alpha, 1);
    ASSERT_TRUE(figure->animation->get_curAnim());
    EXPECT_EQ(figure->animation->get_curAnim()->name, "idle");
    EXPECT_TRUE(dying());

    // 3.2 s later the screen starts going white over 1.6 s.
    frames(30, 100);
    EXPECT_EQ(PxG::camera->_fxFadeAlpha, 0);
    frames(4, 100);
    EXPECT_EQ(PxG::camera->_fxFadeColor, 0xFFFFFFFFu);
    EXPECT_FALSE(PxG::camera->_fxFadeIn);
    EXPECT_GT(PxG::camera->_fxFadeAlpha, 0);
    EXPECT_FALSE(s->camHUD->visible);

    // The sound ends (it is longer than the 3.2 s): figure and red go, the
    // white snaps back, and the box and the HUD return.
    for (int i = 0; i < 40 && dying(); ++i) frame(100);
    ASSERT_FALSE(dying());
    frames(3, 17);
    EXPECT_FALSE(shows(figure.get()));
    EXPECT_FALSE(shows(red.get()));
    EXPECT_TRUE(s->camHUD->visible);
    EXPECT_TRUE(shows(s->doof.get()));
    closeTextBox();
    EXPECT_TRUE(s->startedCountdown);
}

} // namespace
