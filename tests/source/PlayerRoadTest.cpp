// The player's road through the running game, from a first start with an
// empty per-user folder: the flashing-lights warning, the title, the main
// menu, free play, the first song played to its end by a scripted player,
// free play again with the new best score, and back to the main menu. And
// the story road: the default week played song after song from the story
// menu, back in that menu with the week's score and the next week open.
//
// Only key events on the stage move the game along, as a player's would;
// the clock is moved by hand a 1/60 s frame at a time and the music plays
// on the silent output, which that clock advances. The game folder is a
// temporary one over the generated content, so files other tests write
// beside the build cannot change what is listed or played.
#include "GameFolder.h"
#include "PlayFixture.h"

#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxSharedObject.h"
#include "platform/app/Clock.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Sound.h"
#include "platform/display/Event.h"
#include "source/ClientPrefs.h"
#include "source/Discord.h"
#include "source/FlashingState.h"
#include "source/FreeplayState.h"
#include "source/Highscore.h"
#include "source/MainMenuState.h"
#include "source/MenuItem.h"
#include "source/Note.h"
#include "source/Paths.h"
#include "source/PlayerSettings.h"
#include "source/StoryMenuState.h"
#include "source/TitleState.h"
#include "source/WeekData.h"
#include "tests/pixie/util/UserDataFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace playerroadtest {

namespace {

namespace fs = std::filesystem;

// A key of a lane going down or up when the music reaches `at` ms.
struct KeyAct {
    double at;
    int lane;
    bool down;
};

class PlayerRoad : public ::testing::Test {
protected:
    void SetUp() override {
        user.emplace("tamblo_road_");
        PxSharedObject::resetCache();
        clock = std::make_shared<platform::ManualClock>();
        platform::setClock(clock);
        ASSERT_TRUE(platform::audio::openSilent());
        // Decoded whole, so the mixer never waits for a decoder thread.
        savedStream = platform::Sound::streamAboveMs;
        platform::Sound::streamAboveMs = 1e9;

        const std::string bin = fs::current_path().string() + "/";
        world.setUp();
        game.emplace("tamblo_road");
        fs::create_directory_symlink(bin + "assets", "assets");
        fs::create_directories("mods");
        for (const char* name : contenttest::kLibraries) platform::assets::loadLibrary(name, bin);
        resetStatics();
    }
    void TearDown() override {
        FreeplayState::destroyFreeplayVocals();
        if (PxG::sound) {
            PxG::sound->destroy(true);
            PxG::sound->music = nullptr;
        }
        world.tearDown();
        game.reset();
        resetStatics();
        PlayerSettings::reset();
        PxSharedObject::resetCache();
        user.reset();
        platform::audio::close();
        platform::setClock(nullptr);
        platform::Sound::streamAboveMs = savedStream;
    }
    // What a fresh start of the program has.
    static void resetStatics() {
        TitleState::staticInit();
        FlashingState::leftState = false;
        DiscordClient::isInitialized = false;
        PlayerSettings::reset();
        MainMenuState::curSelected = 0;
        FreeplayState::curSelected = 0;
        FreeplayState::lastDifficultyName.clear();
        StoryMenuState::weekCompleted = rt::make<rt::Map>();
        WeekData::weeksList.clear();
        WeekData::weeksLoaded->clear();
        for (auto* map : {&Highscore::songScores, &Highscore::songRating, &Highscore::weekScores})
            *map = rt::make<rt::Map>(rt::Map::KeyKind::String);
    }

    // One 1/60 s frame: the clock moves, the silent output plays up to it and
    // hands what finished to the game, then the game runs its frame.
    void step() {
        ++frames;
        const double target = std::round(frames * 1000.0 / 60);
        clock->waitUntil(start + target);
        platform::audio::pump();
        world.frame(int(target - shown));
        shown = target;
    }
    void key(int code, bool down) {
        // Letters carry their character, as the window sends them.
        platform::KeyboardEvent e(down ? platform::KeyboardEvent::KEY_DOWN : platform::KeyboardEvent::KEY_UP, code,
                                  code >= 65 && code <= 90 ? code + 32 : 0);
        e.timeStamp = clock->now();
        world.stage->dispatchEvent(e);
    }
    // A press the next frame sees, released after it.
    void tap(int code) {
        key(code, true);
        step();
        key(code, false);
        step();
    }

