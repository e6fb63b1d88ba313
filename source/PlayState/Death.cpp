// The play screen's smaller transitions: the death check that opens the
// game-over screen, the freeze and thaw of the song's timed objects around
// a sub-state, the presence on focus changes, the jump to the chart editor
// and the way back to the menus.
#include "source/PlayState.h"

#include "pixie/PxG.h"
#include "pixie/PxObject.h"
#include "pixie/math/PxPoint.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/util/PxTimer.h"
#include "platform/audio/Sound.h"
#include "source/Boyfriend.h"
#include "source/Character.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/Discord.h"
#include "source/FreeplayState.h"
#include "source/GameOverSubstate.h"
#include "source/HealthIcon.h"
#include "source/Paths.h"
#include "source/Song.h"
#include "source/StoryMenuState.h"
#include "source/TambloLua.h"
#include "source/editors/ChartingState.h"

namespace {

// Null when there is no sound front end or no music, so callers test the result before using it.
PxSound* music() { return PxG::sound ? PxG::sound->music.get() : nullptr; }

// Every tween or timer a script map holds.
template <class T, class F>
void eachIn(const rt::Ref<rt::Map>& map, F&& f) {
    if (!map) return;
    map->forEach([&](const rt::Dynamic&, const rt::Dynamic& value) {
        // Script maps hold untyped values, so the cast skips null and anything that is not a T.
        if (T* item = dynamic_cast<T*>(value.asObject())) f(item);
        return true;
    });
}

} // namespace

// Names the opponent icon's character; without an icon the presence gets no small image.
std::optional<std::string> PlayState::presenceSmallImage() const {
    return iconP2 ? std::optional<std::string>(iconP2->getCharacter()) : std::nullopt;
}

std::string PlayState::presenceState() const {
    return (SONG ? SONG->song : std::string()) + " (" + storyDifficultyText + ")";
}

// The presence while the song runs: with the time left once the clock has
// started, without timestamps before.
void PlayState::reportPlaying(bool timeLeft) {
    // The time left is the length less the position less the note offset: a length of 120000 at
    // position 30000 with an offset of 20 passes 89980.
    if (timeLeft)
        DiscordClient::changePresence(detailsText, presenceState(), presenceSmallImage(), true,
                                      songLength - Conductor::songPosition - ClientPrefs::noteOffset,
                                      curDiscordPortrait);
    else
        DiscordClient::changePresence(detailsText, presenceState(), presenceSmallImage(), std::nullopt, std::nullopt,
                                      curDiscordPortrait);
}

// Answers true only on the call that kills. Once isDead is set, later calls return false, so the
// game-over screen opens once.
bool PlayState::doDeathCheck(bool fromMiss) {
    // With instakill on, a miss kills at any health; otherwise health must be at or below zero.
    // Practice mode blocks both.
    if (!(((fromMiss && instakillOnMiss) || health <= 0) && !practiceMode && !isDead)) return false;
    // Scripts are asked before any state changes, so a Function_Stop leaves the song exactly as it
    // was.
    const rt::Dynamic ret = callOnLuas("onGameOver", rt::make<rt::Array>());
    if (ret.isNumber() && ret.asFloat() == TambloLua::Function_Stop) return false;

    if (boyfriend) boyfriend->stunned = true;
    ++deathCounter;
    // Must come before openSubState below, which stills the song's timers only when paused is
    // already set.
    paused = true;
    if (vocals) vocals->stop();
    if (PxSound* track = music()) track->stop();
    persistentUpdate = false;
    persistentDraw = false;

    // Script tweens and timers that were inactive are woken here, and setSongTimersActive then
    // leaves them running because the sub-state is a GameOverSubstate.
    eachIn<PxTween>(modchartTweens, [](PxTween* tween) { tween->set_active(true); });
    eachIn<PxTimer>(modchartTimers, [](PxTimer* timer) { timer->active = true; });

    double x = 0, y = 0;
    if (boyfriend) {
        rt::Ref<PxPoint> at = boyfriend->getScreenPosition();
        // The character's own offset is taken back out, a missing entry counting as zero: screen x
        // 780 with an offset of 10 gives 770.
        const std::vector<double>& offset = boyfriend->positionArray;
        x = at->x() - (offset.size() > 0 ? offset[0] : 0);
        y = at->y() - (offset.size() > 1 ? offset[1] : 0);
        // The point is given back only after both coordinates have been read.
        at->put();
    }
    const double camX = camFollowPos ? camFollowPos->x : 0;
    const double camY = camFollowPos ? camFollowPos->y : 0;
    openSubState(rt::make<GameOverSubstate>(x, y, camX, camY));

    curDiscordPortrait = "gameover";
    DiscordClient::changePresence("Game Over - " + detailsText, presenceState(), presenceSmallImage(), std::nullopt,
                                  std::nullopt, curDiscordPortrait);
    isDead = true;
    return true;
}

