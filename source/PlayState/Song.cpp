// The song from count-in to the way out: the countdown and its ticks, the
// start of the music, the seek both tracks share, and the end (unreached
// notes, the veto, the saved score and the road to the next song, the
// story menu, free play or the chart editor).
#include "source/PlayState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimation.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/ui/PxBar.h"
#include "pixie/util/PxSave.h"
#include "pixie/util/PxTimer.h"
#include "runtime/Callback.h"
#include "runtime/Trace.h"
#include "source/AttachedSprite.h"
#include "source/BGSprite.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/CoolUtil.h"
#include "source/CustomFadeTransition.h"
#include "source/Discord.h"
#include "source/FreeplayState.h"
#include "source/HealthIcon.h"
#include "source/Highscore.h"
#include "source/LoadingState.h"
#include "source/Note.h"
#include "source/Paths.h"
#include "source/Song.h"
#include "source/StoryMenuState.h"
#include "source/StrumNote.h"
#include "source/TambloLua.h"
#include "source/TrackerPxText.h"
#include "source/WeekData.h"

#include <cmath>
#include <string>

namespace {

using Ease = double (*)(double);

// A fresh list for each call, so arguments that one script callback changes cannot turn up in the
// next.
rt::Ref<rt::Array> noArgs() { return rt::make<rt::Array>(); }

// Only a number equal to Function_Stop is a veto. A script that returns nothing, a string or
// another number lets the caller go on.
bool vetoed(const rt::Dynamic& result) { return result.isNumber() && result.asFloat() == TambloLua::Function_Stop; }

// Tweens one field of `target` to `value`; `done` runs at the end.
rt::Ref<PxTween> tweenField(const rt::Dynamic& target, const char* field, double value, double duration, Ease ease,
                            rt::Callback<void(PxTween*)> done = nullptr, double startDelay = 0) {
    auto values = rt::make<rt::Anon>();
    values->set(field, rt::Dynamic(value));
    auto options = rt::make<rt::Anon>();
    // The tween reads its options by name from a dynamic object, so the plain function pointer is
    // first wrapped as a callback value. The delay and the end callback are left out when not
    // asked for.
    options->set("ease", rt::Dynamic(rt::Callback<double(double)>(ease).function()));
    if (startDelay > 0) options->set("startDelay", rt::Dynamic(startDelay));
    if (done) options->set("onComplete", rt::Dynamic(done.function()));
    return PxTween::tween(target, rt::Dynamic(values), duration, rt::Dynamic(options));
}

// Null without a sound front end or without a current track; callers test the result before using
// it.
PxSound* music() { return PxG::sound ? PxG::sound->music.get() : nullptr; }

// The suffix picks the variant of a sound: "intro3" with "-pixel" looks for "intro3-pixel". A
// sound that is not found is passed over in silence.
void playSoundAt(const char* key, const std::string& suffix, double volume) {
    if (!PxG::sound) return;
    if (Paths::SoundRef sound = Paths::sound(std::string(key) + suffix)) PxG::sound->play(rt::Dynamic(sound.get()), volume);
}

void playMenuMusic() {
    if (!PxG::sound) return;
    if (Paths::SoundRef menu = Paths::music(std::string("freakyMenu"))) PxG::sound->playMusic(rt::Dynamic(menu.get()));
}

// An empty name stands for a missing sprite, a missing controller or no current animation.
// danceOnTick relies on this to leave such a character alone.
std::string currentAnim(const PxSprite* sprite) {
    PxAnimation* anim = sprite && sprite->animation ? sprite->animation->get_curAnim() : nullptr;
    return anim ? anim->name : std::string();
}

// A character dances on a tick when the tick falls on its interval, it
// shows some animation that is not a sing pose, and it is not stunned. An
// interval below 1 (scripts can set one) counts as 1.
void danceOnTick(Character* character, int32_t loopsLeft, int32_t interval) {
    if (!character) return;
    // Raised before the remainder below, which would divide by zero for an interval of 0. With an
    // interval of 2 the character dances when 4, 2 and 0 loops are left.
    if (interval < 1) interval = 1;
    const std::string anim = currentAnim(character);
    if (loopsLeft % interval == 0 && !anim.empty() && !anim.starts_with("sing") && !character->stunned)
        character->dance();
}

// The three pictures of a countdown set, "ready", "set" and "go".
struct CountdownSet {
    // Indexed by tick: picture n is shown when countdownCounter_ is n + 1.
    const char* pictures[3];
};
constexpr CountdownSet kDefaultSet{{"ready", "set", "go"}};
constexpr CountdownSet kPixelSet{{"pixelUI/ready-pixel", "pixelUI/set-pixel", "pixelUI/date-pixel"}};
constexpr CountdownSet k2011Set{{"ready-2011", "set-2011", "go-2011"}};

// The large presence image of an opponent; null keeps the current one.
const char* portraitOf(const std::string& opponent) {
    // Both columns are string literals, so the returned pointer stays valid for the whole run. An
    // opponent not listed gives null, and startSong then leaves curDiscordPortrait as it was.
    static const std::pair<const char*, const char*> table[] = {
        {"2011", "zenlofty"},          {"2011-retro", "retrolofty"}, {"anti-gf", "icon"},
        {"frank", "frankicon"},        {"may", "mayport"},           {"pelluexe", "universaldisorder"},
        {"sonicexe", "universaldisorder"}};
    for (const auto& [name, key] : table)
        if (opponent == name) return key;
    return nullptr;
}

// The achievements a song's end may award, in the order they are tried.
rt::Ref<rt::Array> endOfSongAchievements() {
    auto tags = rt::make<rt::Array>();
    for (const char* tag : {"week1_nomiss", "week2_nomiss", "week3_nomiss", "week4_nomiss", "week5_nomiss",
                            "week6_nomiss", "week7_nomiss", "ur_bad", "ur_good", "hype", "two_keys", "toastie",
                            "debugger"})
        tags->push(rt::Dynamic(tag));
    return tags;
}

// Counts as on only for a boolean true; a setting stored as a number or a string reads as off.
bool gameplaySettingOn(const char* name) {
    const rt::Dynamic value = ClientPrefs::getGameplaySetting(name, rt::Dynamic(false));
    return value.isBool() && value.asBool();
}

} // namespace

