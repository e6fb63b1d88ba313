/*
 * Builds and runs the pause menu over a song: the constructor makes the entry lists, starts the
 * pause music and fades in the song details, and regenMenu turns the list in menuItems into
 * Alphabet items. On a frame update, input moves the selection, left and right adjust the time to
 * skip to, and accepting hands the entry's text to choose. menuItems points at either the main
 * list or the difficulty list, so changing menu means setting it and then calling regenMenu.
 * Entries are recognised by their text, so a label in the constructor must match its branch in
 * choose. Restarts go through restartSong, while a new difficulty loads its chart before any
 * PlayState data is changed.
 */
#include "source/PauseSubState.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/addons/transition/PxTransitionableState.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/math/PxRandom.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/text/PxTextBorderStyle.h"
#include "pixie/tweens/PxEase.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxStringUtil.h"
#include "platform/audio/Sound.h"
#include "runtime/Callback.h"
#include "runtime/Num.h"
#include "runtime/Trace.h"
#include "source/Alphabet.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/Controls.h"
#include "source/CoolUtil.h"
#include "source/Highscore.h"
#include "source/MenuSelection.h"
#include "source/MusicBeatState.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/Song.h"

#include <algorithm>
#include <cmath>
#include <exception>

// Key of the pause track, taking precedence over the preference, even one set to "None". Being
// static, it outlives a single pause screen until it is reset.
std::optional<std::string> PauseSubState::songName;

namespace {

// The pause music rises by 0.01 a second in update, so reaching this from silence takes about 50
// seconds.
constexpr double kFullVolume = 0.5;
// "Skip Time": a press moves a second; held past half a second it runs at
// 45 s of song a second.
constexpr double kSkipStep = 1000;
// In seconds, like elapsed, whereas curTime and kSkipStep are in milliseconds.
constexpr double kHoldDelay = 0.5;
// Milliseconds of song for a second of holding: a frame of 1/60 s moves curTime by 750.
constexpr double kHoldSpeed = 45000;

void playScroll() {
    if (PxG::sound)
        if (Paths::SoundRef scroll = Paths::sound(std::string("scrollMenu")))
            PxG::sound->play(rt::Dynamic(scroll.get()), 0.4);
}

// The song's own track, not pauseMusic. It may be null, in which case callers use a length of 0 or
// leave the volume alone.
PxSound* music() { return PxG::sound ? PxG::sound->music.get() : nullptr; }

// A missing list gives an empty string, which matches no entry in choose.
std::string entryAt(const rt::Ref<rt::Array>& items, int32_t index) {
    return items ? items->get(index).toString() : std::string();
}

// Fades `object` to `alpha` over 0.4 s (quartInOut) after `delay`; `y`
// moves it too.
void easeIn(PxBasic* object, double alpha, std::optional<double> y, double delay) {
    // Without a tween manager the object keeps its present alpha and position.
    if (!PxTween::globalManager) return;
    auto values = rt::make<rt::Anon>();
    values->set("alpha", rt::Dynamic(alpha));
    if (y) values->set("y", rt::Dynamic(*y));
    auto options = rt::make<rt::Anon>();
    options->set("ease", rt::Dynamic(rt::Callback<double(double)>(&PxEase::quartInOut).function()));
    if (delay > 0) options->set("startDelay", rt::Dynamic(delay));
    PxTween::tween(rt::Dynamic(object), rt::Dynamic(values), 0.4, rt::Dynamic(options));
}

rt::Ref<PxText> levelText(double y, const std::string& text) {
    auto label = rt::make<PxText>(20, y, 0, text, 32);
    label->scrollFactor->set(0, 0);
    label->setFormat(Paths::font("vcr.ttf"), 32);
    label->updateHitbox();
    return label;
}

// Leaves a margin of 20 at the right edge: on a screen 1280 wide, a text 300 wide goes to x 960.
// Call it after the text and format are set, since both affect the width.
void alignRight(PxText* text) { text->set_x(PxG::width - (text->get_width() + 20)); }

} // namespace