// What a pause or a death freezes, in order; `on` false freezes, true thaws.
// The scripts' own tweens and timers keep running behind the game-over
// screen: the death has just woken them on purpose.
void PlayState::setSongTimersActive(bool on, bool scriptsToo) {
    if (creditTween) creditTween->set_active(on);
    // A finished timer is skipped, so a thaw cannot set it going again.
    if (startTimer && !startTimer->finished) startTimer->active = on;
    if (finishTimer && !finishTimer->finished) finishTimer->active = on;
    for (PxTween* tween : {songSpeedTween.get(), blammedLightsBlackTween.get(), phillyCityLightsEventTween.get()})
        if (tween) tween->set_active(on);
    if (carTimer) carTimer->active = on;
    // The cast gives the list a single element type, since boyfriend is held as the derived
    // Boyfriend.
    for (Character* character : {static_cast<Character*>(boyfriend.get()), gf.get(), dad.get()})
        if (character && character->colorTween) character->colorTween->set_active(on);
    if (!scriptsToo) return;
    eachIn<PxTween>(modchartTweens, [on](PxTween* tween) { tween->set_active(on); });
    eachIn<PxTimer>(modchartTimers, [on](PxTimer* timer) { timer->active = on; });
}

void PlayState::openSubState(const rt::Ref<PxSubState>& subState) {
    // Whoever wants the song frozen sets paused first; a sub-state opened without it leaves the
    // timers running.
    if (paused) {
        if (PxSound* track = music()) {
            track->pause();
            if (vocals) vocals->pause();
        }
        // The cast is null for anything but the game-over screen, so an ordinary pause freezes the
        // scripts' tweens and timers too.
        setSongTimersActive(false, !dynamic_cast<GameOverSubstate*>(subState.get()));
    }
    MusicBeatState::openSubState(subState);
}

void PlayState::closeSubState() {
    if (paused) {
        // Vocals are resynced only once the song has started; during the countdown there is
        // nothing to line up.
        if (music() && !startingSong) resyncVocals();
        setSongTimersActive(true, true);
        // Cleared before the hook, so what a script does in onResume already runs unpaused.
        paused = false;
        callOnLuas("onResume", rt::make<rt::Array>());
        // A finished start timer means the countdown is over, so the presence can show the time
        // left.
        reportPlaying(startTimer && startTimer->finished);
    }
    MusicBeatState::closeSubState();
}

void PlayState::onFocusLost() {
    // A paused or dead game keeps the presence it already shows.
    if (health > 0 && !paused)
        DiscordClient::changePresence(detailsPausedText, presenceState(), presenceSmallImage(), std::nullopt,
                                      std::nullopt, curDiscordPortrait);
    MusicBeatState::onFocusLost();
}

void PlayState::onFocus() {
    if (health > 0 && !paused) reportPlaying(Conductor::songPosition > 0);
    MusicBeatState::onFocus();
}

void PlayState::openChartEditor() {
    persistentUpdate = false;
    paused = true;
    cancelMusicFadeTween();
    MusicBeatState::switchState(rt::make<ChartingState>());
    chartingMode = true;
    // Only the title is given; the state text and small image are left out.
    DiscordClient::changePresence("Chart Editor", std::nullopt, std::nullopt, true);
}

void PlayState::exitToMenu() {
    deathCounter = 0;
    seenCutscene = false;
    // The mode the song was started in decides which menu it returns to.
    if (isStoryMode) MusicBeatState::switchState(rt::make<StoryMenuState>());
    else MusicBeatState::switchState(rt::make<FreeplayState>());
    // The menu track starts only if it loads, and after the switch has been requested.
    if (PxG::sound)
        if (Paths::SoundRef menu = Paths::music(std::string("freakyMenu"))) PxG::sound->playMusic(rt::Dynamic(menu.get()));
}