// --- count-in ----------------------------------------------------------------------------------

void PlayState::startCountdown() {
    // Once the countdown has begun, a further call only tells the scripts. Their answer is not
    // read and nothing is built or started again.
    if (startedCountdown) {
        callOnLuas("onStartCountdown", noArgs());
        return;
    }
    inCutscene = false;
    // A veto returns before startedCountdown is set, so a later call runs this whole path again
    // and asks the scripts once more.
    if (vetoed(callOnLuas("onStartCountdown", noArgs()))) return;

    // A start time inside the song skips the count just as the flag does. skipArrowStartTween is
    // set before the arrows are generated, so it is in place when that code runs.
    const bool skipCount = skipCountdown || startOnTime > 0;
    if (skipCount) skipArrowStartTween = true;
    generateStaticArrows(0);
    generateStaticArrows(1);
    // Gives scripts the resting place of each arrow under names such as "defaultPlayerStrumX0". It
    // must run after both generateStaticArrows calls. An empty slot is skipped without shifting
    // the numbers of the arrows after it.
    auto publish = [this](const rt::Ref<PxTypedGroup<StrumNote>>& strums, const std::string& side) {
        for (int32_t i = 0; strums && i < strums->length; ++i) {
            StrumNote* strum = strums->member(i);
            if (!strum) continue;
            setOnLuas("default" + side + "StrumX" + std::to_string(i), rt::Dynamic(strum->x));
            setOnLuas("default" + side + "StrumY" + std::to_string(i), rt::Dynamic(strum->y));
        }
    };
    publish(playerStrums, "Player");
    publish(opponentStrums, "Opponent");

    startedCountdown = true;
    // Five beats before the song's zero, the same span as the five timer loops below. With a
    // crochet of 500 ms the position starts at -2500.
    Conductor::songPosition = -(Conductor::crochet * 5);
    setOnLuas("startedCountdown", rt::Dynamic(true));
    callOnLuas("onCountdownStarted", noArgs());

    countdownCounter_ = 0;
    // No timer is made on this path, so countdownTick never runs from here. Notes before the start
    // time are cleared and the position moves to 500 ms ahead of it; setSongTime raises a negative
    // result to 0, so a start time of 300 gives 0, not -200.
    if (skipCount) {
        clearNotesBefore(startOnTime);
        setSongTime(startOnTime - 500);
        return;
    }
    startTimer = rt::make<PxTimer>();
    // The crochet is in milliseconds and the timer takes seconds. The method is bound weakly, so
    // the running timer does not keep this state alive.
    startTimer->start(Conductor::crochet / 1000, rt::weakMethod(this, &PlayState::countdownTick), 5);
}

