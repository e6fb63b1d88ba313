#pragma once
// The hub between the title and the game's screens: big animated entries
// (free play, credits, options) over a background picture, two version
// labels in the lower left corner. Up and down move the highlight (kept in
// curSelected across visits), ACCEPT flickers the chosen entry while the
// others fade out and then opens its screen, BACK returns to the title and
// the "debug_1" keys open the editor chooser. "story_mode" has a target but
// no entry: story mode is reached only from the end of a story song.
#include "source/MusicBeatState.h"

#include <cstdint>
#include <string>
#include <vector>

class PxCamera;
class PxObject;
class PxSprite;
template <class T>
class PxTypedGroup;

class MainMenuState : public MusicBeatState {
    PX_CLASS(MainMenuState, MusicBeatState)
public:
    MainMenuState();

    static std::string velkinEngineVersion;
    static int32_t curSelected;

    std::vector<std::string> optionShit;
    rt::Ref<PxTypedGroup<PxSprite>> menuItems;
    rt::Ref<PxCamera> camGame;
    rt::Ref<PxCamera> camAchievement;
    rt::Ref<PxSprite> magenta;
    rt::Ref<PxObject> camFollow;
    rt::Ref<PxObject> camFollowPos;
    rt::Ref<rt::Array> debugKeys;
    bool selectedSomethin = false;

    void create() override;
    void update(double elapsed) override;
    void changeItem(int32_t step = 0);
    // The toast of the hidden first-play achievement; the menu itself never
    // calls it.
    void giveAchievement();

    // The screen an entry name opens (null for an unknown name); "options"
    // already went through the loading step.
    static rt::Ref<PxState> targetOf(const std::string& name);

private:
    void confirm();
};
