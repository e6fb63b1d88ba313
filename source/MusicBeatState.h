#pragma once
// The base of every game screen (a widget-kit state, so editors hear their
// widgets through getEvent): follows the song clock into a current step
// and beat each frame and calls the step and beat hooks, and changes screens
// through the fade (switchState). Subclasses override create, update and the
// hooks and call the base.
#include "pixie/ui/PxUIState.h"

#include <cstdint>

class Controls;

class MusicBeatState : public PxUIState {
    PX_CLASS(MusicBeatState, PxUIState)
public:
    MusicBeatState() = default;

    // Free for subclasses and scripts; the base never changes them.
    double lastBeat = 0;
    double lastStep = 0;
    int32_t curStep = 0;
    int32_t curBeat = 0;

    // Player 1's controls (null before the players exist).
    rt::Ref<Controls> get_controls() const;

    void create() override;
    void update(double elapsed) override;
    // Calls beatHit on every fourth step; overrides call this first.
    virtual void stepHit();
    virtual void beatHit() {}
    void updateCurStep();
    void updateBeat();
    // Only a playing video hears of focus changes; the engine's own pause
    // on focus loss is the game object's business.
    void onFocusLost() override;
    void onFocus() override;

    // Fades the screen out, then switches to nextState; the current screen
    // itself starts a fresh instance of its class.
    static void switchState(const rt::Ref<PxState>& nextState);
    // The same, with the new screen begun within the frame the fade-out
    // covers the screen (CustomFadeTransition::handOverWithinFrame).
    static void switchStateWithinFrame(const rt::Ref<PxState>& nextState);
    static void resetState();
    static MusicBeatState* getState();

    // The step of the song clock's position less `shift` ms, counted along
    // the tempo map; the entry is chosen by the unshifted position.
    static int32_t stepOfClock(double shift);
    // Whole beats, rounded down (step -1 is beat -1).
    static int32_t beatOfStep(int32_t step);

private:
    static void fadeToState(const rt::Ref<PxState>& nextState, bool withinFrame);
};
