#pragma once
// The step before gameplay and the screens that need a level's assets:
// getNextState makes the chart's stage folder (or "shared") the current
// level library, once per chart, and may stop the menu music. Transitions go
// through loadAndSwitchState.
//
// The class is also a loading screen that waits for the song's sounds and
// the level's libraries with a bar, then switches; no transition of the game
// builds it.
#include "source/MusicBeatState.h"

#include "platform/audio/Sound.h"

#include <string>

class MultiCallback;
class PxSprite;

class LoadingState : public MusicBeatState {
    PX_CLASS(LoadingState, MusicBeatState)
public:
    LoadingState(rt::Ref<PxState> target = nullptr, bool stopMusic = false, std::string directory = "");

    rt::Ref<PxState> target;
    bool stopMusic = false;
    // The level library the screen loads besides "shared".
    std::string directory;
    rt::Ref<MultiCallback> callbacks;
    // The bar's fill to reach, 0 to 1.
    double targetShit = 0;
    rt::Ref<PxSprite> funkay;
    rt::Ref<PxSprite> loadBar;

    void create() override;
    void update(double elapsed) override;
    void destroy() override;

    // Takes StageData::forceNextDirectory (clearing it): that folder, or
    // "shared" when it is null or empty, becomes the current level. Stops
    // the music when asked. Returns target.
    static rt::Ref<PxState> getNextState(const rt::Ref<PxState>& target, bool stopMusic);
    // getNextState, then the fade to target, which begins within the frame
    // the fade covers the screen (MusicBeatState::switchStateWithinFrame).
    static void loadAndSwitchState(const rt::Ref<PxState>& target, bool stopMusic = false);
    // The chart's instrumental and vocals (PlayState::SONG).
    static rt::Ref<platform::Sound> getSongPath();
    static rt::Ref<platform::Sound> getVocalPath();

private:
    void startLoads();
    void checkLoadSong(bool vocals);
    void checkLibrary(const std::string& library);
    void onLoad();
};