// Both arguments are ignored; they exist so the registered constructor can take two numbers. The
// group and menuItems must be set before regenMenu runs, as it uses both without a null check.
PauseSubState::PauseSubState(double, double) {
    // A negative song position counts as 0, so the skip time starts inside the song.
    curTime = std::max(0.0, Conductor::songPosition);
    difficultyChoices = rt::make<rt::Array>();
    menuItemsOG = rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{
        rt::Dynamic("Resume"), rt::Dynamic("Restart Song"), rt::Dynamic("Change Difficulty"),
        rt::Dynamic("Exit to menu")});

    // With fewer than two difficulties there is nothing to change to, so index 2, "Change
    // Difficulty", goes. This has to happen before the charting entries are inserted, because they
    // shift what sits at index 2.
    std::vector<rt::Dynamic>& main = menuItemsOG->items;
    if (CoolUtil::difficulties.size() < 2) main.erase(main.begin() + 2);

    rt::Ref<PlayState> play = PlayState::instance.lock();
    if (PlayState::chartingMode) {
        // The index is clamped to the list's size, so an insert past the end appends instead.
        auto insertAt = [&main](size_t at, const char* item) {
            main.insert(main.begin() + static_cast<std::ptrdiff_t>(std::min(at, main.size())), rt::Dynamic(item));
        };
        insertAt(2, "Leave Charting Mode");
        // n shifts the later entries by one when "Skip Time" is listed. With it, "End Song" lands
        // at 4 and the toggles at 5 and 6; without it they take 3, 4 and 5. "Skip Time" needs a
        // running PlayState whose song has started.
        size_t n = 0;
        if (play && !play->startingSong) {
            insertAt(3, "Skip Time");
            n = 1;
        }
        insertAt(3 + n, "End Song");
        insertAt(4 + n, "Toggle Practice Mode");
        insertAt(5 + n, "Toggle Botplay");
    }
    // Both refer to the same array, so a change made through one shows in the other.
    menuItems = menuItemsOG;

    // The order matters: an entry's index is passed to changeDifficulty as the difficulty number,
    // and update takes the last entry as the way back.
    for (const std::string& difficulty : CoolUtil::difficulties) difficultyChoices->push(rt::Dynamic(difficulty));
    difficultyChoices->push(rt::Dynamic("BACK"));

    pauseMusic = rt::make<PxSound>();
    // "None" silences the screen only while songName is unset.
    const bool silent = !songName && ClientPrefs::pauseMusic == "None";
    if (!silent) {
        const std::string key = songName ? *songName : Paths::formatToSongPath(ClientPrefs::pauseMusic);
        if (Paths::SoundRef sound = Paths::music(key)) pauseMusic->loadEmbedded(rt::Dynamic(sound.get()), true, true);
    }
    // Starts silent because update raises the volume bit by bit.
    pauseMusic->set_volume(0);
    // The start point is picked from the first half of the track, so a track of 90000 ms starts
    // somewhere from 0 to 45000.
    const int32_t half = rt::toInt(std::floor(pauseMusic->get_length() / 2));
    pauseMusic->play(false, PxG::random ? PxG::random->int_(0, half) : 0);
    if (PxG::sound && PxG::sound->list) PxG::sound->list->add(pauseMusic.get());

    auto bg = rt::make<PxSprite>();
    bg->makeGraphic(PxG::width, PxG::height, 0xFF000000);
    bg->set_alpha(0);
    bg->scrollFactor->set(0, 0);
    add(bg.get());

    rt::Ref<PxText> levelInfo = levelText(15, PlayState::SONG ? PlayState::SONG->song : std::string());
    add(levelInfo.get());
    rt::Ref<PxText> levelDifficulty = levelText(47, CoolUtil::difficultyString());
    add(levelDifficulty.get());
    rt::Ref<PxText> blueballedTxt = levelText(79, "Blueballed: " + rt::intToString(PlayState::deathCounter));
    add(blueballedTxt.get());

    practiceText = levelText(116, "PRACTICE MODE");
    alignRight(practiceText.get());
    practiceText->set_visible(play && play->practiceMode);
    add(practiceText.get());

    rt::Ref<PxText> chartingText = levelText(116, "CHARTING MODE");
    alignRight(chartingText.get());
    // Replaces the y of 116 given above: the label sits 20 above the bottom edge, which needs its
    // height and so can only be worked out once it exists.
    chartingText->set_y(PxG::height - (chartingText->get_height() + 20));
    chartingText->set_visible(PlayState::chartingMode);
    add(chartingText.get());

    // These start invisible for the fades below; the practice and charting labels are shown or
    // hidden at once instead.
    for (PxText* text : {levelInfo.get(), levelDifficulty.get(), blueballedTxt.get()}) {
        text->set_alpha(0);
        alignRight(text);
    }

    // Delays of 0.3, 0.5 and 0.7 s bring the lines in one after another, each sliding down by 5:
    // from 15 to 20, 47 to 52 and 79 to 84.
    easeIn(bg.get(), 0.6, std::nullopt, 0);
    easeIn(levelInfo.get(), 1, 20, 0.3);
    easeIn(levelDifficulty.get(), 1, levelDifficulty->y + 5, 0.5);
    easeIn(blueballedTxt.get(), 1, blueballedTxt->y + 5, 0.7);

    grpMenuShit = rt::make<PxTypedGroup<Alphabet>>();
    add(grpMenuShit.get());
    regenMenu();

    // Uses the last camera in the list; with no cameras, an empty list is passed on.
    auto top = rt::make<PxCameraList>();
    if (PxG::cameras && PxG::cameras->list && PxG::cameras->list->length() > 0)
        top->push(PxG::cameras->list->at(PxG::cameras->list->length() - 1));
    set_cameras(top);
}

