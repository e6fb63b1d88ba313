#pragma once
// The yes/no question over a menu whether to set a saved best score back to
// 0: a song's score and rating at one difficulty (free play), or a week's
// score (the story menu, which passes the week's index). It opens on "No";
// nothing is written unless ACCEPT is pressed on "Yes".
#include "source/MusicBeatSubstate.h"

#include <cstdint>
#include <string>

class Alphabet;
class HealthIcon;
class PxSprite;

class ResetScoreSubState : public MusicBeatSubstate {
    PX_CLASS(ResetScoreSubState, MusicBeatSubstate)
public:
    // `character` names the icon shown beside a song's name; a week (index
    // above -1) shows none.
    ResetScoreSubState(const std::string& song = "", int32_t difficulty = 0, const std::string& character = "",
                       int32_t week = -1);
    ~ResetScoreSubState() override;

    rt::Ref<PxSprite> bg;
    rt::Ref<rt::Array> alphabetArray = rt::make<rt::Array>();
    rt::Ref<HealthIcon> icon;
    bool onYes = false;
    rt::Ref<Alphabet> yesText;
    rt::Ref<Alphabet> noText;
    std::string song;
    int32_t difficulty = 0;
    int32_t week = -1;

    void update(double elapsed) override;
    void updateOptions();
};
