/*
 * Runs the game loop on a stage. The constructor sets up PxG and the timing, and create, which
 * waits for a stage, starts the first state and hooks up focus, resize and frame events. Each
 * frame turns the time passed into one or more steps and then draws once. A step first carries out
 * a pending reset, then a pending state switch, and only then updates input, sound, plugins, the
 * state and the cameras. The pair _state and _requestedState drives switching: whenever they
 * differ, the next update swaps them.
 */
#include "pixie/PxGame.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/PxState.h"
#include "pixie/graphics/tile/PxDrawBaseItem.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/touch/PxTouchManager.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "pixie/system/frontEnds/PluginFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/system/frontEnds/VCRFrontEnd.h"
#include "pixie/system/PxSplash.h"
#include "pixie/system/ui/PxSoundTray.h"
#include "platform/app/Application.h"
#include "platform/app/Clock.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/display/Stage.h"
#include "runtime/EntryGuard.h"

#include <algorithm>
#include <utility>

PxGame::PxGame(int gameWidth, int gameHeight, const rt::ClassInfo* initialState, int updateFramerate,
               int drawFramerate, bool skipSplash, bool startFullscreen)
    : _customSoundTray(&PxSoundTray::staticClass()), getTimer([]() { return platform::getTimer(); }) {
    _startFullscreen = startFullscreen;
    _inputContainer = rt::make<platform::Sprite>();

    // A size of 0 means as large as the application's stage in that direction; without a stage it
    // stays 0.
    if (gameWidth == 0 || gameHeight == 0) {
        platform::Stage* main = nullptr;
        if (auto* app = platform::Application::current()) main = app->stage();
        if (gameWidth == 0) gameWidth = main ? main->stageWidth() : 0;
        if (gameHeight == 0) gameHeight = main ? main->stageHeight() : 0;
    }

    // Has to come before the two frame rate setters: they write this object's step and accumulator
    // cap through PxG::game, which init sets. The update rate goes first because the draw rate's
    // cap is compared with the step length.
    PxG::init(this, gameWidth, gameHeight);
    PxG::set_updateFramerate(updateFramerate);
    PxG::set_drawFramerate(drawFramerate);

    // Starting with one full step in hand makes the very first frame update, even if no time has
    // passed by then.
    _accumulator = _stepMS;
    _skipSplash = skipSplash;
    _initialState = initialState ? initialState : &PxState::staticClass();

    addedListener_ = addEventListener(platform::Event::ADDED_TO_STAGE, [this](platform::Event&) { create(); });

    // A box (a script that failed to load mid-song) stops the loop; the song
    // must not play on without it and the frame after must not make up the
    // time. The platform clock holds itself; the timer may be a stand-in
    // that knows nothing of that, so the stretch is taken off the ticks too.
    modalHold_ = rt::addModalHold(
        [this] {
            heldAt_ = getTimer();
            if (PxG::sound) PxG::sound->hold();
        },
        [this] {
            // Moving the start forward hides the pause from getTicks: held at 5000 and released at
            // 8000, the start moves by 3000 and the next frame sees no jump.
            _startTime += getTimer() - heldAt_;
            if (PxG::sound) PxG::sound->release();
        });
}

// The callbacks registered with the modal hold, the assets and the stage are owned elsewhere, and
// all but the assets' one capture this object, so they must not outlive it. An id of 0 means
// nothing was registered.
PxGame::~PxGame() {
    if (modalHold_) rt::removeModalHold(modalHold_);
    if (assetsListener_) platform::assets::removeChangeListener(assetsListener_);
    if (platform::Stage* s = listenedStage_.get())
        for (platform::ListenerId id : stageListeners_) s->removeEventListener(id);
}