    template <class S>
    S* screen() const {
        return dynamic_cast<S*>(world.game->_state.get());
    }
    // Frames until `done` holds, at most `seconds` of game time: generous,
    // as the game's own time is what is waited on.
    bool until(double seconds, const std::function<bool()>& done) {
        for (int i = 0; i < int(seconds * 60) && !done(); ++i) step();
        return done();
    }
    template <class S>
    bool reaches(double seconds) {
        return until(seconds, [&] { return screen<S>() != nullptr; });
    }

    // Each of the player's notes pressed at its time; a long note held until
    // its last piece has been in reach for a few frames, or let go just
    // before the lane's next note, whose press then holds on for what the
    // long note has left. A piece follows its head through the notes before
    // it.
    static std::vector<KeyAct> playerFor(const std::vector<rt::Ref<Note>>& notes) {
        std::map<std::pair<int, double>, double> lastPiece; // (lane, head time) → last piece's time
        for (const rt::Ref<Note>& n : notes) {
            if (!n->mustPress) continue;
            const Note* head = n.get();
            while (head->isSustainNote && head->prevNote) head = head->prevNote.get();
            double& last = lastPiece.try_emplace({head->noteData, head->strumTime}, head->strumTime).first->second;
            last = std::max(last, n->strumTime);
        }
        std::vector<KeyAct> acts;
        int lastLane = -1;
        double carried = 0; // the lane's latest piece of the notes pressed before
        for (auto it = lastPiece.begin(); it != lastPiece.end(); ++it) {
            const auto [lane, at] = it->first;
            if (lane != lastLane) lastLane = lane, carried = 0;
            const double last = std::max(it->second, carried);
            carried = last;
            double up = std::max(at + 40, last - 30);
            if (auto next = std::next(it); next != lastPiece.end() && next->first.first == lane)
                up = std::min(up, next->first.second - 10);
            acts.push_back({at, lane, true});
            acts.push_back({up, lane, false});
        }
        std::stable_sort(acts.begin(), acts.end(), [](const KeyAct& a, const KeyAct& b) { return a.at < b.at; });
        return acts;
    }

    // Plays the song on screen to its end with the scripted player; the
    // number of key events sent.
    size_t playToTheEnd(PlayState& s, const std::vector<KeyAct>& acts, double seconds) {
        size_t next = 0;
        for (int i = 0; i < int(seconds * 60) && !s.transitioning; ++i) {
            PxSound* music = PxG::sound->music.get();
            const double frameEnd = start + std::round((frames + 1) * 1000.0 / 60);
            while (next < acts.size() && !s.startingSong && music && music->get_playing()) {
                const double due = clock->now() + (acts[next].at - music->positionNow());
                if (due > frameEnd) break;
                clock->waitUntil(due);
                platform::audio::pump();
                laneKey(s, acts[next++]);
            }
            step();
        }
        return next;
    }
    void laneKey(PlayState& s, const KeyAct& act) {
        auto* keys = dynamic_cast<rt::Array*>(s.keysArray->items[size_t(act.lane)].asObject());
        key(keys->items[0].asInt(), act.down);
    }
    // Every note of the player's in the song on screen, spawned or not.
    static std::vector<rt::Ref<Note>> playerNotes(PlayState& s) {
        std::vector<rt::Ref<Note>> notes;
        for (const rt::Dynamic& v : s.unspawnNotes->items) notes.emplace_back(dynamic_cast<Note*>(v.asObject()));
        for (int32_t i = 0; i < s.notes->length; ++i) notes.emplace_back(s.notes->member(i));
        return notes;
    }

