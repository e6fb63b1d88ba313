// The story menu in a running game: week files of the test's own in a
// temporary game folder (so only they are listed), the generated pictures,
// menu characters, charts and tracks, keys on the stage, sounds on the
// loopback device and a fresh per-user folder for the saved scores.
#include "MenuKeysFixture.h"
#include "WeekFolder.h"

#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/text/PxText.h"
#include "platform/assets/PngEncoder.h"
#include "source/CoolUtil.h"
#include "source/GameplayChangersSubstate.h"
#include "source/Highscore.h"
#include "source/MainMenuState.h"
#include "source/MenuCharacter.h"
#include "source/MenuItem.h"
#include "source/PlayState.h"
#include "source/ResetScoreSubState.h"
#include "source/Song.h"
#include "source/StoryMenuState.h"
#include "source/WeekData.h"

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace {

using K = PxKey;

// keys runs the game and feeds it key presses; weeks is the temporary folder the week files go to.
// A test writes its weeks with week() first and then calls open(), since a menu lists the weeks it
// finds while opening. Afterwards it moves time on frame by frame through keys.
class StoryMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        keys.setUp("tamblo_story_menu_");
        // The skip returns from SetUp at once and the test body does not run, but TearDown still
        // does. It then finds weeks empty, and resetting an empty optional has no effect.
        if (!keys.audio) GTEST_SKIP() << "no loopback audio device";
        // The optional puts off making the folder until here, behind the audio check.
        weeks.emplace("tamblo_story_menu");
        // This comes before the load, so the scores are loaded into empty maps and not on top of
        // those of an earlier test.
        reset();
        Highscore::load();
    }
    void TearDown() override {
        // The game goes down before the folder it reads from. The statics outlive both and are
        // cleared last.
        keys.tearDown();
        weeks.reset();
        reset();
    }
    // These values are static and would carry over to the next test in the same process: a curWeek
    // left at 1 would open the next menu on its second row.
    static void reset() {
        StoryMenuState::curWeek = 0;
        StoryMenuState::lastDifficultyName.clear();
        StoryMenuState::weekCompleted = rt::make<rt::Map>();
        WeekData::weeksList.clear();
        WeekData::weeksLoaded->clear();
        PlayState::storyWeek = 0;
        PlayState::storyPlaylist = nullptr;
        PlayState::SONG = nullptr;
        for (auto* map : {&Highscore::songScores, &Highscore::songRating, &Highscore::weekScores})
            *map = rt::make<rt::Map>(rt::Map::KeyKind::String);
    }

    // A week with a title picture of its own (300 × 80, in the mods).
    void week(const std::string& name, const std::string& extra = "", const std::string& songs = "") {
        // All four channels are full, so the picture is opaque white whatever the channel order.
        const std::vector<uint32_t> pixels(300 * 80, 0xFFFFFFFF);
        const std::vector<uint8_t> png = platform::png::encode(300, 80, pixels.data());
        contenttest::WeekFolder::writeText("mods/images/storymenu/" + name + ".png",
                                           std::string(png.begin(), png.end()));
        // extra is pasted into the JSON straight after the story name, so it must bring its own
        // leading comma. Without songs the week gets the single song Tutorial.
        weeks->week(name, songs.empty() ? contenttest::WeekFolder::row("Tutorial") : songs,
                    R"(, "storyName": "Story of )" + name + "\"" + extra);
    }
    rt::Ref<StoryMenuState> open() { return keys.open(rt::make<StoryMenuState>()); }
    template <class S>
    S* screen() const {
        // The cast gives null when another kind of state is showing, so the tests also use this as
        // a plain question about which screen is up.
        return dynamic_cast<S*>(keys.world.game->_state.get());
    }
    static std::vector<std::string> listed(const StoryMenuState& menu) {
        std::vector<std::string> out;
        for (int32_t i = 0; i < menu.loadedWeeks->length(); ++i) out.push_back(menu.week(i)->fileName);
        return out;
    }
    static std::string animName(const PxSprite& s) {
        // No clip is current before an animation has been played; that reads as an empty name
        // here, so a comparison fails instead of crashing.
        PxAnimation* clip = s.animation->get_curAnim();
        return clip ? clip->name : std::string();
    }

    menutest::MenuKeys keys;
    std::optional<contenttest::WeekFolder> weeks;
};

