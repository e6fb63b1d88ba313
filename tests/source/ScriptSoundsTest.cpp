// Scripts' music and tagged sounds on a play screen held before its
// countdown, with the silent output mixed at a hand-moved clock: tags and
// their hook, the music standing in for an empty tag, fades, positions, the
// deprecated music fades and keys kept inside the game's folders.
#include "ScriptPlayFixture.h"
#include "ScriptTestHost.h"

#include "pixie/PxG.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Plays sounds and music from script calls and compares the tag table, the sound objects and the
// hook log as time is stepped by hand. Each frames(n, 50) moves the clock n times 50 ms, so fades
// and sound ends fall at points that can be worked out from the sound lengths. Tests take a
// reference through kept() before a tag is dropped or reused, which lets them follow the sound
// after the table has lost it.
class ScriptSounds : public playtest::AudibleScriptPlayTest {
protected:
    void SetUp() override {
        // Nothing of the song's own plays, so the music is the scripts'.
        beforeSetUp = [](PlayState& screen) { playtest::ScriptTestHost::holdCountdown(screen); };
        ScriptPlay::SetUp();
    }
    // Empty when no sound is registered under the tag. The tag is looked up as given, so dots must
    // already be left out.
    rt::Ref<PxSound> kept(const std::string& tag) const {
        return rt::Ref<PxSound>(s->modchartSounds->get(rt::Dynamic(tag)).as<PxSound>());
    }
    double number(const std::string& code) { return eval(code).asFloat(); }
};

// The sound lengths: cancelMenu 0.37 s, carPass0 1.6 s, Senpai_Dies 5.2 s.

TEST_F(ScriptSounds, ATagLosesItsDotsAndTheHookFindsItGoneSoASoundStartedThereIsNew) {
    // The dot is dropped when the sound is registered, "my.snd" becoming "mysnd". stopSound looks
    // for the tag as written, finds nothing, and the sound plays on.
    exec("playSound('cancelMenu', 1, 'my.snd')");
    rt::Ref<PxSound> sound = kept("mysnd");
    ASSERT_TRUE(sound);
    EXPECT_TRUE(sound->get_playing());
    EXPECT_FALSE(s->modchartSounds->exists(rt::Dynamic("my.snd")));
    exec("stopSound('my.snd')");
    EXPECT_TRUE(sound->get_playing());

    // The hook restarts the sound once under the same tag; again prevents an endless chain. If the
    // tag were cleared after the hook, the new sound would be lost with it.
    exec(R"(
        function onSoundFinished(tag)
            note('sound ' .. tag)
            if not again then again = true; playSound('cancelMenu', 1, tag) end
        end
    )");
    // 500 ms pass the first sound's end at 370 ms but not that of its successor, which ends in the
    // next 500 ms. The single entry logged then is the successor's.
    frames(10, 50);
    EXPECT_EQ(logged(), "sound mysnd");
    ASSERT_TRUE(kept("mysnd"));
    EXPECT_TRUE(kept("mysnd")->get_playing());
    frames(10, 50);
    EXPECT_EQ(logged(), "sound mysnd");
    EXPECT_FALSE(kept("mysnd"));
}

TEST_F(ScriptSounds, ASecondSoundUnderATagStopsTheFirstWithoutItsHook) {
    exec("playSound('carPass0', 1, 'x')");
    rt::Ref<PxSound> first = kept("x");
    frames(2, 50);
    exec("playSound('cancelMenu', 0.5, 'x')");
    rt::Ref<PxSound> second = kept("x");
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->get_playing());
    EXPECT_DOUBLE_EQ(second->get_volume(), 0.5);
    // Tells the two apart by length: cancelMenu has 370 ms, carPass0 1600 ms.
    EXPECT_LT(second->get_length(), 1000);
    // The same sound object may be used again for the second sound, and then it is rightly
    // playing.
    if (first != second) { EXPECT_FALSE(first->get_playing()); }
    // Two seconds outlast both sounds, so a first one still running would have logged a second
    // entry.
    frames(40, 50);
    EXPECT_EQ(logged(), "sound x");
}