void PlayState::countdownTick(PxTimer* timer) {
    // Without a timer the count reads as 0, which is a multiple of any interval, so no character
    // is held back by its interval.
    const int32_t loopsLeft = timer ? timer->get_loopsLeft() : 0;
    // Adding 0.5 before the floor rounds to the nearest whole number: a product of 1.5 gives 2.
    // One of 0.4 gives 0, which danceOnTick raises to 1.
    if (gf) danceOnTick(gf.get(), loopsLeft, static_cast<int32_t>(std::floor(gfSpeed * gf->danceEveryNumBeats + 0.5)));
    danceOnTick(boyfriend.get(), loopsLeft, boyfriend ? boyfriend->danceEveryNumBeats : 1);
    danceOnTick(dad.get(), loopsLeft, dad ? dad->danceEveryNumBeats : 1);

    const CountdownSet* set = &kDefaultSet;
    bool smooth = ClientPrefs::globalAntialiasing;
    if (isPixelStage) {
        set = &kPixelSet;
        smooth = false;
    }
    // Tested after the pixel check so that it wins the choice of pictures. If the stage is also a
    // pixel stage, smoothing stays off.
    if (curStage == "zenlofty") set = &k2011Set;

    if (curStage == "mall") {
        if (upperBoppers && !ClientPrefs::lowQuality) upperBoppers->dance(true);
        if (bottomBoppers) bottomBoppers->dance(true);
        if (santa) santa->dance(true);
    }

    // The counter runs from 0 to 4 over the five loops: a sound alone, then three pictures each
    // with a sound, then the credits.
    switch (countdownCounter_) {
    case 0: playSoundAt("intro3", introSoundsSuffix, 0.6); break;
    case 1:
        countdownReady = countdownPicture(set->pictures[0], smooth, true, false);
        playSoundAt("intro2", introSoundsSuffix, 0.6);
        break;
    case 2:
        countdownSet = countdownPicture(set->pictures[1], smooth, false, false);
        playSoundAt("intro1", introSoundsSuffix, 0.6);
        break;
    case 3:
        countdownGo = countdownPicture(set->pictures[2], smooth, false, true);
        playSoundAt("introGo", introSoundsSuffix, 0.6);
        break;
    case 4: slideCredits(); break;
    default: break;
    }

    // Alpha is set afresh from multAlpha on each tick, so the halving for the opponent's notes in
    // middle scroll does not add up: a multAlpha of 0.6 gives 0.3 every time. Clearing copyAlpha
    // marks the note as not taking its alpha from elsewhere.
    if (notes) {
        notes->forEachAlive([](Note* note) {
            note->copyAlpha = false;
            note->set_alpha(note->multAlpha);
            if (ClientPrefs::middleScroll && !note->mustPress) note->set_alpha(note->alpha * 0.5);
        });
    }
    // Scripts get the number of the tick just handled, 0 to 4, because the counter goes up only
    // after the call.
    callOnLuas("onCountdownTick", rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{countdownCounter_}));
    ++countdownCounter_;
}