// Runs when the game reaches a stage, and drops its own listener so that being added again does
// not start the game twice.
void PxGame::create() {
    platform::Stage* s = stage();
    if (!s) return;
    removeEventListener(addedListener_);
    addedListener_ = 0;

    _startTime = getTimer();
    _total = getTimer() - _startTime;

    PxG::set_fullscreen(_startFullscreen);

    s->scaleMode = "noScale";
    s->align = "TL";
    // The constructor could pass the draw rate on only if the game already had a stage, so it is
    // handed over here.
    s->setFrameRate(PxG::drawFramerate);

    addChild(_inputContainer);
    if (_customSoundTray) soundTray = rt::cast<PxSoundTray>(_customSoundTray->create());
    if (soundTray) addChild(soundTray);

    // The stage may outlive this object: the destructor takes these
    // listeners off it again.
    listenedStage_ = s;
    // Input managers made before the game had a stage listen to this one,
    // still ahead of every listener a state adds.
    if (PxG::keys) PxG::keys->listenTo(s);
    if (PxG::mouse) PxG::mouse->listenTo(s);
    if (PxG::touches) PxG::touches->listenTo(s);
    using platform::Event;
    stageListeners_.push_back(s->addEventListener(Event::DEACTIVATE, [this](Event&) { onFocusLost(); }));
    stageListeners_.push_back(s->addEventListener(Event::ACTIVATE, [this](Event&) { onFocus(); }));

    // resetGame picks the first state and switchState makes it current at once. Frame events are
    // hooked up only afterwards, so the first frame finds a state that has been created.
    resetGame();
    switchState();

    stageListeners_.push_back(s->addEventListener(Event::ENTER_FRAME, [this](Event&) { onEnterFrame(); }));
    stageListeners_.push_back(s->addEventListener(Event::RESIZE, [this](Event&) { onResize(); }));

    resizeGame(s->stageWidth(), s->stageHeight());

    // Textures of a library that changed are stale: the bitmap cache of this
    // start-up hears of every change. The listener goes with the game.
    rt::Ref<BitmapFrontEnd> bitmap = PxG::bitmap;
    assetsListener_ = platform::assets::addChangeListener([bitmap] {
        if (bitmap) bitmap->onAssetsReload();
    });
}

// The handle keeps the game alive to the end of the frame, even if a script lets go of it
// meanwhile.
void PxGame::onEnterFrame() {
    rt::Ref<PxGame> keep(this);
    ticks = getTicks();
    _elapsedMS = ticks - _total;
    // Updated before the early returns below, so time spent paused or out of focus is dropped and
    // not made up later.
    _total = ticks;

    if (soundTray && soundTray->active) soundTray->update(_elapsedMS);

    if (_lostFocus && PxG::autoPause) return;

    // A paused recorder lets a frame through in two cases: a single step was asked for, which uses
    // the request up, or a state switch is waiting.
    if (PxG::vcr && PxG::vcr->paused) {
        if (PxG::vcr->stepRequested) PxG::vcr->stepRequested = false;
        else if (_state == _requestedState) return;
    }

    if (PxG::fixedTimestep) {
        // With 60 updates and 60 draws a second, a frame of 100 ms is cut to 32.33 ms: one step of
        // 16.67 runs and 15.67 is carried over to the next frame. Without the cap, slow frames
        // would queue ever more steps.
        _accumulator = std::min(_accumulator + _elapsedMS, _maxAccumulation);
        while (_accumulator >= _stepMS) {
            step();
            _accumulator -= _stepMS;
        }
    } else {
        step();
    }

    // The state asked for within this frame begins now, with the step that
    // would have begun the next frame; only the request still pending.
    if (rt::Ref<PxState> next = std::exchange(switchWithinFrame_, nullptr))
        if (next == _requestedState && _state != _requestedState && !_resetGame) step();

    draw();
}

// A reset changes _requestedState, so the update that follows switches to the new first state
// within the same step. The flag is lowered after resetGame, which means a reset requested while
// one is running is absorbed by it.
void PxGame::step() {
    if (_resetGame) {
        resetGame();
        _resetGame = false;
    }
    update();
}

void PxGame::update() {
    // An inactive or no longer existing state ends the step here, before a pending switch is
    // looked at.
    if (_state && (!_state->active || !_state->exists)) return;

    if (_state != _requestedState) switchState();
    if (!_state) return;

    // Comes first, as sound, plugins, state and cameras are all passed the PxG::elapsed it sets.
    updateElapsed();
    PxG::signals->preUpdate->dispatch0();
    updateInput();
    PxG::sound->update(PxG::elapsed);

    // Timers, then tweens, then mouse events. Held, so a plugin that
    // replaces the front end does not pull it away mid-pass.
    if (rt::Ref<PluginFrontEnd> plugins = PxG::plugins) plugins->update(PxG::elapsed);

    rt::Ref<PxState> state = _state;
    state->tryUpdate(PxG::elapsed);

    PxG::cameras->update(PxG::elapsed);
    PxG::signals->postUpdate->dispatch0();
    // Swipes last for one step: they are emptied after the state and the postUpdate listeners have
    // been able to read them.
    if (PxG::swipes) PxG::swipes->items.clear();

    // Filters change rarely: only hand them over when they differ.
    if (filtersEnabled && _filters) {
        // The qualified call applies the filters to the display object; this class's own
        // setFilters only stores them.
        if (filters() != *_filters) platform::DisplayObject::setFilters(*_filters);
    } else if (!filters().empty()) {
        platform::DisplayObject::setFilters({});
    }
}

