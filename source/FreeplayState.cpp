/*
 * Lists the songs of the unlocked weeks, shows the best score for the chosen song and difficulty,
 * and starts, previews or resets it. create fills `songs` and then makes one row and one icon per
 * song in the same order, so curSelected indexes all three lists. changeSelection publishes the
 * song's mod folder, week and difficulties to the shared statics; changeDiff comes after it, since
 * it reads that difficulty list and redraws the texts. update eases the shown numbers toward the
 * intended ones and turns input into these calls.
 */
#include "source/FreeplayState.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/input/PxBaseKeyList.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/ColorTween.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxColor.h"
#include "platform/audio/Sound.h"
#include "runtime/Num.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/Alphabet.h"
#include "source/ClientPrefs.h"
#include "source/Controls.h"
#include "source/CoolUtil.h"
#include "source/Discord.h"
#include "source/GameplayChangersSubstate.h"
#include "source/HealthIcon.h"
#include "source/Highscore.h"
#include "source/LoadingState.h"
#include "source/MainMenuState.h"
#include "source/MenuSelection.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/ResetScoreSubState.h"
#include "source/Song.h"
#include "source/StoryMenuState.h"
#include "source/WeekData.h"
#include "source/editors/ChartingState.h"

#include <algorithm>
#include <cmath>

// Static like the two below, so the next visit to this menu opens on the song and difficulty last
// chosen.
int32_t FreeplayState::curSelected = 0;
std::string FreeplayState::lastDifficultyName;
// Shared by all visits, so a preview can still be stopped through destroyFreeplayVocals when the
// menu that began it is gone.
rt::Ref<PxSound> FreeplayState::vocals;

namespace {

// Rows wider than this are squeezed in create.
constexpr double kMaxRowWidth = 980;
constexpr double kPreviewVolume = 0.7;
constexpr uint32_t kDefaultSongColor = 0xFF9271FD; // (146, 113, 253)

// Gives the first match, or -1 when the name is not listed.
int32_t indexOf(const std::vector<std::string>& list, const std::string& name) {
    auto it = std::find(list.begin(), list.end(), name);
    return it == list.end() ? -1 : static_cast<int32_t>(it - list.begin());
}

// The song row's [r, g, b] as an opaque colour; a missing or short list gives
// the default purple.
int32_t songColor(const rt::Dynamic& entry) {
    const rt::Array* rgb = entry.isArray() ? entry.asArray() : nullptr;
    if (!rgb || rgb->length() < 3) return static_cast<int32_t>(kDefaultSongColor);
    uint32_t color = 0xFF000000u;
    for (int32_t i = 0; i < 3; ++i) {
        const rt::Dynamic c = rgb->get(i);
        const int32_t v = c.isNumber() ? rt::toInt(c.asFloat()) : 0;
        // Shifts are 16, 8 and 0, so [146, 113, 253] gives 0xFF9271FD. Each part is clamped first,
        // because a value such as 300 would spill into its neighbour; a part that is no number
        // counts as 0.
        color |= static_cast<uint32_t>(std::clamp(v, 0, 255)) << (16 - 8 * i);
    }
    return static_cast<int32_t>(color);
}

// A value that is not text gives an empty one, so a malformed row is still listed instead of
// failing.
std::string entryText(const rt::Array& row, int32_t i) {
    const rt::Dynamic v = row.get(i);
    return v.isString() ? v.asString() : std::string();
}

void playSound(const char* name, double volume) {
    if (PxG::sound) PxG::sound->play(rt::Dynamic(Paths::sound(std::string(name))), volume);
}

} // namespace

// The folder is taken from the current mod directory at this moment, so that directory must be set
// to the song's week before the object is made.
SongMetadata::SongMetadata(const std::string& song, int32_t week, const std::string& songCharacter, int32_t color)
    : songName(song), week(week), songCharacter(songCharacter), color(color), folder(Paths::currentModDirectory) {}

FreeplayState::FreeplayState() = default;
FreeplayState::~FreeplayState() = default;