// Shows one picture centred on the screen and fades it out over one beat, so it is gone about when
// the next tick comes. The two hitbox flags say whether the box is measured before or after the
// pixel-stage resize, which decides the width and height the centring uses.
rt::Ref<PxSprite> PlayState::countdownPicture(const std::string& key, bool smooth, bool hitboxFirst, bool hitboxLast) {
    auto picture = rt::make<PxSprite>();
    if (Paths::GraphicRef graphic = Paths::image(key)) picture->loadGraphic(rt::Dynamic(graphic.get()));
    picture->scrollFactor->set(0, 0);
    if (hitboxFirst) picture->updateHitbox();
    if (isPixelStage) picture->setGraphicSize(static_cast<int32_t>(picture->width * daPixelZoom));
    if (hitboxLast) picture->updateHitbox();
    // Centred by its box: "set" never gets a fresh one, so on pixel stages
    // the three pictures sit slightly differently.
    picture->set_x((PxG::width - picture->width) / 2);
    picture->set_y((PxG::height - picture->height) / 2);
    picture->antialiasing = smooth;
    add(picture.get());
    // The end callback holds both objects weakly, since the state may be gone before the fade
    // ends. While it runs, the locked reference keeps the sprite alive through its removal from
    // the state, so it can still be destroyed afterwards.
    rt::Weak<PlayState> self(this);
    rt::Weak<PxSprite> shown(picture.get());
    tweenField(rt::Dynamic(picture), "alpha", 0, Conductor::crochet / 1000, &PxEase::cubeInOut,
               [self, shown](PxTween*) {
                   rt::Ref<PxSprite> sprite = shown.lock();
                   if (!sprite) return;
                   if (rt::Ref<PlayState> state = self.lock()) state->remove(sprite.get(), true);
                   sprite->destroy();
               });
    return picture;
}

// Moves the credit to x 75 in 0.5 s, settles it at 50 in 0.4 s, waits 5 s, swings it back to 75 in
// 0.4 s and sends it to -1200 in 2 s: about 8.3 s in all. The callbacks are written last step
// first because each one captures the step that follows it.
void PlayState::slideCredits() {
    if (!start_credit) return;
    rt::Weak<PlayState> self(this);
    // Each step starts the next from its own end, held in creditTween.
    auto step = [self](double x, double duration, Ease ease, double delay, rt::Callback<void(PxTween*)> next) {
        // Checked anew at every step, since seconds pass between them. If the state or the credit
        // is gone, the chain ends here and the later steps do not run.
        rt::Ref<PlayState> state = self.lock();
        if (!state || !state->start_credit) return;
        state->creditTween = tweenField(rt::Dynamic(state->start_credit), "x", x, duration, ease, next, delay);
    };
    // Only start_credit was moved; the title and the description are simply taken away together
    // with it at the end.
    rt::Callback<void(PxTween*)> gone = [self](PxTween*) {
        rt::Ref<PlayState> state = self.lock();
        if (!state) return;
        if (state->start_credit) state->start_credit->kill();
        if (state->creditTitle) state->creditTitle->kill();
        if (state->descriptionText) state->descriptionText->kill();
        state->creditTween = nullptr;
    };
    rt::Callback<void(PxTween*)> out = [step, gone](PxTween*) { step(-1200, 2, &PxEase::quintOut, 0, gone); };
    rt::Callback<void(PxTween*)> back = [step, out](PxTween*) { step(75, 0.4, &PxEase::elasticOut, 5, out); };
    rt::Callback<void(PxTween*)> settle = [step, back](PxTween*) { step(50, 0.4, &PxEase::elasticOut, 0, back); };
    step(75, 0.5, &PxEase::quadOut, 0, settle);
}

