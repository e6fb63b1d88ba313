/*
 * Runs the story menu, where the player picks a week and a difficulty and starts its songs as one
 * playlist. create fills loadedWeeks with the weeks to show and gives each a title row in the same
 * order, so one index serves both. changeWeek and changeDifficulty move the selection and refresh
 * what depends on it, update reads the controls and eases the shown score, and selectWeek reads
 * the first chart before handing everything to PlayState. The selected week and difficulty name
 * are static, so they outlast the menu object.
 */
#include "source/StoryMenuState.h"

#include "pixie/PxG.h"
#include "pixie/PxSprite.h"
#include "pixie/animation/PxAnimationController.h"
#include "pixie/graphics/PxGraphic.h"
#include "pixie/graphics/frames/PxAtlasFrames.h"
#include "pixie/group/PxTypedGroup.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/input/PxBaseKeyList.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/tweens/PxTween.h"
#include "pixie/tweens/misc/VarTween.h"
#include "pixie/util/PxAxes.h"
#include "pixie/util/PxColor.h"
#include "pixie/util/PxTimer.h"
#include "runtime/Error.h"
#include "runtime/Text.h"
#include "runtime/Trace.h"
#include "source/ClientPrefs.h"
#include "source/Controls.h"
#include "source/CoolUtil.h"
#include "source/Discord.h"
#include "source/FreeplayState.h"
#include "source/GameplayChangersSubstate.h"
#include "source/Highscore.h"
#include "source/LoadingState.h"
#include "source/MainMenuState.h"
#include "source/MenuCharacter.h"
#include "source/MenuItem.h"
#include "source/MenuSelection.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/ResetScoreSubState.h"
#include "source/Song.h"
#include "source/WeekData.h"

#include <algorithm>
#include <cmath>

// Keyed by week file name. Only a boolean true counts as completed; weekIsLocked treats a missing
// entry or another type as not done.
rt::Ref<rt::Map> StoryMenuState::weekCompleted = rt::make<rt::Map>();
// An index into loadedWeeks, the weeks actually shown, not into WeekData::weeksList.
int32_t StoryMenuState::curWeek = 0;
// The name is kept rather than the index because weeks can have different difficulty lists, where
// one index need not mean the same difficulty.
std::string StoryMenuState::lastDifficultyName;

namespace {

constexpr uint32_t kBandColor = 0xFFF9CF51;
constexpr uint32_t kTracksColor = 0xFFE55777;
// The difficulty pictures are laid out for this width between the arrows.
constexpr double kDifficultyWidth = 308;

void playSound(const char* name) {
    if (PxG::sound) PxG::sound->play(rt::Dynamic(Paths::sound(std::string(name))), 1);
}

// Null when no weeks are loaded or the entry under this name is not a WeekData.
WeekData* loadedWeek(const std::string& name) {
    return WeekData::weeksLoaded ? dynamic_cast<WeekData*>(WeekData::weeksLoaded->get(rt::Dynamic(name)).asObject())
                                 : nullptr;
}

// Entry `k` of a week's weekCharacters, or the default character.
std::string weekCharacter(const WeekData* week, int32_t k) {
    // A missing week, a week without a character list and an entry that is not a string all end in
    // the default character.
    const rt::Dynamic name = week && week->weekCharacters ? week->weekCharacters->get(k) : rt::Dynamic();
    return name.isString() ? name.asString() : MenuCharacter::DEFAULT_CHARACTER;
}

// The first element of each of the week's song rows.
std::vector<std::string> songNames(const WeekData* week) {
    std::vector<std::string> names;
    for (int32_t i = 0; week && week->songs && i < week->songs->length(); ++i) {
        const rt::Array* row = week->songs->get(i).asArray();
        const rt::Dynamic name = row ? row->get(0) : rt::Dynamic();
        // A row without a usable name still adds an empty string, so positions in the result match
        // the week's song rows.
        names.push_back(name.isString() ? name.asString() : std::string());
    }
    return names;
}

// Position in the full list, which also counts weeks the menu leaves out: with a, b and c listed
// and b hidden, c is 2 here but row 1 in the menu. Gives -1 for an unknown name.
int32_t positionInWeeksList(const std::string& fileName) {
    auto it = std::find(WeekData::weeksList.begin(), WeekData::weeksList.end(), fileName);
    return it == WeekData::weeksList.end() ? -1 : static_cast<int32_t>(it - WeekData::weeksList.begin());
}

} // namespace

StoryMenuState::StoryMenuState() = default;
StoryMenuState::~StoryMenuState() = default;

