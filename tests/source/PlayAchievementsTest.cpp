// Achievements earned in play: which tag of a list unlocks under which
// conditions, one per pass, and the toast whose end lets a waiting song end
// go on.
#include "PlayFixture.h"
#include "ScriptTestHost.h"

#include "pixie/PxCamera.h"
#include "pixie/text/PxText.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxSharedObject.h"
#include "source/AchievementObject.h"
#include "source/Achievements.h"
#include "source/Boyfriend.h"
#include "source/TambloLua.h"
#include "source/WeekData.h"
#include "tests/pixie/util/UserDataFolder.h"

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace playachievementstest {

namespace {

using playtest::PlayTest;
using Tags = std::vector<std::string>;

// The order matters: a pass unlocks the first tag in the list whose condition holds, so "ur_good"
// comes before "hype" when both are earned.
const Tags kSongEndTags = {"week1_nomiss", "week2_nomiss", "week3_nomiss", "week4_nomiss", "week5_nomiss",
                           "week6_nomiss", "week7_nomiss", "ur_bad",       "ur_good",      "hype",
                           "two_keys",     "toastie",      "debugger"};
const Tags kWeekTags = {"week1_nomiss", "week2_nomiss", "week3_nomiss", "week4_nomiss",
                        "week5_nomiss", "week6_nomiss", "week7_nomiss"};

// checkForAchievement takes the script-side array type, so the tags are wrapped one by one.
rt::Ref<rt::Array> list(const Tags& tags) {
    auto out = rt::make<rt::Array>();
    for (const std::string& tag : tags) out->push(rt::Dynamic(tag));
    return out;
}

// One flag for each key, true if it was pressed during the song; the "two_keys" cases depend on
// how many are true.
rt::Ref<rt::Array> keys(std::initializer_list<bool> down) {
    auto out = rt::make<rt::Array>();
    for (bool d : down) out->push(rt::Dynamic(d));
    return out;
}

// The last song of "week3" on "HARD", no misses, no help.
void lastSongOfWeek3() {
    // storyWeek counts from 0, so 2 picks "week3" out of this list. The tag is made from the
    // week's name: with storyWeek at 3 the same setup earns "week4_nomiss". A playlist with one
    // song left means that this song is the last.
    WeekData::weeksList = {"week1", "week2", "week3", "week4"};
    PlayState::storyWeek = 2;
    PlayState::isStoryMode = true;
    PlayState::storyDifficulty = 2;
    PlayState::storyPlaylist = rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{rt::Dynamic("Finale")});
}

// Turns on an entry of the settings map only. It leaves practiceMode and cpuControlled of the
// running song alone, and the conditions differ in which of the two they look at.
void modifier(const char* name) { ClientPrefs::gameplaySettings->set(rt::Dynamic(name), rt::Dynamic(true)); }

// Runs one song whose fields the tests overwrite directly. Much of what the conditions read is
// static, so it is reset both before use and at the end.
class PlayAchievements : public PlayTest {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        // Saved before anything else because lastSongOfWeek3 replaces the list and it is shared
        // with other tests.
        savedWeeks_ = WeekData::weeksList;
        PlayState::SONG = playtest::PlayWorld::chart("Achieve");
        s = world.play();
        // Needs s, so it can only run once the song is playing.
        nothingEarned();
    }
    void TearDown() override {
        // Lets go of the song before the base class takes its world down.
        s = nullptr;
        Achievements::achievementsMap = rt::make<rt::Map>();
        Achievements::henchmenDeath = 0;
        PlayState::chartingMode = false;
        PlayState::campaignMisses = 0;
        PlayState::changedDifficulty = false;
        PlayState::storyPlaylist = nullptr;
        PlayState::storyWeek = 0;
        WeekData::weeksList = savedWeeks_;
        PlayTest::TearDown();
    }

    // A play-through that earns nothing: every condition fails.
    void nothingEarned() {
        // A fresh map forgets earlier unlocks. Without it a tag earned in one case would be
        // skipped as already unlocked in the next.
        Achievements::achievementsMap = rt::make<rt::Map>();
        Achievements::henchmenDeath = 0;
        ClientPrefs::gameplaySettings = rt::make<rt::Map>();
        ClientPrefs::lowQuality = false;
        ClientPrefs::globalAntialiasing = true;
        ClientPrefs::imagesPersist = false;
        PlayState::chartingMode = false;
        // This alone rules out the week tags, which is why weeksList and storyWeek can stay as an
        // earlier case left them.
        PlayState::isStoryMode = false;
        PlayState::campaignMisses = 0;
        PlayState::changedDifficulty = false;
        PlayState::storyPlaylist = rt::make<rt::Array>();
        PlayState::storyDifficulty = 1;
        PlayState::SONG->song = "Achieve";
        s->cpuControlled = false;
        s->practiceMode = false;
        // Halfway between the bad and the full rating, so neither tag is earned.
        s->ratingPercent = 0.5;
        s->songMisses = 0;
        // True is the neutral value here: "hype" is for a boyfriend who never went idle.
        s->boyfriendIdled = true;
        s->keysPressed = keys({true, true, true, true});
        s->boyfriend->holdTimer = 0;
    }

    rt::Ref<PlayState> s;

private:
    std::vector<std::string> savedWeeks_;
};

