#pragma once
// The wipe between screens: a black curtain under a soft gradient edge that
// slides down over the old screen (fade-out, which then performs the switch
// handed to it) and on down off the new one (fade-in, which then closes).
// Sized from the default camera's zoom so a zoomed-out view stays covered.
#include "runtime/Callback.h"
#include "source/MusicBeatSubstate.h"

class PxCamera;
class PxSprite;
class PxTween;

class CustomFadeTransition : public MusicBeatSubstate {
    PX_CLASS(CustomFadeTransition, MusicBeatSubstate)
public:
    CustomFadeTransition(double duration, bool isTransIn);

    // What a fade-out does once the screen is covered (set by
    // MusicBeatState::switchState). It also runs when a fade-out is
    // destroyed, so it must bear running twice.
    static rt::Callback<void()> finishCallback;
    // The camera the next transition draws on; taken by the next one made.
    static rt::Ref<PxCamera> nextCamera;

    rt::Ref<PxTween> leTween;
    bool isTransIn = false;
    rt::Ref<PxSprite> transBlack;
    rt::Ref<PxSprite> transGradient;
    // A fade-out whose switch begins the new screen within the frame the
    // screen is covered (PxGame::switchWithinFrame), instead of that frame
    // showing the old screen covered once more: the new screen's first
    // frame comes one frame early and nothing is skipped but the repeat.
    bool handOverWithinFrame = false;

    void update(double elapsed) override;
    void destroy() override;

private:
    void hangCurtain();
    void fadeInDone(PxTween*);
    void fadeOutDone(PxTween*);

    bool updatedOnce_ = false;
};