    std::optional<UserDataFolder> user;
    std::shared_ptr<platform::ManualClock> clock;
    double savedStream = 0;
    playtest::PlayWorld world;
    std::optional<contenttest::GameFolder> game;
    double start = 0;
    int frames = 0;
    double shown = 0;
};

using K = PxKey;

TEST_F(PlayerRoad, FromTheFirstStartToASongAndBackToTheMenu) {
    start = clock->now();

    // A first start: the warning comes before the title. ENTER answers it.
    auto title = rt::make<TitleState>();
    PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = true;
    PxG::switchState(title);
    ASSERT_TRUE(reaches<FlashingState>(2));
    tap(K::ENTER);
    EXPECT_FALSE(ClientPrefs::flashing);
    ASSERT_TRUE(reaches<TitleState>(5));

    // The title: its intro starts with the music; ENTER skips it, ENTER again
    // leaves for the main menu.
    TitleState* shownTitle = screen<TitleState>();
    ASSERT_TRUE(until(5, [] { return PxG::sound->music && PxG::sound->music->get_playing(); }));
    step();
    tap(K::ENTER);
    ASSERT_TRUE(until(2, [&] { return shownTitle->skippedIntro; }));
    tap(K::ENTER);
    ASSERT_TRUE(reaches<MainMenuState>(5));

    // The main menu opens on free play.
    MainMenuState* menu = screen<MainMenuState>();
    ASSERT_TRUE(until(2, [&] { return !menu->_requestedSubState && !menu->subState; })) << "its fade-in is over";
    tap(K::ENTER);
    ASSERT_TRUE(reaches<FreeplayState>(5));

    // Free play lists every default song of both weeks, on the first at
    // Normal, with no best score yet.
    FreeplayState* freeplay = screen<FreeplayState>();
    std::vector<std::string> listed;
    for (const rt::Dynamic& s : freeplay->songs->items) listed.push_back(dynamic_cast<SongMetadata*>(s.asObject())->songName);
    EXPECT_EQ(listed, (std::vector<std::string>{"Tutorial", "Morning Lane", "Copper Wire", "Ember Road"}));
    EXPECT_EQ(freeplay->diffText->text, "< NORMAL >");
    step();
    EXPECT_EQ(freeplay->scoreText->text, "PERSONAL BEST: 0 (0.00%)");
    ASSERT_TRUE(until(2, [&] { return !freeplay->_requestedSubState && !freeplay->subState; }));
    tap(K::ENTER);
    ASSERT_TRUE(reaches<PlayState>(5));

    // The song, every note of the player's pressed at its time.
    rt::Ref<PlayState> play(screen<PlayState>());
    ASSERT_TRUE(PlayState::SONG);
    EXPECT_EQ(PlayState::SONG->song, "Tutorial");
    EXPECT_TRUE(PlayState::SONG->validScore);
    const std::vector<rt::Ref<Note>> notes = playerNotes(*play);
    const std::vector<KeyAct> acts = playerFor(notes);
    ASSERT_GT(acts.size(), 50u);
    EXPECT_EQ(playToTheEnd(*play, acts, 90), acts.size()) << "every key event was sent";
    ASSERT_TRUE(play->transitioning) << "the song ran to its end";
    int missed = 0;
    for (const rt::Ref<Note>& n : notes) missed += n->mustPress && !n->wasGoodHit;
    EXPECT_EQ(missed, 0);
    EXPECT_EQ(play->songMisses, 0);
    const int32_t score = play->songScore;
    const double rating = play->ratingPercent;
    EXPECT_GT(score, 0);
    play = nullptr;

    // Back in free play, on the same song, showing the new best.
    ASSERT_TRUE(reaches<FreeplayState>(10));
    freeplay = screen<FreeplayState>();
    EXPECT_EQ(FreeplayState::curSelected, 0);
    EXPECT_EQ(freeplay->diffText->text, "< NORMAL >");
    rt::Ref<PxSound> menuMusic = PxG::sound->music;
    ASSERT_TRUE(menuMusic);
    EXPECT_EQ(menuMusic->_sound, Paths::music(std::string("freakyMenu")).get()) << "the menu music is back";
    const std::string best =
        "PERSONAL BEST: " + std::to_string(score) + " (" + FreeplayState::percentText(rating) + "%)";
    EXPECT_TRUE(until(5, [&] { return freeplay->scoreText->text == best; })) << freeplay->scoreText->text;
    EXPECT_EQ(Highscore::getScore("Tutorial", 1), score);
    {
        // Kept in the save file, not only in memory.
        PxSharedObject::resetCache();
        auto slot = rt::make<PxSave>();
        ASSERT_TRUE(slot->bind("tamblo", rt::Dynamic("mosswick99")));
        const rt::Dynamic saved = slot->data->get("songScores");
        ASSERT_TRUE(saved.isMap());
        EXPECT_EQ(saved.asMap()->get(rt::Dynamic("tutorial")), rt::Dynamic(score));
    }

    // BACK leaves for the main menu.
    ASSERT_TRUE(until(2, [&] { return !freeplay->_requestedSubState && !freeplay->subState; }));
    tap(K::ESCAPE);
    EXPECT_TRUE(reaches<MainMenuState>(5));
    EXPECT_EQ(PxG::sound->music, menuMusic);
    EXPECT_TRUE(menuMusic->get_playing()) << "and plays on";
}

// The story menu is opened directly, as the main menu does not list it
// (the screens that leave a story song lead there).
TEST_F(PlayerRoad, TheDefaultWeekOnHardFromTheStoryMenuAndBack) {
    start = clock->now();
    PxG::save->bind("tamblo", rt::Dynamic("mosswick99"));
    ClientPrefs::loadPrefs();
    PlayerSettings::init();
    ClientPrefs::reloadControls();
    Highscore::load();
    StoryMenuState::curWeek = 0;
    StoryMenuState::lastDifficultyName.clear();

    PxTransitionableState::skipNextTransIn = PxTransitionableState::skipNextTransOut = true;
    PxG::switchState(rt::make<StoryMenuState>());
    ASSERT_TRUE(reaches<StoryMenuState>(2));
    StoryMenuState* story = screen<StoryMenuState>();
    ASSERT_EQ(story->loadedWeeks->length(), 2) << "the default weeks";
    EXPECT_EQ(story->grpLocks->length, 0) << "both are open from the start";
    EXPECT_EQ(story->txtWeekTitle->text, "FIRST LIGHT");
    ASSERT_TRUE(until(2, [&] { return !story->_requestedSubState && !story->subState; }));
    tap(K::RIGHT);
    EXPECT_EQ(StoryMenuState::lastDifficultyName, "Hard");
    tap(K::ENTER);

    // Each song of the week in turn, every note pressed at its time.
    const std::vector<std::string> songs = {"Tutorial", "Morning Lane", "Copper Wire"};
    rt::Ref<PlayState> last;
    int32_t total = 0;
    for (const std::string& song : songs) {
        SCOPED_TRACE(song);
        ASSERT_TRUE(until(10, [&] {
            PlayState* s = screen<PlayState>();
            return s && s != last.get() && !s->transitioning;
        }));
        rt::Ref<PlayState> play(screen<PlayState>());
        ASSERT_TRUE(PlayState::SONG);
        EXPECT_EQ(PlayState::SONG->song, song);
        EXPECT_EQ(PlayState::storyDifficulty, 2);
        const std::vector<KeyAct> acts = playerFor(playerNotes(*play));
        ASSERT_GT(acts.size(), 50u);
        EXPECT_EQ(playToTheEnd(*play, acts, 90), acts.size());
        ASSERT_TRUE(play->transitioning) << "the song ran to its end";
        EXPECT_EQ(play->songMisses, 0);
        total += play->songScore;
        last = play;
    }
    EXPECT_EQ(PlayState::campaignScore, total);
    last = nullptr;

    // Back in the story menu, on the week, showing its score; the second
    // week is open now.
    ASSERT_TRUE(reaches<StoryMenuState>(10));
    story = screen<StoryMenuState>();
    EXPECT_TRUE(until(5, [&] { return story->scoreText->text == "WEEK SCORE:" + std::to_string(total); }))
        << story->scoreText->text;
    EXPECT_EQ(story->grpLocks->length, 0);
    EXPECT_EQ(Highscore::getWeekScore("week1", 2), total);
    {
        PxSharedObject::resetCache();
        auto slot = rt::make<PxSave>();
        ASSERT_TRUE(slot->bind("tamblo", rt::Dynamic("mosswick99")));
        const rt::Dynamic completed = slot->data->get("weekCompleted");
        ASSERT_TRUE(completed.isMap());
        EXPECT_EQ(completed.asMap()->get(rt::Dynamic("week1")), rt::Dynamic(true));
    }
    ASSERT_TRUE(until(2, [&] { return !story->_requestedSubState && !story->subState; }));
    tap(K::DOWN);
    EXPECT_EQ(StoryMenuState::curWeek, 1);
    EXPECT_EQ(story->grpWeekText->member(1)->alpha, 1) << "selectable, not dimmed";
    EXPECT_TRUE(story->difficultySelectors->visible);
}

} // namespace

} // namespace playerroadtest
