/*
 * Drives the sound front end, PxG::sound, through the SoundTest fixture and checks how sounds are
 * played, recycled, paused, saved and streamed. A sound started by play, load, playMusic or stream
 * moves on only as the test runs frames, so each check depends on the frames run before it. The
 * volume key tests swap in a keyboard of their own and step it by hand, keyboard first and then
 * sound. Saved settings and streamed files live in temporary places that are cleared away at the
 * end of the test.
 */
#include "../SoundFixture.h"

#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/util/PxSharedObject.h"
#include "platform/assets/Files.h"
#include "tests/pixie/util/UserDataFolder.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <unistd.h>

using namespace soundtest;

TEST_F(SoundTest, TheListHandsBackAFinishedAutoDestroySound) {
    auto shortTone = audiotest::toneSound(100);
    PxSound* first = PxG::sound->play(rt::Dynamic(shortTone));
    EXPECT_TRUE(first->get_playing());
    EXPECT_EQ(first->get_group(), PxG::sound->defaultSoundGroup.get());
    // Ten frames outlast the 100 ms tone, so the sound reaches its end and, being auto-destroyed,
    // stops existing.
    frames(10);
    EXPECT_FALSE(first->exists);
    // The same pointer comes back: play takes the finished object out of the list again instead of
    // making another.
    EXPECT_EQ(PxG::sound->play(rt::Dynamic(shortTone)), first);

    // A sound finished without auto-destroy stays and is not reused.
    PxSound* kept = PxG::sound->load(rt::Dynamic(shortTone));
    // load only prepares the sound, so it has to be started by hand.
    kept->play();
    frames(10);
    EXPECT_TRUE(kept->exists);
    EXPECT_NE(PxG::sound->play(rt::Dynamic(shortTone)), kept);

    // Unknown ids still give a sound, which plays nothing.
    PxSound* missing = PxG::sound->play(rt::Dynamic("no/such/sound"));
    // An unknown id still returns an object, so callers can use the result. No argument at all, or
    // a null one, returns null instead, as the two checks further down show.
    ASSERT_TRUE(missing);
    EXPECT_FALSE(missing->get_playing());
    EXPECT_FALSE(PxG::sound->load());
    EXPECT_FALSE(PxG::sound->stream(rt::Dynamic()));
}

TEST_F(SoundTest, AStateSwitchKeepsTheMusicAndPersistentSounds) {
    auto tone = audiotest::toneSound(3000);
    PxG::sound->playMusic(rt::Dynamic(tone));
    PxSound* music = PxG::sound->music.get();
    EXPECT_EQ(music->get_group(), PxG::sound->defaultMusicGroup.get());
    PxSound* loop = PxG::sound->play(rt::Dynamic(tone), 1, true);
    PxSound* kept = PxG::sound->play(rt::Dynamic(tone), 1, true);
    // persist is the one difference between kept and loop, so the outcomes after the switch can
    // only come from it.
    kept->persist = true;
    frames(3);

    // With false, destroy spares the music slot and persistent sounds and ends the rest. The call
    // with true at the end of the test takes those as well.
    PxG::sound->destroy(false);
    EXPECT_EQ(PxG::sound->music.get(), music);
    EXPECT_TRUE(music->get_playing());
    EXPECT_TRUE(kept->get_playing());
    EXPECT_FALSE(loop->exists);
    // A sound ended by destroy is free for reuse, just like one that finished by itself.
    EXPECT_EQ(PxG::sound->play(rt::Dynamic(tone)), loop);
    frame();
    // Three frames ran before the switch and one after it. Music restarted by the switch would
    // stand at about one frame here, below the limit.
    EXPECT_GT(music->get_time(), 3 * kFrame);

    // New music restarts the slot's sound in a group of its choosing.
    auto own = rt::make<PxSoundGroup>(0.5);
    // The object in the slot is reused, so a pointer to the music stays good while its length,
    // group and position change.
    PxG::sound->playMusic(rt::Dynamic(audiotest::toneSound(2000)), 1, true, own.get());
    EXPECT_EQ(PxG::sound->music.get(), music);
    EXPECT_EQ(music->get_length(), 2000);
    EXPECT_EQ(music->get_group(), own.get());
    frame();
    // One frame after the change the clock reads one frame, which shows that the new tone began at
    // zero and did not take over the old position.
    EXPECT_NEAR(music->get_time(), kFrame, 0.1);

    PxG::sound->destroy(true);
    EXPECT_FALSE(PxG::sound->music);
    EXPECT_FALSE(kept->exists);
    // Asks the device itself, since a flag on the sound would not show a channel left running.
    EXPECT_EQ(platform::audio::channelsPlaying(), 0);
}