// The pointer is borrowed from loadedWeeks, which keeps the week alive.
WeekData* StoryMenuState::week(int32_t index) const {
    return dynamic_cast<WeekData*>(loadedWeeks->get(index).asObject());
}

// A week is locked only if it is loaded, does not start unlocked, names a week before it and that
// week is not completed. An unknown name therefore reads as unlocked, which is why create also
// tests that the week exists.
bool StoryMenuState::weekIsLocked(const std::string& name) {
    WeekData* week = loadedWeek(name);
    if (!week || week->startUnlocked || week->weekBefore.empty()) return false;
    rt::Dynamic done = weekCompleted ? weekCompleted->get(rt::Dynamic(week->weekBefore)) : rt::Dynamic();
    return !(done.isBool() && done.asBool());
}

// --- building the menu ----------------------------------------------------------------------

void StoryMenuState::create() {
    Paths::clearStoredMemory();
    Paths::clearUnusedMemory();

    PlayState::isStoryMode = true;
    WeekData::reloadWeekFiles(true);
    // The index survives from an earlier visit, and the list may have become shorter since. Hidden
    // weeks can make loadedWeeks shorter still, so changeWeek at the end of create wraps the index
    // against that count as well.
    if (curWeek >= static_cast<int32_t>(WeekData::weeksList.size())) curWeek = 0;
    persistentUpdate = persistentDraw = true;

    scoreText = rt::make<PxText>(10, 10, 0, std::string(), 36);
    scoreText->setFormat(std::string("VCR OSD Mono"), 32);
    txtWeekTitle = rt::make<PxText>(PxG::width * 0.7, 10, 0, std::string(), 32);
    txtWeekTitle->setFormat(std::string("VCR OSD Mono"), 32, PxColor::WHITE, std::string("right"));
    txtWeekTitle->set_alpha(0.7);

    rt::Ref<PxAtlasFrames> ui = Paths::getSparrowAtlas(std::string("campaign_menu_UI_assets"));
    auto band = rt::make<PxSprite>(0, 56);
    band->makeGraphic(PxG::width, 386, kBandColor);
    // Made this early because the title rows take their position from its y, but added only after
    // the titles and the black bar, together with the band behind it.
    bgSprite = rt::make<PxSprite>(0, 56);
    bgSprite->antialiasing = ClientPrefs::globalAntialiasing;

    grpWeekText = rt::make<PxTypedGroup<MenuItem>>();
    add(grpWeekText.get());
    auto blackBar = rt::make<PxSprite>();
    blackBar->makeGraphic(PxG::width, 56, 0xFF000000);
    add(blackBar.get());
    grpWeekCharacters = rt::make<PxTypedGroup<MenuCharacter>>();
    grpLocks = rt::make<PxTypedGroup<PxSprite>>();
    add(grpLocks.get());

    DiscordClient::changePresence("In the Menus", std::nullopt);

    // Counts only the weeks shown, so it equals the week's index in loadedWeeks; it also becomes
    // the title's targetY and the lock's ID.
    int32_t row = 0;
    for (const std::string& name : WeekData::weeksList) {
        rt::Ref<WeekData> data(loadedWeek(name));
        const bool locked = weekIsLocked(name);
        if (!data || (locked && data->hiddenUntilUnlocked)) continue;
        loadedWeeks->push(rt::Dynamic(data));
        // The week's directory is set before its title is made; changeWeek and changeDifficulty
        // likewise set it before they load pictures.
        WeekData::setDirectoryFromWeek(data);
        // The band starts at 56 and is 386 high, ending at 442; the first title starts at 56 + 396
        // = 452, ten pixels below it.
        auto title = rt::make<MenuItem>(0, bgSprite->y + 396, name);
        title->y += (title->get_height() + 20) * row;
        title->targetY = row;
        grpWeekText->add(title);
        title->screenCenter(PxAxes::X);
        title->antialiasing = ClientPrefs::globalAntialiasing;
        if (locked) {
            // Placed ten pixels right of the title, so this has to follow screenCenter, which
            // settles the title's x.
            auto lock = rt::make<PxSprite>(title->get_width() + 10 + title->x);
            lock->set_frames(ui);
            lock->animation->addByPrefix("lock", "lock");
            lock->animation->play(std::string("lock"));
            // Locks exist only for locked weeks, so a lock's place in its group is not its row.
            // update finds the title through this ID.
            lock->ID = row;
            lock->antialiasing = ClientPrefs::globalAntialiasing;
            grpLocks->add(lock);
        }
        ++row;
    }

    // The loop left the directory at the last week shown, so it is set back to the first before
    // the characters are made. With no week listed, `first` is null and all three characters are
    // the default one.
    WeekData* first = week(0);
    WeekData::setDirectoryFromWeek(rt::Ref<WeekData>(first));
    for (int32_t k = 0; k < 3; ++k) {
        // On a screen 1280 wide the three start at x 170, 490 and 810.
        auto character = rt::make<MenuCharacter>(PxG::width * 0.25 * (k + 1) - 150, weekCharacter(first, k));
        character->y += 70;
        grpWeekCharacters->add(character);
    }

    difficultySelectors = rt::make<PxTypedGroup<PxBasic>>();
    add(difficultySelectors.get());

    // With no week listed the selector still has a place, under the band.
    MenuItem* firstRow = grpWeekText->member(0);
    // Both cases give the same height: the first title's 452 + 10 and the fallback's 56 + 406 are
    // both 462.
    leftArrow = rt::make<PxSprite>(firstRow ? firstRow->x + firstRow->get_width() + 10 : 10,
                                   firstRow ? firstRow->y + 10 : bgSprite->y + 406);
    leftArrow->set_frames(ui);
    leftArrow->animation->addByPrefix("idle", "arrow left");
    leftArrow->animation->addByPrefix("press", "arrow push left");
    leftArrow->animation->play(std::string("idle"));
    leftArrow->antialiasing = ClientPrefs::globalAntialiasing;
    difficultySelectors->add(leftArrow);

    CoolUtil::difficulties = CoolUtil::defaultDifficulties;
    if (lastDifficultyName.empty()) lastDifficultyName = CoolUtil::defaultDifficulty;
    const auto& defaults = CoolUtil::defaultDifficulties;
    // A name that is not among the defaults gives the end position, which the check below turns
    // into 0. This index is provisional when weeks are listed, since changeWeek looks it up again
    // in the selected week's own list.
    const auto last = std::find(defaults.begin(), defaults.end(), lastDifficultyName);
    curDifficulty = static_cast<int32_t>(last - defaults.begin());
    if (curDifficulty >= static_cast<int32_t>(defaults.size())) curDifficulty = 0;

    sprDifficulty = rt::make<PxSprite>(0, leftArrow->y);
    sprDifficulty->antialiasing = ClientPrefs::globalAntialiasing;
    difficultySelectors->add(sprDifficulty);

    // The difficulty picture's space starts 60 right of the left arrow and is 308 wide, so it ends
    // at 368 and leaves 8 pixels before this arrow at 376.
    rightArrow = rt::make<PxSprite>(leftArrow->x + 376, leftArrow->y);
    rightArrow->set_frames(ui);
    rightArrow->animation->addByPrefix("idle", "arrow right");
    rightArrow->animation->addByPrefix("press", "arrow push right", 24, false);
    rightArrow->animation->play(std::string("idle"));
    rightArrow->antialiasing = ClientPrefs::globalAntialiasing;
    difficultySelectors->add(rightArrow);

    add(band.get());
    add(bgSprite.get());
    add(grpWeekCharacters.get());

    auto tracks = rt::make<PxSprite>(PxG::width * 0.07, bgSprite->y + 425);
    tracks->loadGraphic(rt::Dynamic(Paths::image(std::string("Menu_Tracks"))));
    tracks->antialiasing = ClientPrefs::globalAntialiasing;
    add(tracks.get());

    txtTracklist = rt::make<PxText>(PxG::width * 0.05, tracks->y + 60, 0, std::string(), 32);
    txtTracklist->set_alignment("center");
    txtTracklist->set_font(Paths::font("vcr.ttf"));
    txtTracklist->set_color(kTracksColor);
    add(txtTracklist.get());
    add(scoreText.get());
    add(txtWeekTitle.get());

    // changeWeek goes first: it sets the difficulty list and index from which changeDifficulty
    // then picks the picture and the score.
    changeWeek();
    changeDifficulty();
    MusicBeatState::create();
}