PauseSubState::~PauseSubState() = default;

void PauseSubState::update(double elapsed) {
    if (pauseMusic && pauseMusic->get_volume() < kFullVolume)
        pauseMusic->set_volume(pauseMusic->get_volume() + 0.01 * elapsed);

    // The base update goes first, so the time text is then placed by where its menu item is in
    // this frame.
    MusicBeatSubstate::update(elapsed);
    updateSkipTextStuff();

    rt::Ref<Controls> controls = get_controls();
    if (!controls) return;
    if (controls->get_UI_UP_P()) changeSelection(-1);
    if (controls->get_UI_DOWN_P()) changeSelection(1);

    // Read after the selection has moved, so accepting in the same frame acts on the new entry. It
    // is a copy, which keeps its text when the menu is rebuilt below.
    const std::string selected = entryAt(menuItems, curSelected);
    if (selected == "Skip Time") {
        if (controls->get_UI_LEFT_P()) {
            playScroll();
            curTime -= kSkipStep;
            // A fresh press restarts the hold timer, so a tap moves one second and fast running
            // waits for half a second of holding.
            holdTime = 0;
        }
        if (controls->get_UI_RIGHT_P()) {
            playScroll();
            curTime += kSkipStep;
            holdTime = 0;
        }
        if (controls->get_UI_LEFT() || controls->get_UI_RIGHT()) {
            holdTime += elapsed;
            // With both directions held, left wins.
            if (holdTime > kHoldDelay) curTime += kHoldSpeed * elapsed * (controls->get_UI_LEFT() ? -1 : 1);
            const double length = music() ? music()->get_length() : 0;
            // Wraps round the song's ends: with a length of 120000, a time of 120500 becomes 500
            // and -400 becomes 119600.
            if (curTime >= length) curTime -= length;
            else if (curTime < 0) curTime += length;
            updateSkipTimeText();
        }
    }

    if (controls->get_ACCEPT()) {
        if (menuItems == difficultyChoices) {
            // The last entry is "BACK", so indexes below it are difficulties.
            const int32_t last = difficultyChoices->length() - 1;
            if (curSelected != last && curSelected >= 0 && curSelected < last) {
                // A chart that does not read keeps the menu open.
                if (changeDifficulty(curSelected)) return;
            } else {
                menuItems = menuItemsOG;
                regenMenu();
            }
        }
        // Gets the text read before any rebuild. After "BACK" the new menu has "Resume" selected,
        // but choose still receives "BACK", which matches no branch, so the song does not resume
        // by accident.
        choose(selected);
    }
}

// Returns whether the song is being restarted with the new chart. The chart is loaded into a local
// first, so when loading throws, the current song, difficulty and flags stay as they were and the
// error is traced.
bool PauseSubState::changeDifficulty(int32_t index) {
    const std::string song = PlayState::SONG ? PlayState::SONG->song : std::string();
    rt::Ref<Song> chart;
    try {
        chart = Song::loadFromJson(Highscore::formatSong(song, index), song);
    } catch (const std::exception& e) {
        PX_TRACE("Could not load the chart of " + song + " in " + entryAt(difficultyChoices, index) + ": " +
                 e.what());
        return false;
    }
    PlayState::SONG = chart;
    PlayState::storyDifficulty = index;
    MusicBeatState::resetState();
    if (PxSound* track = music()) track->set_volume(0);
    PlayState::changedDifficulty = true;
    PlayState::chartingMode = false;
    return true;
}