// --- the music -------------------------------------------------------------------------------

void PlayState::startSong() {
    // From here on endSong treats the song as started and charges for notes that were not reached.
    startingSong = false;
    previousFrameTime = PxG::game ? PxG::game->ticks : 0;
    lastReportedPlayheadPosition = 0;

    // Played without looping, so the track comes to an end and its onComplete can lead to
    // finishSong. The handler is attached after playMusic, once the new track is the current one.
    if (PxG::sound && SONG)
        if (Paths::SoundRef inst = Paths::inst(SONG->song)) PxG::sound->playMusic(rt::Dynamic(inst.get()), 1, false);
    if (PxSound* track = music()) track->onComplete = rt::weakMethod(this, &PlayState::onSongComplete);
    if (vocals) vocals->play();

    // Starts 500 ms ahead of the wanted time, then clears it so the same seek is not made twice.
    if (startOnTime > 0) setSongTime(startOnTime - 500);
    startOnTime = 0;

    // Must follow the seek, because setSongTime sets both tracks playing again.
    if (paused) {
        if (PxSound* track = music()) track->pause();
        if (vocals) vocals->pause();
    }

    // Read once the track is in place; without one it is 0. endSong measures unreached notes
    // against this length.
    songLength = music() ? music()->get_length() : 0;
    if (ClientPrefs::directionalCam) {
        useDirectionalCamera = true;
        cameraSpeed = 1.05;
    }
    if (timeBar) tweenField(rt::Dynamic(timeBar), "alpha", 1, 0.5, &PxEase::circOut);
    if (timeTxt) tweenField(rt::Dynamic(timeTxt), "alpha", 1, 0.5, &PxEase::circOut);

    if (dad)
        if (const char* portrait = portraitOf(dad->curCharacter)) curDiscordPortrait = portrait;
    DiscordClient::changePresence(detailsText, SONG ? SONG->song + " (" + storyDifficultyText + ")" : std::string(),
                                  iconP2 ? std::optional<std::string>(iconP2->getCharacter()) : std::nullopt, true,
                                  songLength, curDiscordPortrait);

    setOnLuas("songLength", rt::Dynamic(songLength));
    callOnLuas("onSongStart", noArgs());
}

// Moves both tracks and the conductor to one time, with anything negative raised to 0. Both are
// paused before either is moved, so neither runs ahead of the other meanwhile. It always leaves
// them playing: a caller that wants silence must pause afterwards. The position is set even when
// there is no track.
void PlayState::setSongTime(double time) {
    const double t = std::max(0.0, time);
    PxSound* track = music();
    if (track) track->pause();
    if (vocals) vocals->pause();
    if (track) {
        track->set_time(t);
        track->play();
    }
    if (vocals) {
        vocals->set_time(t);
        vocals->play();
    }
    Conductor::songPosition = t;
}

// --- the end ---------------------------------------------------------------------------------

void PlayState::onSongComplete() { finishSong(false); }

// Silences both tracks, then ends the song at once or after the player's note offset. An offset of
// 120 ms waits 0.12 s; endNow, or an offset of 0 or less, skips the wait.
void PlayState::finishSong(bool endNow) {
    updateTime = false;
    if (PxSound* track = music()) track->set_volume(0);
    if (vocals) {
        vocals->set_volume(0);
        vocals->pause();
    }
    if (ClientPrefs::noteOffset <= 0 || endNow) {
        endSong();
        return;
    }
    finishTimer = rt::make<PxTimer>();
    rt::Weak<PlayState> self(this);
    // The weak reference makes the timer do nothing if the state has gone away during the wait.
    finishTimer->start(ClientPrefs::noteOffset / 1000.0, [self](PxTimer*) {
        if (rt::Ref<PlayState> state = self.lock()) state->endSong();
    });
}