// Passed to week() as extra, with the leading comma it needs. Such a week stays locked until alpha
// is entered in weekCompleted.
constexpr const char* kLockedBehindAlpha = R"(, "startUnlocked": false, "weekBefore": "alpha")";

// --- the list -------------------------------------------------------------------------------

TEST_F(StoryMenuTest, LockedHiddenAndStoryLessWeeks) {
    // Of these six weeks four get a row: hidden is locked and asks not to be shown while it is,
    // and nostory opts out of the story menu.
    week("alpha", R"(, "weekCharacters": ["dad", "gf"])");
    week("hidden", std::string(kLockedBehindAlpha) + R"(, "hiddenUntilUnlocked": true)");
    week("gamma", kLockedBehindAlpha);
    week("nostory", R"(, "hideStoryMode": true)");
    week("delta");
    week("epsilon");

    rt::Ref<StoryMenuState> menu = open();
    EXPECT_EQ(listed(*menu), (std::vector<std::string>{"alpha", "gamma", "delta", "epsilon"}));
    // hidden keeps its place in weeksList without having a row, while nostory is in neither list.
    // So gamma is row 1 of the menu but entry 2 of weeksList, and the checks below depend on that
    // difference.
    EXPECT_EQ(WeekData::weeksList, (std::vector<std::string>{"alpha", "hidden", "gamma", "delta", "epsilon"}));
    EXPECT_EQ(menu->txtWeekTitle->text, "STORY OF ALPHA");
    EXPECT_EQ(menu->scoreText->text, "WEEK SCORE:0") << "the number follows the colon directly";
    EXPECT_EQ(menu->grpWeekCharacters->member(0)->character, std::optional<std::string>("dad"));
    EXPECT_EQ(menu->grpWeekCharacters->member(2)->character, std::optional<std::string>("bf"))
        << "a week with two characters shows the default third";

    // One lock, for gamma's row, 10 px right of its title.
    ASSERT_EQ(menu->grpLocks->length, 1);
    PxSprite* lock = menu->grpLocks->member(0);
    MenuItem* gammaRow = menu->grpWeekText->member(1);
    // The ID is the menu row, 1 for gamma, and not its index 2 in weeksList.
    EXPECT_EQ(lock->ID, 1);
    EXPECT_EQ(lock->x, gammaRow->x + gammaRow->get_width() + 10);

    // Past the hidden week, gameplay and the reset name the week by its
    // place in the week list.
    keys.tap(K::DOWN);
    keys.step();
    EXPECT_EQ(StoryMenuState::curWeek, 1);
    EXPECT_EQ(PlayState::storyWeek, 2);
    EXPECT_EQ(gammaRow->alpha, 0.6) << "a locked week stays dim while selected";
    EXPECT_FALSE(menu->difficultySelectors->visible);
    // The rows slide to their places over several frames, and the lock has to end up at exactly
    // the height of its row.
    keys.frames(40);
    EXPECT_EQ(lock->y, gammaRow->y);
    EXPECT_TRUE(lock->visible) << "its row is in the lower half";
    keys.tap(K::R);
    auto* resetScreen = dynamic_cast<ResetScoreSubState*>(menu->subState.get());
    ASSERT_TRUE(resetScreen);
    EXPECT_EQ(resetScreen->week, 2);
    keys.tap(K::ESCAPE);
    // The reset screen takes some frames to close. The ASSERT ends the test if it is still open,
    // since the ENTER below is meant for the menu.
    keys.frames(30);
    ASSERT_FALSE(menu->subState);

    // ACCEPT on the locked week only sounds the refusal.
    keys.tap(K::ENTER);
    EXPECT_EQ(menutest::MenuKeys::playing("cancelMenu"), 1);
    EXPECT_EQ(menutest::MenuKeys::playing("confirmMenu"), 0);
    EXPECT_FALSE(menu->selectedWeek);

    // Selecting the weeks below moves gamma's row up to the middle and past
    // it: its lock follows and shows only while the row is in the lower half.
    keys.tap(K::DOWN);
    keys.tap(K::DOWN);
    EXPECT_EQ(PlayState::storyWeek, 4);
    // Both counts must end above zero. Otherwise the visibility check in the loop could pass with
    // a lock that stayed in one state all the time.
    int shown = 0, hidden = 0;
    for (int i = 0; i < 60; ++i) {
        keys.step();
        EXPECT_EQ(lock->y, gammaRow->y);
        // The limit itself belongs to the upper half: a lock at exactly 360 is hidden.
        EXPECT_EQ(lock->visible, lock->y > 360) << lock->y;
        (lock->visible ? shown : hidden) += 1;
    }
    EXPECT_GT(shown, 0);
    EXPECT_GT(hidden, 0);
    // The row approaches its place by degrees, so it is compared within a tolerance.
    EXPECT_NEAR(gammaRow->y, 240, 0.01);

    // Once alpha is completed, the hidden week is listed in its place.
    StoryMenuState::weekCompleted->set(rt::Dynamic("alpha"), rt::Dynamic(true));
    menu = open();
    EXPECT_EQ(listed(*menu), (std::vector<std::string>{"alpha", "hidden", "gamma", "delta", "epsilon"}));
    // gamma waits for alpha too, so its lock goes together with the hiding of the other week.
    EXPECT_EQ(menu->grpLocks->length, 0);
}

