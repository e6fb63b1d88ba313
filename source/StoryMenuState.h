#pragma once
// The week menu of story mode: the listed weeks' title pictures in a column
// that glides to the selected one, the selected week's title, background,
// three menu characters and track list, a difficulty picture between two
// arrows, and the saved week score. Choosing an unlocked week queues its
// songs and, a second later, starts the first in gameplay.
//
// A week is locked until the week named in its weekBefore is completed; a
// locked week with hiddenUntilUnlocked is not listed at all. `storyWeek`,
// the week score and the score reset always name the selected week by its
// place in WeekData::weeksList, so weeks left out of the list never shift
// them. With no week listed only BACK acts; a first song whose chart cannot
// be read is traced and the week does not start.
#include "source/MusicBeatState.h"

#include "runtime/Dynamic.h"

#include <cstdint>
#include <string>

class MenuCharacter;
class MenuItem;
class PxSprite;
class PxText;
class PxTween;
class WeekData;
template <class T>
class PxTypedGroup;
class PxBasic;

class StoryMenuState : public MusicBeatState {
    PX_CLASS(StoryMenuState, MusicBeatState)
public:
    StoryMenuState();
    ~StoryMenuState() override;

    // --- fields, in the order scripts list them -----------------------------------
    // The listed weeks (WeekData), in display order.
    rt::Ref<rt::Array> loadedWeeks = rt::make<rt::Array>();
    rt::Ref<PxText> scoreText;
    rt::Ref<PxText> txtWeekTitle;
    rt::Ref<PxSprite> bgSprite;
    int32_t curDifficulty = 1;
    rt::Ref<PxTypedGroup<MenuItem>> grpWeekText;
    rt::Ref<PxTypedGroup<MenuCharacter>> grpWeekCharacters;
    rt::Ref<PxTypedGroup<PxSprite>> grpLocks;
    rt::Ref<PxTypedGroup<PxBasic>> difficultySelectors;
    rt::Ref<PxSprite> sprDifficulty;
    rt::Ref<PxSprite> leftArrow;
    rt::Ref<PxSprite> rightArrow;
    rt::Ref<PxText> txtTracklist;
    int32_t lerpScore = 0;
    int32_t intendedScore = 0;
    bool movedBack = false;
    bool selectedWeek = false;
    bool stopspamming = false;
    rt::Ref<PxTween> tweenDifficulty;

    // Week file name → Bool; a week is completed when its entry is true.
    // Saved under "weekCompleted". The title screen may replace it with
    // null when the save holds something else; readers take that as empty.
    static rt::Ref<rt::Map> weekCompleted;
    // Index into loadedWeeks, kept across visits.
    static int32_t curWeek;
    static std::string lastDifficultyName;

    void update(double elapsed) override;
    void create() override;
    void closeSubState() override;

    void changeWeek(int32_t change = 0);
    void changeDifficulty(int32_t change = 0);
    void selectWeek();
    void updateText();

    // True when the loaded week `name` has startUnlocked false, a non-empty
    // weekBefore, and no true entry for weekBefore in weekCompleted. An
    // unknown week is not locked.
    static bool weekIsLocked(const std::string& name);

    // Entry `index` of loadedWeeks, or null.
    WeekData* week(int32_t index) const;
};
