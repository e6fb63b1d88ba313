#pragma once
// The song menu: one row per song of every unlocked week shown in free play,
// each with its health icon, a background tinted in the song's colour, the
// saved best score and rating of the chosen difficulty, a difficulty
// selector, a looping preview of the song's tracks, and the doors to
// gameplay, the chart editor, the gameplay modifiers and the score reset.
//
// The selection, the last difficulty name and the preview's vocals are
// statics, so a new visit resumes them and a preview outlives the menu.
// With no song listed the menu stays up and only BACK and CONTROL act; a
// chart that cannot be read when previewing or starting is traced and the
// menu stays live.
#include "source/MusicBeatState.h"

#include <cstdint>
#include <string>
#include <vector>

class Alphabet;
class HealthIcon;
class PxSound;
class PxSprite;
class PxText;
class PxTween;
template <class T>
class PxTypedGroup;

// One listed song, as its week file gives it.
class SongMetadata : public rt::Object {
    PX_CLASS(SongMetadata, rt::Object)
public:
    // `folder` is the current mod folder when the record is made.
    SongMetadata(const std::string& song = "", int32_t week = 0, const std::string& songCharacter = "",
                 int32_t color = 0);

    std::string songName;
    // Index in WeekData::weeksList; locked weeks passed over still count.
    int32_t week = 0;
    std::string songCharacter;
    int32_t color = 0;
    std::string folder;
};

class FreeplayState : public MusicBeatState {
    PX_CLASS(FreeplayState, MusicBeatState)
public:
    FreeplayState();
    ~FreeplayState() override;

    // --- fields, in the order scripts list them -----------------------------------
    rt::Ref<rt::Array> songs = rt::make<rt::Array>();
    int32_t curDifficulty = -1;
    rt::Ref<PxTypedGroup<Alphabet>> grpSongs;
    rt::Ref<rt::Array> iconArray = rt::make<rt::Array>();
    rt::Ref<PxSprite> bg;
    rt::Ref<PxText> scoreText;
    rt::Ref<PxText> diffText;
    rt::Ref<PxSprite> scoreBG;
    int32_t lerpScore = 0;
    int32_t intendedScore = 0;
    double lerpRating = 0;
    double intendedRating = 0;
    int32_t intendedColor = 0;
    rt::Ref<PxTween> colorTween;
    int32_t instPlaying = -1;
    double holdTime = 0;

    // The most songs one week may list in the menu, and the most in all:
    // each is a row of letters and an icon, made when the menu opens, so a
    // week file listing millions would take the machine's memory. The rest
    // are left out with a trace. (Tests lower them.)
    static inline int32_t maxSongsPerWeek = 1000;
    static inline int32_t maxSongs = 10000;

    static int32_t curSelected;
    static std::string lastDifficultyName;
    // The preview's vocal track; it plays on after the menu is left.
    static rt::Ref<PxSound> vocals;

    void create() override;
    void update(double elapsed) override;
    void closeSubState() override;

    void addSong(const std::string& songName, int32_t weekNum, const std::string& songCharacter, int32_t color);
    // The story menu's lock rule.
    static bool weekIsLocked(const std::string& name);
    void changeSelection(int32_t change = 0, bool playSound = true);
    void changeDiff(int32_t change = 0);
    void positionHighscore();
    static void destroyFreeplayVocals();

    SongMetadata* song(int32_t index) const;
    // "50.00" for 0.5: the rating as a percentage floored to two decimals,
    // always with two decimals.
    static std::string percentText(double rating);
    // The difficulty names a week's text gives, or the default list when the
    // text yields no usable first name.
    static std::vector<std::string> weekDifficulties(const std::string& text);
    // The difficulty a new list opens on: the last one chosen when the list
    // has it, else the default one's place among the default names when the
    // list has the default, else the first.
    static int32_t difficultyIndex(const std::vector<std::string>& names, const std::string& lastName);

private:
    void preview();
    void startSong(bool chartEditor);
};