void StoryMenuState::closeSubState() {
    // Undoes the false that update sets before opening a substate. The changeWeek call then keeps
    // the selection but reads the week's score again, which the substate may have reset.
    persistentUpdate = true;
    changeWeek();
    MusicBeatState::closeSubState();
}

// --- selection ------------------------------------------------------------------------------

void StoryMenuState::changeWeek(int32_t change) {
    const int32_t count = loadedWeeks->length();
    // Nothing can be selected, so this leaves before the wrap and the week lookup, both of which
    // need at least one entry.
    if (count == 0) {
        difficultySelectors->visible = false;
        return;
    }
    curWeek += change;
    curWeek = wrapSelection(curWeek, count);

    rt::Ref<WeekData> selected(week(curWeek));
    WeekData::setDirectoryFromWeek(selected);
    txtWeekTitle->set_text(rt::toUpper(selected->storyName));
    // Follows set_text because the width depends on the new title. The right edge stays ten pixels
    // from the screen's: a title 300 wide on a 1280 screen starts at 970.
    txtWeekTitle->x = PxG::width - (txtWeekTitle->get_width() + 10);

    const bool unlocked = !weekIsLocked(selected->fileName);
    for (int32_t k = 0; k < grpWeekText->length; ++k) {
        MenuItem* row = grpWeekText->member(k);
        if (!row) continue;
        // The row's distance from the selection: with curWeek 2, rows 0 to 3 get -2, -1, 0 and 1.
        // Only the row at 0 is fully opaque, and only if its week is unlocked.
        row->targetY = k - curWeek;
        row->set_alpha(row->targetY == 0 && unlocked ? 1 : 0.6);
    }

    bgSprite->visible = true;
    // A week without a background hides the sprite, leaving the plain band to show in its place.
    if (selected->weekBackground.empty()) bgSprite->visible = false;
    else bgSprite->loadGraphic(rt::Dynamic(Paths::image("menubackgrounds/menu_" + selected->weekBackground)));
    // PlayState gets the position in the full weeks list, not curWeek, which skips hidden weeks.
    PlayState::storyWeek = positionInWeeksList(selected->fileName);

    // The list is replaced first, then the index is looked up by name in the new list. updateText
    // comes last because the score it reads depends on that index.
    CoolUtil::difficulties = FreeplayState::weekDifficulties(selected->difficulties);
    curDifficulty = FreeplayState::difficultyIndex(CoolUtil::difficulties, lastDifficultyName);
    difficultySelectors->visible = unlocked;
    updateText();
}