// No week() call is made, so the list is empty and curWeek points at no entry. Every key that
// would act on a selected week has to cope with that.
TEST_F(StoryMenuTest, NoWeekListedLeavesOnlyBack) {
    rt::Ref<StoryMenuState> menu = open();
    EXPECT_EQ(menu->loadedWeeks->length(), 0);
    for (int k : {K::DOWN, K::UP, K::RIGHT, K::ENTER, K::R, K::CONTROL}) {
        keys.tap(k);
        keys.step();
    }
    // The comparison is with the very same object, so a menu that had been opened anew would fail
    // as well.
    EXPECT_EQ(screen<StoryMenuState>(), menu.get());
    EXPECT_FALSE(menu->subState);
    EXPECT_FALSE(menu->selectedWeek);
    keys.tap(K::ESCAPE);
    EXPECT_TRUE(menu->movedBack);
    // Leaving takes some frames. The loop ends as soon as the main menu is up and gives up after
    // 80, so a menu that never leaves fails the check below instead of hanging the test.
    for (int i = 0; i < 80 && !screen<MainMenuState>(); ++i) keys.step();
    EXPECT_TRUE(screen<MainMenuState>());
}

// --- difficulty and score -------------------------------------------------------------------

TEST_F(StoryMenuTest, DifficultyPictureDropsInAndArrowsPress) {
    week("alpha");
    rt::Ref<StoryMenuState> menu = open();
    // Ten frames are longer than a drop of 0.07 s, so one begun while opening would be over by
    // now.
    keys.frames(10);
    PxSprite& picture = *menu->sprDifficulty;
    const PxSprite& left = *menu->leftArrow;
    // The picture is placed in a space 308 wide that starts 60 right of the left arrow, with a
    // third of the spare width on its left. A picture 152 wide leaves 156 spare, so it stands 52
    // further in, at left.x + 112.
    auto placedAt = [&](const char* key) {
        Paths::GraphicRef expected = Paths::image(std::string("menudifficulties/") + key);
        // An ASSERT in a lambda leaves only the lambda: after a missing picture the test itself
        // goes on.
        ASSERT_TRUE(expected);
        EXPECT_EQ(picture.graphic.get(), expected.get()) << key;
        EXPECT_LE(picture.get_width(), 308);
        EXPECT_DOUBLE_EQ(picture.x, left.x + 60 + (308 - picture.get_width()) / 3) << key;
    };
    // reset() cleared the last difficulty name, so the menu opens on its default.
    placedAt("normal");
    EXPECT_EQ(picture.y, left.y + 15);
    EXPECT_EQ(picture.alpha, 1);

    // The key is held and not tapped, so that the arrow is still pressed in the checks below; it
    // goes back to idle only after the release.
    keys.press(K::RIGHT);
    keys.step();
    placedAt("hard");
    EXPECT_EQ(picture.y, left.y - 15) << "starts above";
    EXPECT_EQ(picture.alpha, 0);
    ASSERT_TRUE(menu->tweenDifficulty);
    EXPECT_EQ(animName(*menu->rightArrow), "press");
    EXPECT_EQ(menu->rightArrow->animation->get_curAnim()->frameRate, 24);
    EXPECT_FALSE(menu->rightArrow->animation->get_curAnim()->looped);
    // The game steps 1/60 s a frame: 0.07 s is 4.2 frames.
    keys.frames(2);
    // The frame that saw the key only started the tween. Two frames later 0.0333 of 0.07 s have
    // passed, a share of about 0.476: the picture has come down some 14.3 of its 30 px and alpha
    // is about 0.476.
    const double done = 2 / 60.0 / 0.07;
    EXPECT_NEAR(picture.y, left.y - 15 + 30 * done, 1e-6);
    EXPECT_NEAR(picture.alpha, done, 1e-6);
    // That makes five frames, more than the 4.2 needed, so the values are exact end values and the
    // finished tween has been let go.
    keys.frames(3);
    EXPECT_EQ(picture.y, left.y + 15);
    EXPECT_EQ(picture.alpha, 1);
    EXPECT_FALSE(menu->tweenDifficulty);
    keys.release(K::RIGHT);
    keys.step();
    EXPECT_EQ(animName(*menu->rightArrow), "idle");
    EXPECT_EQ(StoryMenuState::lastDifficultyName, "Hard");

    // The same picture again is not dropped in again.
    menu->changeDifficulty(0);
    EXPECT_FALSE(menu->tweenDifficulty);
    EXPECT_EQ(picture.y, left.y + 15);

    keys.press(K::LEFT);
    keys.step();
    EXPECT_EQ(animName(*menu->leftArrow), "press");
    // The press clips of the two arrows differ: this one runs at 30 frames a second and loops, the
    // right one at 24 and plays once.
    EXPECT_EQ(menu->leftArrow->animation->get_curAnim()->frameRate, 30);
    EXPECT_TRUE(menu->leftArrow->animation->get_curAnim()->looped);
    keys.release(K::LEFT);
    keys.step();
    EXPECT_EQ(StoryMenuState::lastDifficultyName, "Normal");
}

