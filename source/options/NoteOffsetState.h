#pragma once
// The delay and combo adjuster: a small stage with the companion and the
// player dancing to a looping 128-a-minute beat, in two modes that ACCEPT
// switches between.
//   - Combo mode: the rating picture and three combo digits, moved with the
//     arrow keys (rating) and W/A/S/D (digits), 10 pixels a press with
//     SHIFT, or dragged with the mouse; RESET puts both back.
//   - Delay mode: the note delay on a bar from 0 to 500 ms, one step a
//     press, then 100 ms a second while held; "Beat Hit!" and a camera bump
//     show where the game now hears the beat.
// Values go into the settings at once; BACK returns to a new options hub,
// whose creation saves them.
#include "source/MusicBeatState.h"

#include <cstdint>
#include <optional>

class Alphabet;
class Character;
class PxBar;
class PxCamera;
class PxBasePoint;
class PxSprite;
class PxText;
class PxTween;
template <class T>
class PxTypedGroup;
template <class T>
class PxTypedSpriteGroup;

class NoteOffsetState : public MusicBeatState {
    PX_CLASS(NoteOffsetState, MusicBeatState)
public:
    NoteOffsetState();
    ~NoteOffsetState() override;

    rt::Ref<Character> boyfriend;
    rt::Ref<Character> gf;
    rt::Ref<PxCamera> camHUD;
    rt::Ref<PxCamera> camGame;
    rt::Ref<PxCamera> camOther;
    rt::Ref<PxText> coolText;
    rt::Ref<PxSprite> rating;
    rt::Ref<PxTypedSpriteGroup<PxSprite>> comboNums;
    rt::Ref<PxTypedGroup<PxText>> dumbTexts;
    double barPercent = 0;
    int32_t delayMin = 0;
    int32_t delayMax = 500;
    rt::Ref<PxSprite> timeBarBG;
    rt::Ref<PxBar> timeBar;
    rt::Ref<PxText> timeTxt;
    rt::Ref<Alphabet> beatText;
    rt::Ref<PxTween> beatTween;
    rt::Ref<PxText> changeModeText;
    double holdTime = 0;
    bool onComboMenu = true;
    // null: nothing dragged; true: the digits; false: the rating.
    std::optional<bool> holdingObjectType;
    rt::Ref<PxBasePoint> startMousePos;
    rt::Ref<PxBasePoint> startComboOffset;
    rt::Ref<PxTween> zoomTween;
    int32_t lastBeatHit = -1;

    void create() override;
    void update(double elapsed) override;
    void beatHit() override;

    void createTexts();
    void reloadTexts();
    void repositionCombo();
    void updateMode();
    void updateNoteDelay();

private:
    void updateComboMode();
    void updateDelayMode(double elapsed);
};