TEST_F(ScriptSounds, OneCharacterTagsWorkInEveryRow) {
    // The sound is 5.2 s long and the test steps 800 ms in all, so it cannot end by itself. The
    // empty log at the end shows that stopSound drops the tag without the hook.
    exec("playSound('Senpai_Dies', 1, 'a')");
    rt::Ref<PxSound> sound = kept("a");
    ASSERT_TRUE(sound);
    frames(4, 50);
    exec("pauseSound('a')");
    EXPECT_FALSE(sound->get_playing());
    exec("resumeSound('a'); setSoundVolume('a', 0.3)");
    EXPECT_TRUE(sound->get_playing());
    EXPECT_DOUBLE_EQ(number("getSoundVolume('a')"), 0.3);
    frames(2, 50);
    EXPECT_GT(number("getSoundTime('a')"), 0);
    exec("stopSound('a')");
    EXPECT_FALSE(sound->get_playing());
    EXPECT_FALSE(kept("a"));
    frames(10, 50);
    EXPECT_EQ(logged(), "");
}

TEST_F(ScriptSounds, TheMusicAnswersForNoTagInTheVolumeRowsButNotInTheTimeRows) {
    // Without any music the volume for an empty tag is 0, the same as for an unknown tag.
    EXPECT_EQ(number("getSoundVolume('')"), 0);
    exec("playMusic('tea-time', 0.4, true)");
    rt::Ref<PxSound> music = PxG::sound->music;
    ASSERT_TRUE(music && music->get_playing());
    EXPECT_TRUE(music->looped);
    EXPECT_DOUBLE_EQ(number("getSoundVolume('')"), 0.4);
    EXPECT_DOUBLE_EQ(number("getSoundVolume()"), 0.4);
    EXPECT_EQ(number("getSoundVolume('nope')"), 0);
    exec("setSoundVolume(nil, 0.7)");
    EXPECT_DOUBLE_EQ(music->get_volume(), 0.7);
    frames(5, 50);
    ASSERT_GT(music->get_time(), 0);
    // The music has moved on by now, so 0 means that the time rows do not fall back to it. Setting
    // the time to 0 below must not rewind it either.
    EXPECT_EQ(number("getSoundTime('')"), 0);
    EXPECT_EQ(number("getSoundTime()"), 0);
    exec("setSoundTime('', 0); setSoundTime('nope', 0)");
    EXPECT_GT(music->get_time(), 0);
}

TEST_F(ScriptSounds, APausedSoundMovedInTimeStaysPausedAndAPlayingOnePlaysOn) {
    exec("playSound('Senpai_Dies', 1, 'long')");
    rt::Ref<PxSound> sound = kept("long");
    frames(4, 50);
    exec("pauseSound('long'); setSoundTime('long', 2000)");
    EXPECT_FALSE(sound->get_playing());
    frames(4, 50);
    EXPECT_FALSE(sound->get_playing());
    // Exactly 2000 after four more frames: the position was taken while paused and did not
    // advance.
    EXPECT_DOUBLE_EQ(number("getSoundTime('long')"), 2000);
    exec("resumeSound('long')");
    frames(4, 50);
    EXPECT_GT(number("getSoundTime('long')"), 2000);

    exec("setSoundTime('long', 500)");
    EXPECT_TRUE(sound->get_playing());
    frames(2, 50);
    // Two frames of 50 ms from 500 give 600, with 60 ms of tolerance.
    EXPECT_NEAR(number("getSoundTime('long')"), 600, 60);
}