TEST_F(SoundTest, PauseAndResumeReachEverySound) {
    auto tone = audiotest::toneSound(3000);
    PxG::sound->playMusic(rt::Dynamic(tone));
    PxSound* effect = PxG::sound->play(rt::Dynamic(tone));
    frames(2);
    // Music sits in a slot of its own, apart from the sounds made by play, so both kinds are
    // checked after each call.
    PxG::sound->pause();
    EXPECT_FALSE(PxG::sound->music->get_playing());
    EXPECT_FALSE(effect->get_playing());
    PxG::sound->resume();
    EXPECT_TRUE(PxG::sound->music->get_playing());
    EXPECT_TRUE(effect->get_playing());
}

namespace {

// Volume keys against a keyboard of the test's own.
class VolumeKeysTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it must be checked here
        // before going on.
        if (IsSkipped()) return;
        previousKeys = PxG::keys;
        PxG::keys = rt::make<PxKeyboard>();
    }
    void TearDown() override {
        PxG::keys = previousKeys;
        SoundTest::TearDown();
    }
    // The keys' events, then one engine step: inputs first, then sounds.
    void keys(std::initializer_list<int> codes, bool down) {
        for (int c : codes) PxG::keys->updateKeyStates(c, down);
        step();
    }
    void step() {
        // The keyboard goes first so that the front end sees this step's key changes. A release
        // shows for one step and is gone at the next.
        PxG::keys->update();
        // kFrame is in milliseconds and update takes seconds.
        PxG::sound->update(kFrame / 1000);
    }
    rt::Ref<PxKeyboard> previousKeys;
};

} // namespace

TEST_F(VolumeKeysTest, ActOnReleaseFirstMatchOnlyAndAnyChangeUnmutes) {
    struct Case {
        double volume;
        bool muted;
        std::initializer_list<int> keys;
        double volumeAfter;
        bool mutedAfter;
    };
    // Each key moves the volume by 0.1, held within 0 and 1: 0.95 goes to 1.0 and 0.05 to 0.0. Any
    // change also unmutes, so 0.5 muted becomes 0.6 unmuted. In the last row mute and plus are let
    // go together; mute is matched first and the volume stays at 0.5.
    const Case cases[] = {
        {0.95, false, {PxKey::PLUS}, 1.0, false},
        {0.05, false, {PxKey::MINUS}, 0.0, false},
        {0.5, false, {PxKey::NUMPADMINUS}, 0.4, false},
        {0.5, true, {PxKey::ZERO}, 0.5, false},
        {0.5, true, {PxKey::NUMPADPLUS}, 0.6, false},
        {0.5, false, {PxKey::ZERO, PxKey::PLUS}, 0.5, true},
    };
    std::vector<double> handled;
    PxG::sound->volumeHandler = [&](double v) { handled.push_back(v); };
    for (const Case& c : cases) {
        PxG::sound->set_volume(c.volume);
        PxG::sound->muted = c.muted;
        keys(c.keys, true);
        step();  // held: nothing yet
        EXPECT_DOUBLE_EQ(PxG::sound->volume, c.volume);
        EXPECT_EQ(PxG::sound->muted, c.muted);
        // Drops the calls made while the case was set up, so that the count below covers the
        // release alone.
        handled.clear();
        keys(c.keys, false);
        EXPECT_NEAR(PxG::sound->volume, c.volumeAfter, 1e-9) << c.volume;
        EXPECT_EQ(PxG::sound->muted, c.mutedAfter) << c.volume;
        ASSERT_EQ(handled.size(), 1u);
        // The handler is told the volume that is heard: 0 while muted, even though the stored
        // volume is kept.
        EXPECT_NEAR(handled[0], c.mutedAfter ? 0 : c.volumeAfter, 1e-9);
        step();  // released a step ago: nothing more
        EXPECT_NEAR(PxG::sound->volume, c.volumeAfter, 1e-9);
    }
    // Empty or null key lists never match.
    PxG::sound->volumeUpKeys = nullptr;
    // The last case left the volume at 0.5, so a plus key that still matched would raise it to
    // 0.6.
    PxG::sound->muteKeys = rt::make<rt::Array>();
    keys({PxKey::PLUS, PxKey::ZERO}, true);
    keys({PxKey::PLUS, PxKey::ZERO}, false);
    EXPECT_NEAR(PxG::sound->volume, 0.5, 1e-9);
}