void PauseSubState::choose(const std::string& entry) {
    // The strong reference keeps the PlayState alive through the branch, such as across close()
    // before finishSong. It may be null, so the branches that use it check first.
    rt::Ref<PlayState> play = PlayState::instance.lock();
    if (entry == "Resume") {
        close();
    } else if (entry == "Restart Song") {
        restartSong();
    } else if (entry == "Change Difficulty") {
        menuItems = difficultyChoices;
        regenMenu();
    } else if (entry == "Exit to menu") {
        PlayState::exitToMenu();
        PlayState::changedDifficulty = false;
        PlayState::chartingMode = false;
    } else if (entry == "Leave Charting Mode") {
        restartSong();
        PlayState::chartingMode = false;
    } else if (entry == "Skip Time") {
        // Going back restarts the song at the chosen time without a transition; going forward
        // drops the notes before that time and moves the running song. With the song at 60000,
        // choosing 45000 restarts and 75000 jumps ahead, while an unchanged time just closes the
        // menu.
        if (curTime < Conductor::songPosition) {
            // Set before the restart, so the value is in place when the state is reset.
            PlayState::startOnTime = curTime;
            restartSong(true);
        } else {
            if (curTime != Conductor::songPosition && play) {
                play->clearNotesBefore(curTime);
                play->setSongTime(curTime);
            }
            close();
        }
    } else if (entry == "End Song") {
        close();
        if (play) play->finishSong(true);
    } else if (entry == "Toggle Practice Mode") {
        if (!play) return;
        play->practiceMode = !play->practiceMode;
        PlayState::changedDifficulty = true;
        if (practiceText) practiceText->set_visible(play->practiceMode);
    } else if (entry == "Toggle Botplay") {
        if (!play) return;
        play->cpuControlled = !play->cpuControlled;
        PlayState::changedDifficulty = true;
        if (play->botplayTxt) {
            play->botplayTxt->set_visible(play->cpuControlled);
            play->botplayTxt->set_alpha(1);
        }
        play->botplaySine = 0;
    }
}

void PauseSubState::destroy() {
    // The music was handed to the sound list rather than added to this substate as a member, so it
    // is destroyed here explicitly.
    if (pauseMusic) pauseMusic->destroy();
    MusicBeatSubstate::destroy();
}

// Rebuilds the items from menuItems and selects the first. Set menuItems before calling it;
// changing the array alone leaves the old items on screen.
void PauseSubState::regenMenu() {
    while (grpMenuShit->length > 0) {
        // The local reference keeps the item alive after the group lets go of it, so destroy() can
        // still be called. Removing with true shrinks the group, which is what ends the loop.
        rt::Ref<Alphabet> item(grpMenuShit->member(0));
        if (!item) {
            // A slot a script emptied: nothing left to take out one by one.
            grpMenuShit->clear();
            break;
        }
        item->kill();
        grpMenuShit->remove(item.get(), true);
        item->destroy();
    }
    // The time text follows the "Skip Time" item; with the item gone it
    // goes too, and a rebuild that lists the item again makes a new one.
    if (skipTimeText) {
        skipTimeText->set_visible(false);
        remove(skipTimeText.get(), true);
        skipTimeText->destroy();
        skipTimeText = nullptr;
    }
    // Cleared so that placing the time text and changing the selection no longer refer to the
    // removed item.
    skipTimeTracker = nullptr;

    for (int32_t i = 0; i < menuItems->length(); ++i) {
        const std::string entry = entryAt(menuItems, i);
        auto item = rt::make<Alphabet>(0, 70 * i + 30, entry, true, false);
        item->isMenuItem = true;
        // A first value; changeSelection below sets it again relative to the selected entry.
        item->targetY = i;
        grpMenuShit->add(item.get());

        if (entry == "Skip Time") {
            skipTimeText = rt::make<PxText>(0, 0, 0, std::string(), 64);
            skipTimeText->setFormat(Paths::font("vcr.ttf"), 64, 0xFFFFFFFF, std::string("center"),
                                    PxTextBorderStyle::OUTLINE, 0xFF000000);
            skipTimeText->scrollFactor->set(0, 0);
            skipTimeText->set_borderSize(2);
            skipTimeTracker = item;
            add(skipTimeText.get());
            updateSkipTextStuff();
            updateSkipTimeText();
        }
    }
    curSelected = 0;
    changeSelection();
}