TEST_F(PlayAchievements, EachTagUnlocksOnlyUnderItsConditions) {
    struct Case {
        const char* what;
        std::function<void(PlayState&)> given;
        Tags tags;
        std::optional<std::string> unlocked;
    };
    // Meets as many conditions at once as can hold together, so a case that still unlocks nothing
    // shows that its one extra setting blocks them all. "ur_bad" is not among them, since the
    // rating is 1, nor is "debugger", since the song keeps its name.
    auto everything = [](PlayState& p) {
        lastSongOfWeek3();
        p.ratingPercent = 1;
        p.boyfriendIdled = false;
        p.keysPressed = keys({false, false, false, false});
        p.boyfriend->holdTimer = 12;
        ClientPrefs::lowQuality = true;
        ClientPrefs::globalAntialiasing = false;
        Achievements::henchmenDeath = 100;
    };
    // The thirteen song-end tags and the two others. It serves as input for some cases and, after
    // every case, as the list of tags to look up.
    Tags everyTag = kSongEndTags;
    everyTag.push_back("oversinging");
    everyTag.push_back("roadkill_enthusiast");

    // Each case starts from the neutral state and changes only what it names. The near misses sit
    // right beside the limits: 9.99 against 10 s held, 99 against 100 henchmen, 0.999 against a
    // rating of 1. Practice does not act alike on all tags: the modifier blocks "ur_good" but not
    // "ur_bad", which is blocked by the song's own practiceMode, and neither stops "toastie".
    const Case cases[] = {
        {"nothing earned", [](auto&) {}, everyTag, std::nullopt},
        {"bot play", [&](auto& p) { everything(p), p.cpuControlled = true; }, everyTag, std::nullopt},
        {"charting mode", [&](auto& p) { everything(p), PlayState::chartingMode = true; }, everyTag,
         std::nullopt},
        {"week's last hard song", [](auto&) { lastSongOfWeek3(); }, kSongEndTags, "week3_nomiss"},
        {"week tag of another week", [](auto&) { lastSongOfWeek3(); }, {"week1_nomiss", "week4_nomiss"},
         std::nullopt},
        {"week file week4", [](auto&) { lastSongOfWeek3(), PlayState::storyWeek = 3; }, kWeekTags,
         "week4_nomiss"},
        {"week in free play", [](auto&) { lastSongOfWeek3(), PlayState::isStoryMode = false; },
         kWeekTags, std::nullopt},
        {"week with a miss now", [](auto& p) { lastSongOfWeek3(), p.songMisses = 1; }, kWeekTags,
         std::nullopt},
        {"week with a miss before", [](auto&) { lastSongOfWeek3(), PlayState::campaignMisses = 1; },
         kWeekTags, std::nullopt},
        {"week on NORMAL", [](auto&) { lastSongOfWeek3(), PlayState::storyDifficulty = 1; }, kWeekTags,
         std::nullopt},
        {"week's middle song",
         [](auto&) { lastSongOfWeek3(), PlayState::storyPlaylist->push(rt::Dynamic("Encore")); },
         kWeekTags, std::nullopt},
        {"week after a difficulty change",
         [](auto&) { lastSongOfWeek3(), PlayState::changedDifficulty = true; }, kWeekTags, std::nullopt},
        {"week with practice", [](auto&) { lastSongOfWeek3(), modifier("practice"); }, kWeekTags,
         std::nullopt},
        {"week with the bot play modifier", [](auto&) { lastSongOfWeek3(), modifier("botplay"); },
         kWeekTags, std::nullopt},
        {"bad rating", [](auto& p) { p.ratingPercent = 0.19; }, kSongEndTags, "ur_bad"},
        {"bad rating in practice mode", [](auto& p) { p.ratingPercent = 0.1, p.practiceMode = true; },
         {"ur_bad"}, std::nullopt},
        {"bad rating with only the modifier", [](auto& p) { p.ratingPercent = 0.1, modifier("practice"); },
         {"ur_bad"}, "ur_bad"},
        {"full rating", [](auto& p) { p.ratingPercent = 1; }, kSongEndTags, "ur_good"},
        {"nearly full rating", [](auto& p) { p.ratingPercent = 0.999; }, {"ur_good"}, std::nullopt},
        {"full rating with practice", [](auto& p) { p.ratingPercent = 1, modifier("practice"); },
         {"ur_good"}, std::nullopt},
        {"never idle", [](auto& p) { p.boyfriendIdled = false; }, kSongEndTags, "hype"},
        {"no key pressed", [](auto& p) { p.keysPressed = keys({false, false, false, false}); },
         kSongEndTags, "two_keys"},
        {"two keys pressed", [](auto& p) { p.keysPressed = keys({true, false, false, true}); },
         {"two_keys"}, "two_keys"},
        {"three keys pressed", [](auto& p) { p.keysPressed = keys({true, true, false, true}); },
         {"two_keys"}, std::nullopt},
        {"toaster settings with practice",
         [](auto& p) {
             // Low quality on and antialiasing off earn the tag. Both forms of practice are added
             // to show that they do not matter here.
             ClientPrefs::lowQuality = true, ClientPrefs::globalAntialiasing = false;
             p.practiceMode = true, modifier("practice");
         },
         kSongEndTags, "toastie"},
        {"toaster settings but persistent images",
         [](auto&) {
             // The same two settings again, but images that persist are enough to lose the tag.
             ClientPrefs::lowQuality = true, ClientPrefs::globalAntialiasing = false;
             ClientPrefs::imagesPersist = true;
         },
         {"toastie"}, std::nullopt},
        {"the test song", [](auto&) { PlayState::SONG->song = "Test"; }, kSongEndTags, "debugger"},
        {"the test song with practice", [](auto&) { PlayState::SONG->song = "Test", modifier("botplay"); },
         {"debugger"}, std::nullopt},
        {"another song", [](auto&) { PlayState::SONG->song = "Test Drive"; }, {"debugger"}, std::nullopt},
        {"held 10 s", [](auto& p) { p.boyfriend->holdTimer = 10; }, {"oversinging"}, "oversinging"},
        {"held under 10 s", [](auto& p) { p.boyfriend->holdTimer = 9.99; }, {"oversinging"}, std::nullopt},
        {"held 10 s with practice", [](auto& p) { p.boyfriend->holdTimer = 10, modifier("practice"); },
         {"oversinging"}, std::nullopt},
        {"100 henchmen with practice", [](auto& p) { Achievements::henchmenDeath = 100, modifier("practice"); },
         {"roadkill_enthusiast"}, "roadkill_enthusiast"},
        {"99 henchmen", [](auto&) { Achievements::henchmenDeath = 99; }, {"roadkill_enthusiast"},
         std::nullopt},
        {"a tag no condition names", [&](auto& p) { everything(p); }, {"vesperline_play"},
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to come before given, which would otherwise be overwritten.
        nothingEarned();
        c.given(*s);
        EXPECT_EQ(s->checkForAchievement(list(c.tags)), c.unlocked);
        // The returned tag must be the only one unlocked. An empty result equals no tag, so in
        // those cases every lookup has to be false.
        for (const std::string& tag : everyTag)
            EXPECT_EQ(Achievements::isAchievementUnlocked(tag), c.unlocked == tag) << tag;
    }
}

TEST_F(PlayAchievements, OfTwoEarnedTagsTheFirstUnlocksNowAndTheSecondOnTheNextPass) {
    // Two conditions at once: a full rating for "ur_good" and never idling for "hype".
    s->ratingPercent = 1;
    s->boyfriendIdled = false;
    EXPECT_EQ(s->checkForAchievement(list(kSongEndTags)), "ur_good");
    EXPECT_EQ(s->checkForAchievement(list(kSongEndTags)), "hype");
    // Both conditions still hold, but tags already unlocked are passed over, so nothing is left to
    // give.
    EXPECT_EQ(s->checkForAchievement(list(kSongEndTags)), std::nullopt);
    EXPECT_EQ(Achievements::achievementsMap->size(), 2u);
}

TEST_F(PlayAchievements, OnlyATagStoredAsTrueCountsAsUnlocked) {
    s->ratingPercent = 1;
    // The key is present with the value false, which counts the same as a key that was never set
    // and so can still be earned.
    Achievements::achievementsMap->set(rt::Dynamic("ur_good"), rt::Dynamic(false));
    EXPECT_FALSE(Achievements::isAchievementUnlocked("ur_good"));
    EXPECT_FALSE(Achievements::isAchievementUnlocked("never_set"));
    EXPECT_EQ(s->checkForAchievement(list({"ur_good"})), "ur_good");
    EXPECT_TRUE(Achievements::isAchievementUnlocked("ur_good"));
    // A script that drops the map does not make unlocking fail.
    Achievements::achievementsMap = nullptr;
    // A null map reads as nothing unlocked; the unlock that follows has to create a map before it
    // can store the tag.
    EXPECT_FALSE(Achievements::isAchievementUnlocked("ur_good"));
    Achievements::unlockAchievement("hype");
    EXPECT_TRUE(Achievements::isAchievementUnlocked("hype"));
}

// --- the toast ---------------------------------------------------------------------------------------

class PlayToast : public PlayAchievements {
protected:
    // A host that keeps the screen up when the song ends, so an end shows
    // as its hook.
    void SetUp() override {
        PlayAchievements::SetUp();
        // Attached after the base setup, because it needs the song that the setup starts.
        host = playtest::ScriptTestHost::attach(*s);
        host->answers["onEndSong"] = rt::Dynamic(TambloLua::Function_Stop);
    }
    void TearDown() override {
        // The host goes before the song it is attached to.
        host = nullptr;
        PlayAchievements::TearDown();
    }
    // Runs whole 17 ms frames and so rounds up: 3.3 s take 195 frames, or 3.315 s, and 0.4 s take
    // 24 frames, or 0.408 s. One after the other they reach 3.723 s, which puts the toast's end at
    // 3.5 s between the two calls.
    void runFor(double seconds) {
        for (double t = 0; t < seconds; t += 0.017) world.frame(17);
    }
    size_t songEnds() const { return size_t(host->count("onEndSong")); }

    rt::Ref<playtest::ScriptTestHost> host;
};

TEST_F(PlayToast, TheToastShowsOnTheTopCameraSavesTheUnlockAndEndsAfterThreeAndAHalfSeconds) {
    // The save slot lives in a temporary folder for this test. The cache is emptied first so that
    // bind does not hand back a slot opened earlier.
    UserDataFolder folder("tamblo_toast_");
    PxSharedObject::resetCache();
    ASSERT_TRUE(PxG::save->bind("toast"));
    // The tag is unlocked by hand because startAchievement is called directly here, without
    // checkForAchievement before it.
    Achievements::unlockAchievement("hype");

    s->startAchievement("hype");
    ASSERT_TRUE(s->achievementObj);
    // The title is the second member of the toast; a change in the order in which its parts are
    // added would break this cast.
    auto* title = dynamic_cast<PxText*>(s->achievementObj->member(1));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->text, "Hyperactive");
    EXPECT_GE(s->members->indexOf(s->achievementObj.get()), 0);
    rt::Ref<PxCameraList> cameras = s->achievementObj->get_cameras();
    // The toast has a camera list of its own with camOther as the single entry.
    ASSERT_TRUE(cameras);
    ASSERT_EQ(cameras->length(), 1);
    EXPECT_EQ(cameras->at(0), s->camOther.get());
    EXPECT_TRUE(playtest::PlayWorld::traced("Giving achievement hype"));
    // The unlock reached the save slot as the toast opened.
    PxSharedObject::resetCache();
    // With the cache emptied, a second save object bound to the same name has to read what was
    // written, not share the data in memory.
    auto reread = rt::make<PxSave>();
    ASSERT_TRUE(reread->bind("toast"));
    rt::Dynamic saved = reread->data->get("achievementsMap");
    ASSERT_TRUE(saved.asMap());
    EXPECT_TRUE(saved.asMap()->get(rt::Dynamic("hype")).asBool());

    // Not a song end: the toast just goes.
    runFor(3.3);
    EXPECT_TRUE(s->achievementObj);
    runFor(0.4);
    EXPECT_FALSE(s->achievementObj);
    // endingSong was not set, so the end of the toast has no song end to resume.
    EXPECT_EQ(songEnds(), 0u);
    // Closes the slot while the temporary folder still exists; the folder goes at the end of the
    // scope.
    PxG::save->destroy();
}