// Runs in stages, and several of them return early: a death, an achievement or a script's veto
// leaves the score unsaved and the state unchanged for this call. A later call starts again from
// the top.
void PlayState::endSong() {
    if (!startingSong) {
        // Notes within the safe zone at the very end are forgiven. With a length of 120000 and a
        // zone of 166 the limit is 119834: a note at 119900 costs nothing, one at 119000 costs
        // 0.05 times healthLoss.
        const double reached = songLength - Conductor::safeZoneOffset;
        auto cost = [&](const Note* note) {
            if (note && note->strumTime < reached) health -= 0.05 * healthLoss;
        };
        for (int32_t i = 0; notes && i < notes->length; ++i) cost(notes->member(i));
        // Notes still waiting to appear count like those on screen. An entry that is not a Note
        // casts to null, which the cost function ignores.
        for (const rt::Dynamic& item : unspawnNotes->items) cost(dynamic_cast<Note*>(item.asObject()));
        // The cost may have used up the last health. Then the death takes over, before any of the
        // ending flags are set.
        if (doDeathCheck()) return;
    }

    for (AttachedSprite* hidden : {timeBarBG.get()})
        if (hidden) hidden->set_visible(false);
    if (timeBar) timeBar->set_visible(false);
    if (timeTxt) timeTxt->set_visible(false);
    canPause = false;
    endingSong = true;
    camZooming = false;
    inCutscene = false;
    updateTime = false;

    deathCounter = 0;
    seenCutscene = false;

    // While an achievement is on show, or when one has just been won, the way out stops here and
    // nothing is saved yet.
    if (achievementObj) return;
    if (Text achieve = checkForAchievement(endOfSongAchievements())) {
        startAchievement(*achieve);
        return;
    }

    // The scripts are asked first, so onEndSong is called even if a transition is already under
    // way; the transitioning test then keeps the score from being saved twice.
    if (vetoed(callOnLuas("onEndSong", noArgs())) || transitioning) return;

    if (SONG && SONG->validScore) {
        // A rating that is not a number is saved as 0.
        const double percent = std::isnan(ratingPercent) ? 0 : ratingPercent;
        Highscore::saveScore(SONG->song, songScore, storyDifficulty, percent);
    }

    // Tested after the score is saved and before the story branch, so a charting session does not
    // touch the campaign totals or the playlist.
    if (chartingMode) {
        openChartEditor();
        return;
    }

    if (isStoryMode) {
        campaignScore += songScore;
        campaignMisses += songMisses;
        // The finished song leaves the front of the list first, so what remains is still to be
        // played: after the first of two songs, nextStorySong finds the second at the front. An
        // empty or absent list means the week is over.
        if (storyPlaylist && !storyPlaylist->items.empty()) storyPlaylist->items.erase(storyPlaylist->items.begin());
        if (!storyPlaylist || storyPlaylist->items.empty()) finishWeek();
        else nextStorySong();
    } else {
        PX_TRACE("WENT BACK TO FREEPLAY??");
        leaveFor(rt::make<FreeplayState>());
        playMenuMusic();
        changedDifficulty = false;
    }
    transitioning = true;
}

// The shared way back to a menu, used by free play, a finished week and a failed load. Going on to
// the next song does not pass through here.
void PlayState::leaveFor(const rt::Ref<PxState>& menu) {
    cancelMusicFadeTween();
    if (PxTransitionableState::skipNextTransIn) CustomFadeTransition::nextCamera = nullptr;
    MusicBeatState::switchState(menu);
}