// Sets the seconds one update covers. Fixed: 60 updates a second at a timeScale of 0.5 give
// 0.00833. Variable: a 250 ms frame at 0.5 gives 0.125, cut to 0.1 * 0.5 = 0.05. Scaling the cap
// too keeps the limit at 0.1 s of real time at any speed.
void PxGame::updateElapsed() {
    if (PxG::fixedTimestep) {
        PxG::elapsed = PxG::timeScale * _stepSeconds;
    } else {
        PxG::elapsed = _elapsedMS / 1000.0 * PxG::timeScale;
        double cap = PxG::maxElapsed * PxG::timeScale;
        if (PxG::elapsed > cap) PxG::elapsed = cap;
    }
}

void PxGame::updateInput() { PxG::inputs->update(); }

// Plugins draw before the state. With the tile renderer, the cameras render after both have drawn
// and before they are unlocked. A hidden state skips everything, the two draw signals included.
void PxGame::draw() {
    if (!_state || !_state->visible || !_state->exists) return;
    rt::Ref<PxState> state = _state;

    PxG::signals->preDraw->dispatch0();
    if (PxG::renderTile) PxDrawBaseItem::drawCalls = 0;
    PxG::cameras->lock();
    if (rt::Ref<PluginFrontEnd> plugins = PxG::plugins) plugins->draw();
    state->draw();
    if (PxG::renderTile) PxG::cameras->render();
    PxG::cameras->unlock();
    PxG::signals->postDraw->dispatch0();
}

// Cameras, inputs and sounds are cleared and preStateSwitch is sent while the old state still
// exists; the bitmap cache is cleared once that state has been destroyed.
void PxGame::switchState() {
    PxG::cameras->reset();
    PxG::inputs->onStateSwitch();
    PxG::sound->destroy(false);
    PxG::signals->preStateSwitch->dispatch0();

    if (rt::Ref<PxState> old = _state) old->destroy();
    PxG::bitmap->clearCache();

    // Set before create runs, so PxG::get_state already returns the new state inside it. A switch
    // requested during create leaves the two handles different and is carried out by a later
    // update.
    _state = _requestedState;
    if (!_state) return;

    if (_gameJustStarted) PxG::signals->preGameStart->dispatch0();
    PxG::signals->preStateCreate->dispatchWith<PxState*>(_state.get());
    rt::Ref<PxState> state = _state;
    state->create();
    if (_gameJustStarted) gameStart();
    PxG::signals->postStateSwitch->dispatch0();
}

void PxGame::resetGame() {
    // The first state is constructed before PxG::reset below, so values such as timeScale set in
    // its constructor are overwritten; those set in its create are kept.
    PxG::signals->preGameReset->dispatch0();
    // The splash shows once; it sets nextState, which later resets see.
    if (_skipSplash || PxSplash::nextState) {
        rt::Ref<PxState> first;
        if (_initialState) first = rt::cast<PxState>(_initialState->create());
        if (!first) first = rt::make<PxState>();
        _requestedState = first;
        if (!PxSplash::nextState) _gameJustStarted = true;
    } else {
        // Taken on the first start with a splash. Later resets find nextState set, go straight to
        // the initial state and leave _gameJustStarted alone.
        PxSplash::nextState = _initialState;
        _requestedState = rt::make<PxSplash>();
        _skipSplash = true;
    }
    PxG::reset();
    PxG::signals->postGameReset->dispatch0();
}

// The flag drops after the signal, so its listeners still see a game that has just started.
void PxGame::gameStart() {
    PxG::signals->postGameStart->dispatch0();
    _gameJustStarted = false;
}