TEST_F(StoryMenuTest, WeekScoreSnapsOnlyBelowAGapOfTen) {
    week("alpha");
    // Difficulty 1 is Normal, the one the menu opens on. The score is saved before opening, as the
    // menu already has its target by the next line.
    Highscore::saveWeekScore("alpha", 12345, 1);
    rt::Ref<StoryMenuState> menu = open();
    EXPECT_EQ(menu->intendedScore, 12345);
    // The shown number closes in on the target over the frames. Each value on the way must be at
    // least 10 off: 12340, say, would have had to jump to 12345 in the same update.
    for (int i = 0; i < 120 && menu->lerpScore != 12345; ++i) {
        keys.step();
        if (menu->lerpScore != 12345) { EXPECT_GE(std::abs(menu->lerpScore - 12345), 10); }
    }
    EXPECT_EQ(menu->scoreText->text, "WEEK SCORE:12345");

    // Without time passing only the snap moves the number.
    for (const auto& [gap, shown] : {std::pair{10, 0}, std::pair{9, 9}}) {
        menu->lerpScore = 0;
        menu->intendedScore = gap;
        // An elapsed time of 0 leaves the gradual approach nothing to add. A gap of 10 therefore
        // stays at 0 and a gap of 9 closes at once, which fixes the limit as below ten.
        menu->update(0);
        EXPECT_EQ(menu->lerpScore, shown) << gap;
        EXPECT_EQ(menu->scoreText->text, "WEEK SCORE:" + std::to_string(shown));
    }
}

// --- choosing a week ------------------------------------------------------------------------