// Null when the entry is not a SongMetadata.
SongMetadata* FreeplayState::song(int32_t index) const {
    return dynamic_cast<SongMetadata*>(songs->get(index).asObject());
}

void FreeplayState::addSong(const std::string& songName, int32_t weekNum, const std::string& songCharacter,
                            int32_t color) {
    songs->push(rt::Dynamic(rt::make<SongMetadata>(songName, weekNum, songCharacter, color)));
}

bool FreeplayState::weekIsLocked(const std::string& name) { return StoryMenuState::weekIsLocked(name); }

// --- building the menu ----------------------------------------------------------------------

void FreeplayState::create() {
    DiscordClient::changePresence("Freeplay Menu", std::nullopt);
    Paths::clearStoredMemory();
    Paths::clearUnusedMemory();
    persistentUpdate = true;
    PlayState::isStoryMode = false;

    WeekData::reloadWeekFiles(false);
    DiscordClient::changePresence("In the Menus", std::nullopt);

    // The index goes into each song as its week number. It is the position in weeksList, so
    // skipped weeks still count.
    for (size_t i = 0; i < WeekData::weeksList.size(); ++i) {
        if (weekIsLocked(WeekData::weeksList[i])) continue;
        rt::Ref<WeekData> week(
            dynamic_cast<WeekData*>(WeekData::weeksLoaded->get(rt::Dynamic(WeekData::weeksList[i])).asObject()));
        if (!week) continue;
        // Comes before addSong, which records the directory set here as each song's folder.
        WeekData::setDirectoryFromWeek(week);
        if (!week->songs) continue;
        int32_t listed = 0;
        for (const rt::Dynamic& entry : week->songs->items) {
            const rt::Array* row = entry.isArray() ? entry.asArray() : nullptr;
            if (!row) continue;
            // Only well-formed rows count toward the limits. The break leaves this week alone;
            // once the total is reached, each later week stops at its first well-formed row.
            if (listed == maxSongsPerWeek || songs->length() == maxSongs) {
                PX_TRACE("free play lists the first " + std::to_string(listed) + " songs of week " +
                         WeekData::weeksList[i] + " (of " + std::to_string(week->songs->length()) + " entries)" +
                         (songs->length() == maxSongs ? ", the most it shows in all" : ""));
                break;
            }
            addSong(entryText(*row, 0), static_cast<int32_t>(i), entryText(*row, 1), songColor(row->get(2)));
            ++listed;
        }
    }
    // The loop moved the mod directory from week to week, so it is set afresh before the menu's
    // own images are looked up.
    WeekData::loadTheFirstEnabledMod();

    bg = rt::make<PxSprite>();
    bg->loadGraphic(rt::Dynamic(Paths::image(std::string("menuDesat"))));
    bg->antialiasing = ClientPrefs::globalAntialiasing;
    add(bg.get());
    bg->screenCenter();

    grpSongs = rt::make<PxTypedGroup<Alphabet>>();
    add(grpSongs.get());
    for (int32_t i = 0; i < songs->length(); ++i) {
        SongMetadata* meta = song(i);
        // Rows start 70 pixels apart: the first at 30, the third at 170.
        auto row = rt::make<Alphabet>(0, 70 * i + 30, meta->songName, true, false);
        row->isMenuItem = true;
        row->targetY = i;
        grpSongs->add(row);
        const double width = row->get_width();
        if (width > kMaxRowWidth) {
            // A row 1960 wide gets a factor of 0.5. Scaling alone would shrink the letters but
            // leave their gaps, so each letter's position and offset are multiplied too.
            const double factor = kMaxRowWidth / width;
            row->scale.set_x(factor);
            for (int32_t k = 0; row->lettersArray && k < row->lettersArray->length(); ++k) {
                AlphaCharacter* glyph = row->lettersArray->at(k);
                glyph->x *= factor;
                glyph->offset.set_x(glyph->offset.x() * factor);
            }
        }
        // The icon is looked up in the mod folder of its own song; the call after the loop takes
        // the directory back from the last one.
        Paths::currentModDirectory = meta->folder;
        auto icon = rt::make<HealthIcon>(meta->songCharacter);
        icon->sprTracker = row;
        // Pushed in step with the rows, so changeSelection can find the icon by the song's index.
        iconArray->push(rt::Dynamic(icon));
        add(icon.get());
    }
    WeekData::setDirectoryFromWeek();

    scoreText = rt::make<PxText>(PxG::width * 0.7, 5, 0, std::string(), 32);
    scoreText->setFormat(Paths::font("vcr.ttf"), 32, PxColor::WHITE, std::string("right"));
    // One pixel wide; positionHighscore stretches it to fit the text.
    scoreBG = rt::make<PxSprite>(scoreText->x - 6, 0);
    scoreBG->makeGraphic(1, 66, 0xFF000000);
    scoreBG->set_alpha(0.6);
    add(scoreBG.get());
    diffText = rt::make<PxText>(scoreText->x, scoreText->y + 36, 0, std::string(), 24);
    diffText->set_font(scoreText->get_font());
    add(diffText.get());
    add(scoreText.get());

    // The index comes from an earlier visit, and the list may have become shorter since.
    if (curSelected >= songs->length()) curSelected = 0;
    // The first colour is applied at once instead of faded in, and intendedColor records it for
    // the comparison in changeSelection.
    if (SongMetadata* selected = song(curSelected)) bg->set_color(static_cast<uint32_t>(selected->color));
    intendedColor = static_cast<int32_t>(bg->color);

    // Empty until a difficulty has been chosen in this run.
    if (lastDifficultyName.empty()) lastDifficultyName = CoolUtil::defaultDifficulty;
    // A name that is not among the defaults gives -1, raised to 0 here.
    curDifficulty = std::max(0, indexOf(CoolUtil::defaultDifficulties, lastDifficultyName));

    // The order matters: the first call loads the song's own difficulty list, the second shows the
    // chosen entry of it and the score that belongs to it.
    changeSelection();
    changeDiff();

    auto bar = rt::make<PxSprite>(0, PxG::height - 26);
    bar->makeGraphic(PxG::width, 26, 0xFF000000);
    bar->set_alpha(0.6);
    add(bar.get());
    auto help = rt::make<PxText>(0, PxG::height - 22, PxG::width,
                                 std::string("Press SPACE to listen to the Song / Press CTRL to open the Gameplay "
                                             "Changers Menu / Press RESET to Reset your Score and Accuracy."),
                                 16);
    help->setFormat(Paths::font("vcr.ttf"), 16, PxColor::WHITE, std::string("right"));
    help->scrollFactor.set(0, 0);
    add(help.get());

    MusicBeatState::create();
}

