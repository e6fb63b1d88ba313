#pragma once
// The game object: a display sprite on the platform stage that owns the
// frame loop. Each stage frame it measures the elapsed time, runs zero or
// more fixed update steps (or one variable step) and draws once; it performs
// state switches and game resets at the start of a step, pauses while the
// window lacks focus (with PxG.autoPause) and forwards resizes.
//
// Time comes from getTimer (the platform timer unless replaced), so tests
// drive exact frames: replace getTimer or install a ManualClock, then call
// the stage's enterFrame().
#include "platform/display/EventDispatcher.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "runtime/Callback.h"
#include "runtime/Reflect.h"

#include <optional>
#include <vector>

namespace platform {
class BitmapFilter;
}

class PxState;
class PxSoundTray;

class PxGame : public platform::Sprite {
    PX_CLASS(PxGame, platform::Sprite)
public:
    // A width or height of 0 takes the main stage's; no initial state class
    // means PxState.
    explicit PxGame(int gameWidth = 0, int gameHeight = 0, const rt::ClassInfo* initialState = nullptr,
                    int updateFramerate = 60, int drawFramerate = 60, bool skipSplash = false,
                    bool startFullscreen = false);
    ~PxGame() override;

    int focusLostFramerate = 10;
    rt::Ref<PxSoundTray> soundTray;
    int ticks = 0;
    bool filtersEnabled = true;

    bool _gameJustStarted = false;
    const rt::ClassInfo* _initialState = nullptr;
    rt::Ref<PxState> _state;
    int _total = 0;
    int _startTime = 0;
    double _accumulator = 0;
    double _elapsedMS = 0;
    double _stepMS = 0;
    double _stepSeconds = 0;
    double _maxAccumulation = 0;
    bool _lostFocus = false;
    std::optional<std::vector<rt::Ref<platform::BitmapFilter>>> _filters;
    rt::Ref<platform::Sprite> _inputContainer;
    const rt::ClassInfo* _customSoundTray = nullptr;
    bool _skipSplash = false;
    bool _startFullscreen = false;
    rt::Ref<PxState> _requestedState;
    bool _resetGame = false;
    // The loop's time source, whole milliseconds.
    rt::Callback<int()> getTimer;

    void create();
    void onEnterFrame();
    void step();
    void update();
    void updateElapsed();
    void updateInput();
    void draw();
    void switchState();
    void resetGame();
    void gameStart();
    void onFocus();
    void onFocusLost();
    void onResize();
    void resizeGame(int width, int height);
    void setFilters(std::vector<rt::Ref<platform::BitmapFilter>> filters);
    int getTicks();
    // Asks that the switch now pending be done within this frame: once the
    // frame's steps have run, one more step performs it and runs the new
    // state's first update, and the frame draws that. The step the next
    // frame would have begun with comes one frame early; every later step
    // keeps its frame. For a switch whose last frame would show nothing new
    // (a screen fully covered); every other request waits for the next
    // step. Dropped when another state is requested first.
    void switchWithinFrame();

private:
    platform::ListenerId addedListener_ = 0;
    // Stage listeners, removed when the game object goes.
    std::vector<platform::ListenerId> stageListeners_;
    rt::Weak<platform::Stage> listenedStage_;
    // The asset libraries' change listener (0: none).
    int assetsListener_ = 0;
    // While a message box is open the loop's time, the clock and the sounds
    // stand still; this game's part in that (0: none).
    int modalHold_ = 0;
    int heldAt_ = 0;
    // The request switchWithinFrame was asked for (null: none).
    rt::Ref<PxState> switchWithinFrame_;
};