TEST_F(StoryMenuTest, ChoosingAWeekQueuesItsSongsAndIgnoresKeysUntilItStarts) {
    const struct {
        const char* week;
        const char* characters;
        const char* middleAnim; // bf's file has a confirm animation, dad's does not
    } cases[] = {{"alpha", R"(["dad", "bf", "gf"])", "confirm"}, {"beta", R"(["bf", "dad", "gf"])", "idle"}};
    // Both weeks are written before the first menu opens, so each pass also has a row that was not
    // chosen to look at. Their order here gives the row numbers used as index.
    for (const auto& c : cases)
        week(c.week, std::string(R"(, "weekCharacters": )") + c.characters,
             contenttest::WeekFolder::row("Tutorial") + "," + contenttest::WeekFolder::row("Morning Lane"));
    for (int32_t index = 0; index < 2; ++index) {
        const auto& c = cases[index];
        SCOPED_TRACE(c.week);
        // A new menu starts on the row that curWeek names, so no key is needed to reach the second
        // week.
        StoryMenuState::curWeek = index;
        rt::Ref<StoryMenuState> menu = open();
        keys.tap(K::ENTER);
        EXPECT_TRUE(menu->selectedWeek);
        EXPECT_EQ(menutest::MenuKeys::playing("confirmMenu"), 1);
        EXPECT_TRUE(menu->grpWeekText->member(index)->isFlashing);
        EXPECT_FALSE(menu->grpWeekText->member(1 - index)->isFlashing);
        // Only the middle character, member 1, reacts to the choice. Without a confirm animation
        // it has to stay in idle.
        EXPECT_EQ(animName(*menu->grpWeekCharacters->member(1)), c.middleAnim);
        ASSERT_TRUE(PlayState::storyPlaylist);
        // The playlist still holds both songs, although the first one is already loaded in SONG.
        EXPECT_EQ(PlayState::storyPlaylist->length(), 2);
        EXPECT_EQ(PlayState::storyPlaylist->get(1).toString(), "Morning Lane");
        ASSERT_TRUE(PlayState::SONG);
        EXPECT_EQ(PlayState::SONG->song, "Tutorial");
        EXPECT_TRUE(PlayState::isStoryMode);
        EXPECT_EQ(PlayState::storyDifficulty, 1);

        // Neither a second ACCEPT nor BACK does anything meanwhile.
        keys.step();
        keys.tap(K::ENTER);
        keys.tap(K::ESCAPE);
        EXPECT_FALSE(menu->movedBack);
        // At most one and not exactly one, as the first sound may have ended by now.
        EXPECT_LE(menutest::MenuKeys::playing("confirmMenu"), 1);
        EXPECT_EQ(menutest::MenuKeys::playing("cancelMenu"), 0);
        // Half a second later the same menu must still be up; the loop below then allows up to two
        // more seconds for the change to the song.
        keys.frames(30);
        EXPECT_EQ(screen<StoryMenuState>(), menu.get());
        for (int i = 0; i < 120 && !screen<PlayState>(); ++i) keys.step();
        EXPECT_TRUE(screen<PlayState>()) << "a second after the choice";
    }
}

TEST_F(StoryMenuTest, AnUnreadableFirstChartIsTracedAndTheWeekDoesNotStart) {
    // The week file itself is valid and gets its row; only the chart of its song does not exist.
    week("alpha", "", contenttest::WeekFolder::row("No Such Song"));
    rt::Ref<StoryMenuState> menu = open();
    keys.tap(K::ENTER);
    EXPECT_TRUE(playtest::PlayWorld::traced("cannot start"));
    // A chosen week makes the menu ignore its keys. If these flags stayed set after a failed
    // start, the ESCAPE at the end would do nothing.
    EXPECT_FALSE(menu->selectedWeek);
    EXPECT_FALSE(menu->stopspamming);
    EXPECT_EQ(menutest::MenuKeys::playing("confirmMenu"), 0);
    // 90 frames are 1.5 s, longer than the second after which a chosen week starts.
    keys.frames(90);
    EXPECT_EQ(screen<StoryMenuState>(), menu.get());
    keys.tap(K::ESCAPE);
    EXPECT_TRUE(menu->movedBack) << "the menu stays live";
}

} // namespace