void PlayState::finishWeek() {
    playMenuMusic();
    leaveFor(rt::make<StoryMenuState>());
    // With practice or botplay on, nothing is recorded: no completed week, no week score and no
    // write to the save.
    if (!gameplaySettingOn("practice") && !gameplaySettingOn("botplay")) {
        // A week number outside the list marks no week as completed, but the week score below can
        // still be saved.
        if (storyWeek >= 0 && static_cast<size_t>(storyWeek) < WeekData::weeksList.size()) {
            if (!StoryMenuState::weekCompleted) StoryMenuState::weekCompleted = rt::make<rt::Map>();
            StoryMenuState::weekCompleted->set(rt::Dynamic(WeekData::weeksList[static_cast<size_t>(storyWeek)]),
                                               rt::Dynamic(true));
        }
        if (SONG && SONG->validScore)
            Highscore::saveWeekScore(WeekData::getWeekFileName(), campaignScore, storyDifficulty);
        if (PxG::save) {
            if (PxG::save->data) PxG::save->data->set("weekCompleted", rt::Dynamic(StoryMenuState::weekCompleted));
            PxG::save->flush();
        }
    }
    changedDifficulty = false;
}

// Needs a playlist with at least one song left, which endSong checks before calling.
void PlayState::nextStorySong() {
    const std::string difficulty = CoolUtil::getDifficultyFilePath();
    const std::string next = storyPlaylist->items.front().toString();
    PX_TRACE("LOADING NEXT SONG");
    PX_TRACE(Paths::formatToSongPath(next) + difficulty);

    // Looks at the song just finished, so it must come before SONG is replaced by the new chart.
    const bool lightsOut = SONG && Paths::formatToSongPath(SONG->song) == "eggnog";
    if (lightsOut) {
        const double zoom = PxG::camera ? PxG::camera->zoom : 1;
        // Three screens wide and high, starting one zoomed screen up and to the left. At a width
        // of 1280 and a zoom of 1 it covers x from -1280 to 2560, with the view in the middle.
        auto black = rt::make<PxSprite>(-PxG::width * zoom, -PxG::height * zoom);
        black->makeGraphic(PxG::width * 3, PxG::height * 3, 0xFF000000);
        black->scrollFactor->set(0, 0);
        add(black.get());
        if (camHUD) camHUD->set_visible(false);
        playSoundAt("Lights_Shut_off", "", 1);
    }

    PxTransitionableState::skipNextTransIn = true;
    PxTransitionableState::skipNextTransOut = true;
    // Keeps the camera's follow points beyond this song; the failure path below clears them again,
    // along with the two skip flags.
    prevCamFollow = camFollow;
    prevCamFollowPos = camFollowPos;

    rt::Ref<Song> chart;
    try {
        // The difficulty suffix goes on the chart name only; the second argument stays the bare
        // song name.
        chart = Song::loadFromJson(next + difficulty, next);
    } catch (const std::exception& e) {
        // A week file naming a chart that is not there must not end the
        // game: the week stops here, back in the story menu.
        PX_TRACE(std::string("Could not load the next song: ") + e.what());
        PxTransitionableState::skipNextTransIn = false;
        PxTransitionableState::skipNextTransOut = false;
        prevCamFollow = nullptr;
        prevCamFollowPos = nullptr;
        // finishWeek is not called on this path, so neither a completed week nor a week score is
        // recorded.
        playMenuMusic();
        leaveFor(rt::make<StoryMenuState>());
        changedDifficulty = false;
        return;
    }
    // Replaced only after a successful load, so a failed one leaves the finished song's chart in
    // place.
    SONG = chart;
    if (PxSound* track = music()) track->stop();

    // Captures nothing from this state, so the delayed call does not depend on it.
    auto go = [] {
        cancelMusicFadeTween();
        LoadingState::loadAndSwitchState(rt::make<PlayState>());
    };
    // After the blackout the switch waits 1.5 s, with the black sprite on screen and the sound
    // playing; otherwise it happens at once.
    if (lightsOut) rt::make<PxTimer>()->start(1.5, [go](PxTimer*) { go(); });
    else go();
}