TEST_F(PlayToast, ASongEndWaitingForTheToastGoesOnWhenItFinishes) {
    // During a cutscene the finished toast disappears just the same, but the song end is not
    // resumed.
    struct Case {
        bool inCutscene;
        size_t ends;
    } cases[] = {{false, 1}, {true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inCutscene);
        // Both rounds use the same host, so the call from the first would be counted again in the
        // second.
        host->calls.clear();
        s->endingSong = true;
        s->inCutscene = c.inCutscene;
        s->startAchievement("ur_good");
        runFor(3.3);
        // The song end has to wait for as long as the toast is up.
        EXPECT_EQ(songEnds(), 0u);
        runFor(0.4);
        EXPECT_FALSE(s->achievementObj);
        EXPECT_EQ(songEnds(), c.ends);
    }
}

TEST_F(PlayToast, AToastClosedEarlyNeverFinishes) {
    s->endingSong = true;
    s->startAchievement("ur_good");
    // Keeps the toast alive after destroy, so the pointer can be compared below.
    rt::Ref<AchievementObject> toast = s->achievementObj;
    runFor(1);
    // Destroyed after about 1 s, well before its 3.5 s are up. The 3 s that follow carry the clock
    // past that point and show that the finish no longer comes.
    toast->destroy();
    runFor(3);
    // It is the finish that clears achievementObj and resumes the song end, so without it the
    // field keeps the old toast and the hook is not called.
    EXPECT_EQ(s->achievementObj, toast);
    EXPECT_EQ(songEnds(), 0u);
}

} // namespace

} // namespace playachievementstest