// A change of 0 moves nothing but refreshes the picture, the remembered name and the score, as
// update needs after a week change.
void StoryMenuState::changeDifficulty(int32_t change) {
    WeekData* selected = week(curWeek);
    const int32_t count = static_cast<int32_t>(CoolUtil::difficulties.size());
    if (!selected || count == 0) return;
    curDifficulty += change;
    curDifficulty = wrapSelection(curDifficulty, count);
    WeekData::setDirectoryFromWeek(rt::Ref<WeekData>(selected));

    const std::string name = CoolUtil::difficulties[static_cast<size_t>(curDifficulty)];
    Paths::GraphicRef picture = Paths::image("menudifficulties/" + Paths::formatToSongPath(name));
    // The same picture is not loaded or slid in again; the name and score below are still updated.
    if (picture.get() != sprDifficulty->graphic.get()) {
        sprDifficulty->loadGraphic(rt::Dynamic(picture));
        sprDifficulty->x = leftArrow->x + 60;
        // Shifts the picture by a third of the spare width: one 200 wide moves (308 - 200) / 3 =
        // 36 further right, to 96 from the left arrow.
        sprDifficulty->x += (kDifficultyWidth - sprDifficulty->get_width()) / 3;
        sprDifficulty->set_alpha(0);
        // It starts transparent 15 above the arrow's y, and the tween brings it to 15 below, fully
        // opaque, in 0.07 seconds.
        sprDifficulty->y = leftArrow->y - 15;
        // Without this, an unfinished tween would go on moving the same y and alpha alongside the
        // new one.
        if (tweenDifficulty) tweenDifficulty->cancel();
        auto values = rt::make<rt::Anon>();
        values->set("y", rt::Dynamic(leftArrow->y + 15));
        values->set("alpha", rt::Dynamic(1));
        auto options = rt::make<rt::Anon>();
        // The callback holds the menu weakly, so a tween still running neither keeps a closed menu
        // alive nor touches one that is gone.
        rt::Callback<void(PxTween*)> done = [self = rt::Weak<StoryMenuState>(this)](PxTween*) {
            if (rt::Ref<StoryMenuState> menu = self.lock()) menu->tweenDifficulty = nullptr;
        };
        options->set("onComplete", rt::Dynamic(done.function()));
        tweenDifficulty = PxTween::tween(rt::Dynamic(sprDifficulty), rt::Dynamic(values), 0.07, rt::Dynamic(options));
    }
    lastDifficultyName = name;
    intendedScore = Highscore::getWeekScore(selected->fileName, curDifficulty);
}