// Moves the selection by `change` and restyles the items. targetY is the distance from the
// selected entry: with five entries and index 2 selected they get -2, -1, 0, 1 and 2. The scroll
// sound plays on every call, including the one that ends regenMenu.
void PauseSubState::changeSelection(int32_t change) {
    curSelected += change;
    playScroll();
    const int32_t count = menuItems ? menuItems->length() : 0;
    curSelected = wrapSelection(curSelected, count);

    for (int32_t i = 0; i < grpMenuShit->length; ++i) {
        Alphabet* item = grpMenuShit->member(i);
        // A script can leave empty slots in the group.
        if (!item) continue;
        item->targetY = i - curSelected;
        item->set_alpha(0.6);
        if (item->targetY == 0) {
            // Full alpha also marks the selection for updateSkipTextStuff, which shows the time
            // text only when its item's alpha is at least 1.
            item->set_alpha(1);
            if (item == skipTimeTracker.get()) {
                // Arriving at "Skip Time" starts again from the song's position, dropping a time
                // dialled in earlier but not accepted.
                curTime = std::max(0.0, Conductor::songPosition);
                updateSkipTimeText();
            }
        }
    }
}

// Keeps the time 60 to the right of its menu item and level with it. Does nothing while the list
// has no "Skip Time" entry.
void PauseSubState::updateSkipTextStuff() {
    if (!skipTimeText || !skipTimeTracker) return;
    skipTimeText->set_x(skipTimeTracker->x + skipTimeTracker->get_width() + 60);
    skipTimeText->set_y(skipTimeTracker->y);
    skipTimeText->set_visible(skipTimeTracker->alpha >= 1);
}

void PauseSubState::updateSkipTimeText() {
    if (!skipTimeText) return;
    const double length = music() ? music()->get_length() : 0;
    // Times are cut down to whole seconds, so 83500 ms counts as 83. A negative curTime, possible
    // right after a press to the left, is shown as 0.
    skipTimeText->set_text(PxStringUtil::formatTime(std::max(0.0, std::floor(curTime / 1000)), false) + " / " +
                           PxStringUtil::formatTime(std::floor(length / 1000), false));
}

// Pauses the play state and mutes both music and vocals before asking for the reset, so neither is
// heard while the state changes. With noTrans the outgoing transition is skipped and the state is
// reset directly.
void PauseSubState::restartSong(bool noTrans) {
    rt::Ref<PlayState> play = PlayState::instance.lock();
    if (play) play->paused = true;
    if (PxSound* track = music()) track->set_volume(0);
    if (play && play->vocals) play->vocals->set_volume(0);
    if (noTrans) {
        PxTransitionableState::skipNextTransOut = true;
        PxG::resetState();
    } else {
        MusicBeatState::resetState();
    }
}

namespace {
// An unset name reads as null in scripts, and writing null unsets it again, which brings the
// preference back into use.
rt::Dynamic readSongName() { return PauseSubState::songName ? rt::Dynamic(*PauseSubState::songName) : rt::Dynamic(); }
rt::Dynamic writeSongName(const rt::Dynamic& value) {
    if (value.isNull()) PauseSubState::songName.reset();
    else PauseSubState::songName = value.toString();
    return value;
}
} // namespace

// Makes the menu's fields and methods reachable from scripts under these names, so renaming one
// breaks scripts that use it. Scripts can replace the lists and items too, which is why the code
// above checks several of them for null.
PX_REGISTER(PauseSubState, "PauseSubState") {
    using P = PauseSubState;
    r.field("grpMenuShit", &P::grpMenuShit);
    r.field("menuItems", &P::menuItems);
    r.field("menuItemsOG", &P::menuItemsOG);
    r.field("difficultyChoices", &P::difficultyChoices);
    r.field("curSelected", &P::curSelected);
    r.field("pauseMusic", &P::pauseMusic);
    r.field("practiceText", &P::practiceText);
    r.field("skipTimeText", &P::skipTimeText);
    r.field("skipTimeTracker", &P::skipTimeTracker);
    r.field("curTime", &P::curTime);
    r.field("holdTime", &P::holdTime);
    r.staticProperty("songName", &readSongName, &writeSongName);
    r.method("regenMenu", &P::regenMenu);
    r.method("changeSelection", &P::changeSelection, {rt::Dynamic(0)});
    r.method("updateSkipTextStuff", &P::updateSkipTextStuff);
    r.method("updateSkipTimeText", &P::updateSkipTimeText);
    r.staticMethod("restartSong", &P::restartSong, {rt::Dynamic(false)});
    r.constructor<double, double>({rt::Dynamic(0), rt::Dynamic(0)});
}