TEST_F(ScriptSounds, ACancelledFadeLeavesTheSoundPlayingUntagged) {
    exec("playSound('carPass0', 1, 'f'); soundFadeOut('f', 2, 0)");
    rt::Ref<PxSound> faded = kept("f");
    frames(4, 50);
    // 200 ms into a fade of two seconds the volume is near 0.9; it must stay at this value once
    // the fade is cancelled.
    const double volume = faded->get_volume();
    EXPECT_LT(volume, 1);
    exec("soundFadeCancel('f')");
    EXPECT_FALSE(kept("f"));
    exec("stopSound('f')");
    EXPECT_TRUE(faded->get_playing());
    frames(2, 50);
    EXPECT_DOUBLE_EQ(faded->get_volume(), volume);

    // Without a running fade the tag stays.
    exec("playSound('cancelMenu', 1, 'g'); soundFadeCancel('g')");
    EXPECT_TRUE(kept("g"));

    // A new sound takes the tag; the untagged one still ends with its hook
    // under the old tag and leaves the new one registered.
    exec("playSound('Senpai_Dies', 1, 'f')");
    rt::Ref<PxSound> taker = kept("f");
    frames(40, 50);
    // The order follows from the lengths: g ends after 370 ms, while the untagged carPass0 has
    // already played 300 of its 1600 ms and ends about 1300 ms in. The new f, 5.2 s long, outlasts
    // the two seconds.
    EXPECT_EQ(logged(), "sound g,sound f");
    EXPECT_EQ(kept("f"), taker);
    EXPECT_TRUE(taker->get_playing());
}

TEST_F(ScriptSounds, TheDeprecatedMusicFadesFadeTheMusicAndSayTheyAreDeprecated) {
    exec("playMusic('tea-time')");
    rt::Ref<PxSound> music = PxG::sound->music;
    ASSERT_TRUE(music);
    EXPECT_FALSE(music->looped);
    exec("musicFadeIn(1)");
    EXPECT_FALSE(showing("musicFadeIn is deprecated! Use soundFadeIn instead."));
    frames(10, 50);
    // Half of the one-second fade gives 0.5. The next 600 ms pass its end, so the volume is then
    // exactly 1.
    EXPECT_NEAR(music->get_volume(), 0.5, 0.06);
    frames(12, 50);
    EXPECT_DOUBLE_EQ(music->get_volume(), 1);

    host->set("luaDebugMode", rt::Dynamic(true));
    exec("musicFadeOut(0.5, 0.2)");
    EXPECT_TRUE(showing("musicFadeOut is deprecated! Use soundFadeOut instead."));
    frames(12, 50);
    EXPECT_DOUBLE_EQ(music->get_volume(), 0.2);
    exec("musicFadeIn(1)");
    EXPECT_TRUE(showing("musicFadeIn is deprecated! Use soundFadeIn instead."));

    // The script fade rows reach the music the same way.
    exec("soundFadeOut('', 0.5)");
    frames(12, 50);
    EXPECT_DOUBLE_EQ(music->get_volume(), 0);
    exec("soundFadeIn(nil, 0.5, 0.5, 0.8)");
    frames(3, 50);
    exec("soundFadeCancel('')");
    // 150 ms of 500 between 0.5 and 0.8 give about 0.59, so the fade is caught midway and has to
    // stay there.
    const double stopped = music->get_volume();
    EXPECT_GT(stopped, 0.5);
    EXPECT_LT(stopped, 0.8);
    frames(6, 50);
    EXPECT_DOUBLE_EQ(music->get_volume(), stopped);

    host->set("luaDeprecatedWarnings", rt::Dynamic(false));
    exec("musicFadeOut(1)");
    // The two messages are those from debug mode above; with the warnings switched off the last
    // call adds none.
    EXPECT_EQ(shown().size(), 2u);
}

TEST_F(ScriptSounds, KeysThatLeaveTheGameFoldersPlayNothing) {
    exec("playSound('cancelMenu', 1, 'inside')");
    // The key leads from the sounds to a music file that does exist, so a length of 0 comes from
    // the refusal and not from a missing file. The tag is registered all the same, with an empty
    // sound.
    exec("playSound('../music/tea-time', 1, 'outside')");
    ASSERT_TRUE(kept("inside") && kept("outside"));
    EXPECT_GT(kept("inside")->get_length(), 0);
    EXPECT_EQ(kept("outside")->get_length(), 0);
    exec("playMusic('../sounds/cancelMenu')");
    ASSERT_TRUE(PxG::sound->music);
    EXPECT_EQ(PxG::sound->music->get_length(), 0);
    EXPECT_TRUE(playtest::PlayWorld::traced("refused"));
}

} // namespace