void StoryMenuState::updateText() {
    WeekData* selected = week(curWeek);
    for (int32_t k = 0; k < grpWeekCharacters->length; ++k)
        if (MenuCharacter* character = grpWeekCharacters->member(k))
            character->changeCharacter(weekCharacter(selected, k));

    std::string list;
    for (const std::string& song : songNames(selected)) list += rt::toUpper(song) + "\n";
    txtTracklist->set_text(list);
    // Centred after the text is set, as the width depends on it, then moved left by 35% of the
    // screen: at 1280 wide the list's middle goes from 640 to 192.
    txtTracklist->screenCenter(PxAxes::X);
    txtTracklist->x -= PxG::width * 0.35;
    // Needed here too, since changeWeek and closeSubState reach this method without going through
    // changeDifficulty.
    if (selected) intendedScore = Highscore::getWeekScore(selected->fileName, curDifficulty);
}

// --- each frame -----------------------------------------------------------------------------

void StoryMenuState::update(double elapsed) {
    // Covers a share of the remaining gap each frame. At 60 frames a second the share is 0.5, so 0
    // heads for 1000 by way of 500, 750 and 875. The clamp keeps a long frame from overshooting,
    // and the snap below closes the last few points, where rounding down could hold a rising score
    // short.
    lerpScore = static_cast<int32_t>(
        std::floor(lerpScore + (double(intendedScore) - lerpScore) * std::clamp(elapsed * 30, 0.0, 1.0)));
    // Wide: a saved score can be any integer, the lowest one too.
    if (std::abs(int64_t{intendedScore} - lerpScore) < 10) lerpScore = intendedScore;
    scoreText->set_text("WEEK SCORE:" + std::to_string(lerpScore));

    rt::Ref<Controls> controls = get_controls();
    const bool listed = loadedWeeks->length() > 0;
    // Once a week is chosen or the menu is being left, no further selection input is taken.
    if (controls && listed && !movedBack && !selectedWeek) {
        const bool upP = controls->get_UI_UP_P();
        const bool downP = controls->get_UI_DOWN_P();
        if (upP) {
            changeWeek(-1);
            playSound("scrollMenu");
        }
        if (downP) {
            changeWeek(1);
            playSound("scrollMenu");
        }
        // The arrows show whether the key is held, while the difficulty moves only on the frame of
        // the press.
        rightArrow->animation->play(std::string(controls->get_UI_RIGHT() ? "press" : "idle"));
        leftArrow->animation->play(std::string(controls->get_UI_LEFT() ? "press" : "idle"));
        // Right wins over left. After a week change alone, the call with 0 is still needed because
        // changeWeek does not update the difficulty picture or name.
        if (controls->get_UI_RIGHT_P()) changeDifficulty(1);
        else if (controls->get_UI_LEFT_P()) changeDifficulty(-1);
        else if (upP || downP) changeDifficulty(0);

        if (PxG::keys && PxG::keys->justPressed->check(PxKey::CONTROL)) {
            // Stops the menu from updating beneath the substate; closeSubState turns it on again.
            persistentUpdate = false;
            openSubState(rt::make<GameplayChangersSubstate>());
        } else if (controls->get_RESET()) {
            persistentUpdate = false;
            openSubState(rt::make<ResetScoreSubState>("", curDifficulty, "",
                                                      positionInWeeksList(week(curWeek)->fileName)));
        } else if (controls->get_ACCEPT()) {
            selectWeek();
        }
    }

    // Kept outside the block above so the player can leave even when no week is listed. selectWeek
    // may have set selectedWeek earlier in this same frame, in which case accept wins over back.
    if (controls && controls->get_BACK() && !movedBack && !selectedWeek) {
        playSound("cancelMenu");
        movedBack = true;
        MusicBeatState::switchState(rt::make<MainMenuState>());
    }

    MusicBeatState::update(elapsed);

    // Runs after the base update so each lock takes its title's y as it stands at the end of this
    // frame.
    for (int32_t i = 0; i < grpLocks->length; ++i) {
        PxSprite* lock = grpLocks->member(i);
        MenuItem* row = lock ? grpWeekText->member(lock->ID) : nullptr;
        if (!row) continue;
        lock->y = row->y;
        // A lock shows only in the lower half of the screen: at height 720 it is hidden at y 360
        // and visible at 361.
        lock->visible = lock->y > PxG::height / 2;
    }
}