// --- selection ------------------------------------------------------------------------------

std::vector<std::string> FreeplayState::weekDifficulties(const std::string& text) {
    // Turns a week's comma-separated text into names, with the default list for an empty text or
    // one whose first entry is empty.
    std::vector<std::string> names = CoolUtil::defaultDifficulties;
    const std::string trimmed = rt::trim(text);
    if (trimmed.empty()) return names;
    std::vector<std::string> parts = rt::split(trimmed, ",");
    // Runs from the end so that erasing an entry does not shift those still to come: "Easy, ,
    // Hard" gives Easy and Hard. It stops before index 0, which is judged on its own below.
    for (size_t i = parts.size() - 1; i >= 1; --i) {
        parts[i] = rt::trim(parts[i]);
        if (parts[i].empty()) parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (!parts.empty() && !parts[0].empty()) names = parts;
    return names;
}

void FreeplayState::changeSelection(int32_t change, bool playSound) {
    // The parameter hides the function of the same name, so the call needs the leading colons.
    if (playSound) ::playSound("scrollMenu", 0.4);
    const int32_t count = songs->length();
    // With no songs there is nothing to index, and the shared statics keep their values.
    if (count == 0) return;
    curSelected += change;
    curSelected = wrapSelection(curSelected, count);
    SongMetadata* selected = song(curSelected);

    if (selected->color != intendedColor) {
        // Two tweens at once would both write the background's colour, so the running one is
        // stopped first.
        if (colorTween) colorTween->cancel();
        intendedColor = selected->color;
        auto options = rt::make<rt::Anon>();
        // Holds the menu weakly, so the tween does not keep it alive and a finish after the menu
        // is gone does nothing.
        rt::Callback<void(PxTween*)> done = [self = rt::Weak<FreeplayState>(this)](PxTween*) {
            if (rt::Ref<FreeplayState> menu = self.lock()) menu->colorTween = nullptr;
        };
        options->set("onComplete", rt::Dynamic(done.function()));
        // Starts from the colour shown now, so a change in the middle of a fade goes on without a
        // jump.
        colorTween = PxTween::color(bg.get(), 1, bg->color, static_cast<uint32_t>(intendedColor), rt::Dynamic(options));
    }

    // Uses the difficulty held so far. create and update call changeDiff next, which reads both
    // again for the difficulty settled at the end of this method.
    intendedScore = Highscore::getScore(selected->songName, curDifficulty);
    intendedRating = Highscore::getRating(selected->songName, curDifficulty);

    // All icons are dimmed first and the selected one is lit after, so the earlier selection needs
    // no tracking.
    for (const rt::Dynamic& icon : iconArray->items)
        if (auto* i = dynamic_cast<HealthIcon*>(icon.asObject())) i->set_alpha(0.6);
    if (auto* icon = dynamic_cast<HealthIcon*>(iconArray->get(curSelected).asObject())) icon->set_alpha(1);
    for (int32_t k = 0; grpSongs && k < grpSongs->length; ++k) {
        Alphabet* row = grpSongs->member(k);
        if (!row) continue;
        // The distance from the selection in rows: with row 5 selected, row 3 gets -2 and the
        // selected row 0.
        row->targetY = k - curSelected;
        row->set_alpha(row->targetY == 0 ? 1 : 0.6);
    }

    // These statics move to the selected song before its week is asked for below.
    Paths::currentModDirectory = selected->folder;
    PlayState::storyWeek = selected->week;

    rt::Ref<WeekData> week = WeekData::getCurrentWeek();
    CoolUtil::difficulties = weekDifficulties(week ? week->difficulties : std::string());

    // Chosen by name and not by number, since the same difficulty may stand at another place in
    // this song's list.
    curDifficulty = difficultyIndex(CoolUtil::difficulties, lastDifficultyName);
}

int32_t FreeplayState::difficultyIndex(const std::vector<std::string>& names, const std::string& lastName) {
    int32_t index = indexOf(names, CoolUtil::defaultDifficulty) >= 0
                      ? std::max(0, indexOf(CoolUtil::defaultDifficulties, CoolUtil::defaultDifficulty))
                      : 0;
    // The last chosen name wins wherever it is listed: for Easy and Hard with Hard chosen last,
    // the result is 1.
    if (const int32_t last = indexOf(names, lastName); last >= 0) index = last;
    return index;
}

// Steps through the current song's difficulties. A change of 0 only refreshes the score and the
// texts, which is what a new selection needs.
void FreeplayState::changeDiff(int32_t change) {
    const int32_t count = static_cast<int32_t>(CoolUtil::difficulties.size());
    curDifficulty += change;
    curDifficulty = wrapSelection(curDifficulty, count);
    // Remembered by name for the next song. The range test also covers an empty list, where there
    // is no name to take.
    if (curDifficulty >= 0 && curDifficulty < count) lastDifficultyName = CoolUtil::difficulties[curDifficulty];

    // Null when the menu lists no songs; the texts are still updated.
    if (SongMetadata* selected = song(curSelected)) {
        intendedScore = Highscore::getScore(selected->songName, curDifficulty);
        intendedRating = Highscore::getRating(selected->songName, curDifficulty);
    }
    PlayState::storyDifficulty = curDifficulty;
    diffText->set_text("< " + CoolUtil::difficultyString() + " >");
    positionHighscore();
}

// Keeps the score against the right edge, so it must run again whenever the text changes. On a
// screen 1280 wide with a text of 400, the text goes to 874 and the background gets a scale of 412
// and an x of 1074. The background is placed by half its scale because the one-pixel sprite is
// stretched about its middle.
void FreeplayState::positionHighscore() {
    scoreText->x = PxG::width - scoreText->get_width() - 6;
    scoreBG->scale.set_x(PxG::width - scoreText->x + 6);
    scoreBG->x = PxG::width - scoreBG->scale.x() / 2;
    // Cut to a whole pixel before half the text's own width is taken off to centre it.
    diffText->x = static_cast<double>(rt::toInt(scoreBG->x + scoreBG->get_width() / 2));
    diffText->x -= diffText->get_width() / 2;
}

// Pads to two decimals, so the text does not change shape while the rating moves: 0.625 gives
// "62.50" and 0.5 gives "50.00".
std::string FreeplayState::percentText(double rating) {
    const std::string number = rt::numberToString(Highscore::floorDecimal(rating * 100, 2));
    const size_t point = number.find('.');
    // Without a point, find gives npos and substr returns the whole number.
    std::string whole = number.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : number.substr(point + 1);
    while (fraction.size() < 2) fraction += "0";
    return whole + "." + fraction;
}

// --- each frame -----------------------------------------------------------------------------

void FreeplayState::update(double elapsed) {
    // Raises the music by 0.5 a second, so a track starting from silence takes about 1.4 seconds
    // to reach the preview volume.
    if (PxG::sound && PxG::sound->music && PxG::sound->music->get_volume() < kPreviewVolume)
        PxG::sound->music->set_volume(PxG::sound->music->get_volume() + 0.5 * PxG::elapsed);

    // Covers a share of the distance that grows with the frame time and is capped at all of it, so
    // a long frame cannot overshoot: 0.03125 s gives 0.75, and 0 moves to 750 on the way to 1000.
    // The difference is taken as double because two integers far apart would overflow.
    lerpScore = static_cast<int32_t>(
        std::floor(lerpScore + (double(intendedScore) - lerpScore) * std::clamp(elapsed * 24, 0.0, 1.0)));
    lerpRating += (intendedRating - lerpRating) * std::clamp(elapsed * 12, 0.0, 1.0);
    // Wide: a saved score can be any integer, the lowest one too.
    if (std::abs(int64_t{lerpScore} - intendedScore) <= 10) lerpScore = intendedScore;
    // Easing by shares only creeps closer, so a small remainder is closed in one step.
    if (std::abs(lerpRating - intendedRating) <= 0.01) lerpRating = intendedRating;
    scoreText->set_text("PERSONAL BEST: " + std::to_string(lerpScore) + " (" + percentText(lerpRating) + "%)");
    // The number of digits can change from frame to frame, and the width with it.
    positionHighscore();

    rt::Ref<Controls> controls = get_controls();
    const bool keys = PxG::keys != nullptr;
    // Shift has two uses here: it triples the steps through the list and makes ACCEPT open the
    // chart editor.
    const bool shift = keys && PxG::keys->pressed->check(PxKey::SHIFT);
    const int32_t multiplier = shift ? 3 : 1;
    // Guards the actions that use the selected song without testing it for null.
    const bool listed = songs->length() > 0;

    if (controls) {
        // Read once, since both blocks below need them.
        const bool upP = controls->get_UI_UP_P();
        const bool downP = controls->get_UI_DOWN_P();
        if (songs->length() > 1) {
            if (upP) {
                changeSelection(-multiplier);
                // Each new press starts the half-second wait before repeating again.
                holdTime = 0;
            }
            if (downP) {
                changeSelection(multiplier);
                holdTime = 0;
            }
            if (controls->get_UI_UP() || controls->get_UI_DOWN()) {
                // Counts tenths of a second since the half-second mark, before and after this
                // frame. From 0.55 to 0.65 the count goes from 0 to 1, which is one step; a longer
                // frame takes several steps at once, so the speed does not depend on the frame
                // rate.
                const int32_t before = static_cast<int32_t>(std::floor((holdTime - 0.5) * 10));
                holdTime += elapsed;
                const int32_t after = static_cast<int32_t>(std::floor((holdTime - 0.5) * 10));
                if (holdTime > 0.5 && after - before > 0) {
                    // Up wins when both directions are held.
                    changeSelection((after - before) * (controls->get_UI_UP() ? -multiplier : multiplier));
                    changeDiff(0);
                }
            }
        }
        if (listed) {
            // One call is enough even when the selection moved in the same frame, because a step
            // to the side refreshes the texts as well.
            if (controls->get_UI_LEFT_P()) changeDiff(-1);
            else if (controls->get_UI_RIGHT_P()) changeDiff(1);
            else if (upP || downP) changeDiff(0);
        }

        if (controls->get_BACK()) {
            persistentUpdate = false;
            if (colorTween) colorTween->cancel();
            ::playSound("cancelMenu", 1);
            MusicBeatState::switchState(rt::make<MainMenuState>());
        }
    }

    // The chain lets one of these actions run per frame. This first one needs no song, so it works
    // with an empty list too.
    if (keys && PxG::keys->justPressed->check(PxKey::CONTROL)) {
        persistentUpdate = false;
        openSubState(rt::make<GameplayChangersSubstate>());
    } else if (listed && keys && PxG::keys->justPressed->check(PxKey::SPACE)) {
        preview();
    } else if (listed && controls && controls->get_ACCEPT()) {
        startSong(shift);
    } else if (listed && controls && controls->get_RESET()) {
        // Switched off while the window is open; closeSubState switches it on again.
        persistentUpdate = false;
        SongMetadata* selected = song(curSelected);
        openSubState(rt::make<ResetScoreSubState>(selected->songName, curDifficulty, selected->songCharacter));
        ::playSound("scrollMenu", 1);
    }

    MusicBeatState::update(elapsed);
}

// The chart is read before anything stops, so one that cannot be read leaves
// the running preview as it was.
void FreeplayState::preview() {
    // Compares only the song, so another difficulty of the song already playing does not restart
    // it.
    if (instPlaying == curSelected) return;
    SongMetadata* selected = song(curSelected);
    Paths::currentModDirectory = selected->folder;
    const std::string key = rt::toLower(selected->songName);
    rt::Ref<Song> chart;
    try {
        chart = Song::loadFromJson(Highscore::formatSong(key, curDifficulty), key);
    } catch (const std::exception& e) {
        PX_TRACE(std::string("No preview: ") + e.what());
        return;
    }
    // The old track is stopped before `vocals` is replaced below, or nothing here could reach it
    // any more.
    destroyFreeplayVocals();
    if (PxG::sound->music) PxG::sound->music->set_volume(0);
    PlayState::SONG = chart;

    // Made even for a song without voices, so the calls further down need no test.
    vocals = rt::make<PxSound>();
    if (chart->needsVoices) {
        if (Paths::SoundRef track = Paths::voices(chart->song)) vocals->loadEmbedded(rt::Dynamic(track.get()));
    }
    PxG::sound->list->add(vocals.get());
    if (Paths::SoundRef inst = Paths::inst(chart->song)) PxG::sound->playMusic(rt::Dynamic(inst.get()), kPreviewVolume);
    else PX_TRACE("No instrumental for the preview of \"" + chart->song + "\"");
    vocals->play();
    vocals->persist = true;
    vocals->looped = true;
    vocals->set_volume(kPreviewVolume);
    // Set only after success, so a song whose chart could not be read can be tried again.
    instPlaying = curSelected;
}

void FreeplayState::startSong(bool chartEditor) {
    // Switched off before the load and back on in the failure branch, where the menu goes on as
    // before.
    persistentUpdate = false;
    SongMetadata* selected = song(curSelected);
    const std::string songKey = Paths::formatToSongPath(selected->songName);
    const std::string key = Highscore::formatSong(songKey, curDifficulty);
    PX_TRACE(key);
    try {
        // If loading throws, the assignment does not happen and the earlier chart stays in place.
        PlayState::SONG = Song::loadFromJson(key, songKey);
    } catch (const std::exception& e) {
        PX_TRACE(std::string("The song cannot start: ") + e.what());
        persistentUpdate = true;
        return;
    }
    PlayState::isStoryMode = false;
    PlayState::storyDifficulty = curDifficulty;
    PX_TRACE("CURRENT WEEK: " + WeekData::getWeekFileName());
    if (colorTween) colorTween->cancel();

    if (chartEditor) LoadingState::loadAndSwitchState(rt::make<ChartingState>(), false);
    else LoadingState::loadAndSwitchState(rt::make<PlayState>(), false);

    if (PxG::sound->music) PxG::sound->music->set_volume(0);
    // The preview's voices are not needed past this point; the music is only silenced.
    destroyFreeplayVocals();
}

// The pointer is cleared afterwards, so a second call, or one with no preview made, does nothing.
void FreeplayState::destroyFreeplayVocals() {
    if (vocals) {
        vocals->stop();
        vocals->destroy();
    }
    vocals = nullptr;
}

void FreeplayState::closeSubState() {
    // Reads the scores again without a sound, since the window just closed may have reset them.
    changeSelection(0, false);
    persistentUpdate = true;
    MusicBeatState::closeSubState();
}

PX_REGISTER(SongMetadata, "SongMetadata") {
    r.field("songName", &SongMetadata::songName);
    r.field("week", &SongMetadata::week);
    r.field("songCharacter", &SongMetadata::songCharacter);
    r.field("color", &SongMetadata::color);
    r.field("folder", &SongMetadata::folder);
    // Empty texts and zeros stand in for arguments a caller leaves out.
    r.constructor<std::string, int32_t, std::string, int32_t>(
        {rt::Dynamic(""), rt::Dynamic(0), rt::Dynamic(""), rt::Dynamic(0)});
}

PX_REGISTER(FreeplayState, "FreeplayState") {
    using F = FreeplayState;
    r.field("songs", &F::songs);
    r.field("curDifficulty", &F::curDifficulty);
    r.field("grpSongs", &F::grpSongs);
    r.field("iconArray", &F::iconArray);
    r.field("bg", &F::bg);
    r.field("scoreText", &F::scoreText);
    r.field("diffText", &F::diffText);
    r.field("scoreBG", &F::scoreBG);
    r.field("lerpScore", &F::lerpScore);
    r.field("intendedScore", &F::intendedScore);
    r.field("lerpRating", &F::lerpRating);
    r.field("intendedRating", &F::intendedRating);
    r.field("intendedColor", &F::intendedColor);
    r.field("colorTween", &F::colorTween);
    r.field("instPlaying", &F::instPlaying);
    r.field("holdTime", &F::holdTime);
    r.staticField("curSelected", &F::curSelected);
    r.staticField("lastDifficultyName", &F::lastDifficultyName);
    r.staticField("vocals", &F::vocals);
    r.method("addSong", &F::addSong);
    r.staticMethod("weekIsLocked", &F::weekIsLocked);
    // The defaults let a caller leave out the arguments: no step and with sound here, a plain
    // refresh for changeDiff.
    r.method("changeSelection", &F::changeSelection, {rt::Dynamic(0), rt::Dynamic(true)});
    r.method("changeDiff", &F::changeDiff, {rt::Dynamic(0)});
    r.method("positionHighscore", &F::positionHighscore);
    r.staticMethod("destroyFreeplayVocals", &F::destroyFreeplayVocals);
    r.constructor<>();
}