void PxGame::onFocus() {
    _lostFocus = false;
    PxG::signals->focusGained->dispatch0();
    if (rt::Ref<PxState> state = _state) state->onFocus();
    if (PxG::autoPause) {
        if (platform::Stage* s = stage()) s->setFrameRate(PxG::drawFramerate);
        PxG::sound->onFocus();
        PxG::inputs->onFocus();
    }
}

// The loss is noted even with autoPause off; onEnterFrame tests both, so turning autoPause on
// later pauses the game at the next frame.
void PxGame::onFocusLost() {
    _lostFocus = true;
    PxG::signals->focusLost->dispatch0();
    if (rt::Ref<PxState> state = _state) state->onFocusLost();
    if (PxG::autoPause) {
        if (platform::Stage* s = stage()) s->setFrameRate(focusLostFramerate);
        PxG::sound->onFocusLost();
        PxG::inputs->onFocusLost();
    }
}

void PxGame::onResize() {
    if (PxG::renderTile) PxG::bitmap->onContext();
    if (platform::Stage* s = stage()) resizeGame(s->stageWidth(), s->stageHeight());
}

// The scale mode is measured first, so the state, the cameras and the listeners of gameResized all
// work with the new fit.
void PxGame::resizeGame(int width, int height) {
    PxG::resizeGame(width, height);
    if (rt::Ref<PxState> state = _state) state->onResize(width, height);
    PxG::cameras->resize();
    PxG::signals->gameResized->dispatchWith<int, int>(width, height);
    if (soundTray) soundTray->screenCenter();
}

// Takes effect at the end of the next full update, and only while filtersEnabled is set.
void PxGame::setFilters(std::vector<rt::Ref<platform::BitmapFilter>> filters) { _filters = std::move(filters); }

int PxGame::getTicks() { return getTimer() - _startTime; }

// Notes the pending state, so that onEnterFrame can start it in this frame. If another state is
// requested after this call, the note no longer matches and the switch waits for the next step.
void PxGame::switchWithinFrame() {
    switchWithinFrame_ = _state != _requestedState ? _requestedState : nullptr;
}

// These are plain fields: a script that writes _stepMS here does not get the matching _stepSeconds
// and _maxAccumulation that PxG::set_updateFramerate works out.
PX_REGISTER(PxGame, "pixie.PxGame") {
    r.field("focusLostFramerate", &PxGame::focusLostFramerate);
    r.field("soundTray", &PxGame::soundTray);
    r.field("ticks", &PxGame::ticks);
    r.field("filtersEnabled", &PxGame::filtersEnabled);
    r.field("_gameJustStarted", &PxGame::_gameJustStarted);
    r.field("_state", &PxGame::_state);
    r.field("_total", &PxGame::_total);
    r.field("_startTime", &PxGame::_startTime);
    r.field("_accumulator", &PxGame::_accumulator);
    r.field("_elapsedMS", &PxGame::_elapsedMS);
    r.field("_stepMS", &PxGame::_stepMS);
    r.field("_stepSeconds", &PxGame::_stepSeconds);
    r.field("_maxAccumulation", &PxGame::_maxAccumulation);
    r.field("_lostFocus", &PxGame::_lostFocus);
    r.field("_inputContainer", &PxGame::_inputContainer);
    r.field("_skipSplash", &PxGame::_skipSplash);
    r.field("_startFullscreen", &PxGame::_startFullscreen);
    r.field("_requestedState", &PxGame::_requestedState);
    r.field("_resetGame", &PxGame::_resetGame);
    // Lets a script supply its own clock. One put in after create has to continue from the old
    // reading, since _startTime was taken from it.
    r.field("getTimer", &PxGame::getTimer);
    r.method("create", &PxGame::create);
    r.method("onEnterFrame", &PxGame::onEnterFrame);
    r.method("step", &PxGame::step);
    r.method("update", &PxGame::update);
    r.method("updateElapsed", &PxGame::updateElapsed);
    r.method("updateInput", &PxGame::updateInput);
    r.method("draw", &PxGame::draw);
    r.method("switchState", &PxGame::switchState);
    r.method("resetGame", &PxGame::resetGame);
    r.method("gameStart", &PxGame::gameStart);
    r.method("onFocus", &PxGame::onFocus);
    r.method("onFocusLost", &PxGame::onFocusLost);
    r.method("onResize", &PxGame::onResize);
    r.method("resizeGame", &PxGame::resizeGame);
    r.method("getTicks", &PxGame::getTicks);
}