// The chart is read before anything changes, so a week whose first chart
// cannot be read leaves the menu as it was.
void StoryMenuState::selectWeek() {
    rt::Ref<WeekData> selected(week(curWeek));
    if (!selected) return;
    // A locked week only plays the cancel sound; nothing is read or changed.
    if (weekIsLocked(selected->fileName)) {
        playSound("cancelMenu");
        return;
    }
    const std::vector<std::string> songs = songNames(selected.get());
    const std::string suffix = CoolUtil::getDifficultyFilePath(curDifficulty);
    rt::Ref<Song> chart;
    try {
        // Thrown into the handler below, so a week without songs ends like one with an unreadable
        // chart: a trace, and the menu stays usable.
        if (songs.empty()) throw rt::Error("the week lists no song");
        const std::string first = rt::toLower(songs.front());
        // The suffix belongs to the chart name only, not the folder: "Pico" with a suffix of
        // "-hard" reads data/pico/pico-hard.json. A successful read also sets
        // StageData::forceNextDirectory for this song.
        chart = Song::loadFromJson(first + suffix, first);
    } catch (const std::exception& e) {
        PX_TRACE("The week \"" + selected->fileName + "\" cannot start: " + e.what());
        return;
    }

    // Limits the sound, the flashing and the confirm animation to the first call.
    if (!stopspamming) {
        playSound("confirmMenu");
        if (MenuItem* row = grpWeekText->member(curWeek)) row->startFlashing();
        MenuCharacter* middle = grpWeekCharacters->member(1);
        if (middle && middle->character && !middle->character->empty() && middle->hasConfirmAnimation)
            middle->animation->play(std::string("confirm"));
        stopspamming = true;
    }

    // A new array, so later changes to the playlist do not reach the week's own song rows. The
    // names keep their original case; only the chart lookup above lowers it.
    auto playlist = rt::make<rt::Array>();
    for (const std::string& song : songs) playlist->push(rt::Dynamic(song));
    PlayState::storyPlaylist = playlist;
    PlayState::isStoryMode = true;
    // Makes update ignore input during the second before the state switches.
    selectedWeek = true;
    PlayState::storyDifficulty = curDifficulty;
    PlayState::SONG = chart;
    PlayState::campaignScore = 0;
    PlayState::campaignMisses = 0;
    // PlayState is built only when the timer fires, after the statics above are set. The callback
    // captures nothing, so it does not depend on this menu still existing.
    rt::make<PxTimer>()->start(1, [](PxTimer*) {
        LoadingState::loadAndSwitchState(rt::make<PlayState>(), true);
        FreeplayState::destroyFreeplayVocals();
    });
}

PX_REGISTER(StoryMenuState, "StoryMenuState") {
    using S = StoryMenuState;
    r.field("loadedWeeks", &S::loadedWeeks);
    r.field("scoreText", &S::scoreText);
    r.field("txtWeekTitle", &S::txtWeekTitle);
    r.field("bgSprite", &S::bgSprite);
    r.field("curDifficulty", &S::curDifficulty);
    r.field("grpWeekText", &S::grpWeekText);
    r.field("grpWeekCharacters", &S::grpWeekCharacters);
    r.field("grpLocks", &S::grpLocks);
    r.field("difficultySelectors", &S::difficultySelectors);
    r.field("sprDifficulty", &S::sprDifficulty);
    r.field("leftArrow", &S::leftArrow);
    r.field("rightArrow", &S::rightArrow);
    r.field("txtTracklist", &S::txtTracklist);
    r.field("lerpScore", &S::lerpScore);
    r.field("intendedScore", &S::intendedScore);
    r.field("movedBack", &S::movedBack);
    r.field("selectedWeek", &S::selectedWeek);
    r.field("stopspamming", &S::stopspamming);
    r.field("tweenDifficulty", &S::tweenDifficulty);
    r.staticField("weekCompleted", &S::weekCompleted);
    r.staticField("curWeek", &S::curWeek);
    r.staticField("lastDifficultyName", &S::lastDifficultyName);
    r.method("closeSubState", &S::closeSubState);
    // The default of 0 makes a call without arguments a plain refresh.
    r.method("changeWeek", &S::changeWeek, {rt::Dynamic(0)});
    r.method("changeDifficulty", &S::changeDifficulty, {rt::Dynamic(0)});
    r.method("selectWeek", &S::selectWeek);
    r.method("updateText", &S::updateText);
    r.staticMethod("weekIsLocked", &S::weekIsLocked);
    r.constructor<>();
}