TEST_F(SoundTest, SavedVolumeAndMuteAreReadAtCreation) {
    UserDataFolder folder("tamblo_sound_prefs_");
    // Forgets shared objects held from earlier, so that the bind below works from the fresh
    // folder.
    PxSharedObject::resetCache();

    ASSERT_TRUE(PxG::save->bind("prefs", rt::Dynamic("tests")));
    PxG::save->data->set("volume", 0.3);
    PxG::save->data->set("mute", true);
    // The saved values are read in the constructor, so a new front end is needed to see each
    // change to the save.
    auto fe = rt::make<SoundFrontEnd>();
    EXPECT_DOUBLE_EQ(fe->volume, 0.3);
    EXPECT_TRUE(fe->muted);
    // Out-of-range saved values are clamped like any other.
    PxG::save->data->set("volume", 7);
    EXPECT_DOUBLE_EQ(rt::make<SoundFrontEnd>()->volume, 1.0);

    // Replaces the bound save so that later tests do not start with this volume and mute.
    PxG::save = rt::make<PxSave>();
    PxSharedObject::resetCache();
}

TEST_F(SoundTest, StreamsALocalFileAndPlaysItOnceLoaded) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on side by side from writing the same file.
    const fs::path file = fs::temp_directory_path() / ("tamblo_stream_" + std::to_string(::getpid()) + ".ogg");
    const auto bytes = audiotest::toneOgg(1000);
    ASSERT_TRUE(platform::files::writeAtomic(file.string(), bytes.data(), bytes.size()));
    // A plain path and a file address must behave alike.
    for (const std::string& url : {file.string(), "file://" + file.string()}) {
        int loaded = 0;
        PxSound* s = PxG::sound->stream(rt::Dynamic(url), 1, false, nullptr, true, nullptr, [&] { ++loaded; });
        ASSERT_TRUE(s);
        EXPECT_FALSE(s->get_playing());  // the load result comes between frames
        frame();
        EXPECT_EQ(loaded, 1);
        EXPECT_TRUE(s->get_playing());
        EXPECT_EQ(s->get_length(), 1000);
        // The test sets neither name nor artist on the sound, so both must come from the loaded
        // file.
        EXPECT_EQ(s->name.value_or(""), "Test Tone");
        EXPECT_EQ(s->artist.value_or(""), "Tamblo");
        // Ends this sound before the second address is tried.
        s->stop();
    }
    // Only local files are read: other addresses load nothing.
    int loaded = 0;
    // A refused address still returns a sound, but its load callback is never called and it never
    // plays.
    PxSound* remote = PxG::sound->stream(rt::Dynamic("https://example.invalid/song.ogg"), 1, false, nullptr, true,
                                         nullptr, [&] { ++loaded; });
    frame();
    EXPECT_EQ(loaded, 0);
    EXPECT_FALSE(remote->get_playing());
    fs::remove(file);
}
