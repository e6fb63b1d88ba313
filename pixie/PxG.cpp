/*
 * Holds the engine's global state and the operations on it that game code and scripts call.
 * staticInit makes the objects that need no game, and init then ties in a game, its input devices,
 * the save slot and the renderer choice. Several entry points call staticInit themselves, so they
 * work even when nothing has started yet. State switches and game resets are not carried out here:
 * they are left as requests in the game object, which acts on them in its next step. The frame
 * rate setters likewise write straight into the game's timing fields. The registration at the end
 * gives scripts the same members by name.
 */
#include "pixie/PxG.h"

#include "pixie/PxCamera.h"
#include "pixie/PxGame.h"
#include "pixie/PxObject.h"
#include "pixie/PxState.h"
#include "pixie/math/PxMath.h"
#include "pixie/math/PxRandom.h"
#include "pixie/math/PxRect.h"
#include "pixie/system/PxQuadTree.h"
#include "pixie/system/PxVersion.h"
#include "pixie/input/gamepad/PxGamepadManager.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/input/touch/PxTouchManager.h"
#include "pixie/system/frontEnds/BitmapFrontEnd.h"
#include "pixie/system/frontEnds/BitmapLogFrontEnd.h"
#include "pixie/system/frontEnds/CameraFrontEnd.h"
#include "pixie/system/frontEnds/ConsoleFrontEnd.h"
#include "pixie/system/frontEnds/DebuggerFrontEnd.h"
#include "pixie/system/frontEnds/InputFrontEnd.h"
#include "pixie/system/frontEnds/LogFrontEnd.h"
#include "pixie/system/frontEnds/PluginFrontEnd.h"
#include "pixie/system/frontEnds/SignalFrontEnd.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/system/frontEnds/VCRFrontEnd.h"
#include "pixie/system/frontEnds/WatchFrontEnd.h"
#include "pixie/system/scaleModes/RatioScaleMode.h"
#include "pixie/util/PxSave.h"
#include "platform/system/Memory.h"
#include "platform/app/Application.h"
#include "pixie/PxSprite.h"
#include "pixie/util/PxCollision.h"
#include "platform/app/Window.h"
#include "platform/display/Stage.h"
#include "platform/system/Url.h"
#include "runtime/Error.h"

#include <cmath>
#include <cstdlib>

// Set at the start of staticInit and not cleared in this code, so the front ends are made once for
// the whole run, however many games follow.
bool PxG::initialised_ = false;
// True from the moment overlap has its tree until that call returns or throws; overlap refuses to
// start while it is set.
bool PxG::overlapRunning_ = false;

// A counted handle: it keeps the game alive until another init puts a different one here.
rt::Ref<PxGame> PxG::game;
rt::Ref<PxVersion> PxG::VERSION;
int PxG::width = 0;
int PxG::height = 0;
int PxG::initialWidth = 0;
int PxG::initialHeight = 0;
int PxG::updateFramerate = 0;
int PxG::drawFramerate = 0;
double PxG::elapsed = 0;
// Seconds, before time scaling. It matters only with a variable timestep, where
// PxGame::updateElapsed caps a long frame with it.
double PxG::maxElapsed = 0.1;
double PxG::timeScale = 1.0;
bool PxG::fixedTimestep = true;
bool PxG::autoPause = true;
rt::Ref<PxRect> PxG::worldBounds;
int PxG::worldDivisions = 6;
std::optional<PxRenderMethod> PxG::renderMethod;
bool PxG::renderBlit = false;
bool PxG::renderTile = false;
rt::Ref<PxCamera> PxG::camera;
rt::Ref<BaseScaleMode> PxG::scaleMode;
rt::Ref<PxRandom> PxG::random;
rt::Ref<PxSave> PxG::save;
rt::Ref<rt::Array> PxG::swipes;
rt::Ref<InputFrontEnd> PxG::inputs;
rt::Ref<ConsoleFrontEnd> PxG::console;
rt::Ref<LogFrontEnd> PxG::log;
rt::Ref<BitmapLogFrontEnd> PxG::bitmapLog;
rt::Ref<WatchFrontEnd> PxG::watch;
rt::Ref<DebuggerFrontEnd> PxG::debugger;
rt::Ref<BitmapFrontEnd> PxG::bitmap;
rt::Ref<CameraFrontEnd> PxG::cameras;
rt::Ref<SignalFrontEnd> PxG::signals;
rt::Ref<PxKeyboard> PxG::keys;
rt::Ref<PxMouse> PxG::mouse;
rt::Ref<PxTouchManager> PxG::touches;
rt::Ref<PxGamepadManager> PxG::gamepads;
rt::Ref<PluginFrontEnd> PxG::plugins;
rt::Ref<VCRFrontEnd> PxG::vcr;
rt::Ref<SoundFrontEnd> PxG::sound;

// The flag is set before anything is made, so a call that comes back in from one of the
// constructors returns at once instead of recursing; members further down the list are still null
// at that point. Sound, plugins, keys, touches and gamepads are not made here but in init, so code
// that runs before a game exists must test them for null.
void PxG::staticInit() {
    if (initialised_) return;
    initialised_ = true;
    platform::preferLargePages();
    timeScale = 1.0;
    autoPause = true;
    fixedTimestep = true;
    worldDivisions = 6;
    VERSION = rt::make<PxVersion>(5, 0, 0);
    elapsed = 0;
    maxElapsed = 0.1;
    scaleMode = rt::make<RatioScaleMode>();
    worldBounds = PxRect::get(0, 0, 0, 0);
    save = rt::make<PxSave>();
    random = rt::make<PxRandom>();
    swipes = rt::make<rt::Array>();
    inputs = rt::make<InputFrontEnd>();
    console = rt::make<ConsoleFrontEnd>();
    log = rt::make<LogFrontEnd>();
    bitmapLog = rt::make<BitmapLogFrontEnd>();
    watch = rt::make<WatchFrontEnd>();
    debugger = rt::make<DebuggerFrontEnd>();
    bitmap = rt::make<BitmapFrontEnd>();
    cameras = rt::make<CameraFrontEnd>();
    initialWidth = 0;
    initialHeight = 0;
    signals = rt::make<SignalFrontEnd>();
}

// The game's own stage wins once it is on one. Before that the application's stage is used, which
// lets init measure the window although the game has not been added yet. Null when there is
// neither.
platform::Stage* PxG::get_stage() {
    if (game && game->stage()) return game->stage();
    if (auto* app = platform::Application::current()) return app->stage();
    return nullptr;
}

PxState* PxG::get_state() { return game ? game->_state.get() : nullptr; }

bool PxG::get_fullscreen() {
    platform::Stage* s = get_stage();
    if (!s) return false;
    const std::string& state = s->displayState();
    return state == "fullScreen" || state == "fullScreenInteractive";
}

// Returns the value asked for even when there is no stage to change; get_fullscreen tells what the
// stage really reports.
bool PxG::set_fullscreen(bool value) {
    if (platform::Stage* s = get_stage()) s->setDisplayState(value ? "fullScreen" : "normal");
    return value;
}

// Called from the game's constructor. The order matters: staticInit makes scaleMode and inputs,
// which are used below without a test, and game is set before get_stage and the device set-up look
// at it. Sizes lose their sign, so -640 becomes 640.
void PxG::init(PxGame* newGame, int newWidth, int newHeight) {
    staticInit();
    game = newGame;
    width = std::abs(newWidth);
    height = std::abs(newHeight);
    initRenderMethod();
    initialWidth = width;
    initialHeight = height;
    // Measured against the main window's stage; a game made before any
    // window exists is measured when it reaches a stage.
    if (platform::Stage* s = get_stage()) scaleMode->onMeasure(s->stageWidth(), s->stageHeight());

    keys = inputs->add(rt::make<PxKeyboard>());
    // Goes through set_mouse rather than a plain add, because a mouse of an earlier game may still
    // be registered and has to be replaced and destroyed.
    set_mouse(rt::make<PxMouse>(newGame ? newGame->_inputContainer.get() : nullptr));
    touches = inputs->add(rt::make<PxTouchManager>());
    gamepads = inputs->add(rt::make<PxGamepadManager>());

    initSave();

    plugins = rt::make<PluginFrontEnd>();
    vcr = rt::make<VCRFrontEnd>();
    // One front end for the whole run: it holds the music across games.
    if (!sound) sound = rt::make<SoundFrontEnd>();
}

// With a window, the context type decides: "opengles" gives DRAW_TILES, a type outside the three
// listed gives BLITTING. renderTile and renderBlit are kept as exact opposites, and new objects
// default to whole-pixel positions only when blitting.
void PxG::initRenderMethod() {
    // Without a window (headless logic tests) the engine still takes the
    // tile renderer, the only one this engine draws with.
    bool tiles = true;
    if (auto* app = platform::Application::current()) {
        if (platform::Window* w = app->window()) {
            std::string type = w->contextType();
            tiles = type == "opengl" || type == "opengles" || type == "webgl";
        }
    }
    renderMethod = tiles ? PxRenderMethod::DRAW_TILES : PxRenderMethod::BLITTING;
    renderTile = tiles;
    renderBlit = !tiles;
    PxObject::defaultPixelPerfectPosition = renderBlit;
}

// Binds the default save once: a save that is already bound is left alone, so a second game keeps
// the slot of the first. The slot name comes from the application's "file" entry, and validate
// receives an empty string when there is no application or no such entry. Data is merged in from
// "pixie" only when the bound save holds nothing.
void PxG::initSave() {
    staticInit();
    if (save->get_isBound()) return;
    std::string file;
    if (auto* app = platform::Application::current()) {
        auto it = app->meta.find("file");
        if (it != app->meta.end()) file = it->second;
    }
    save->bind(PxSave::validate(file));
    if (save->isEmpty()) save->mergeDataFrom("pixie", rt::Dynamic(), false, false);
}

// Puts the shared values back to their starting point; PxGame::resetGame calls it after choosing
// the first state. The game, its size, the scale mode, the save and the plugins are left as they
// are.
void PxG::reset() {
    staticInit();
    random->resetInitialSeed();
    bitmap->reset();
    inputs->reset();
    // Sound exists only after init, so a reset before any game must skip it. PxGame::switchState
    // passes false here, a game reset passes true.
    if (sound) sound->destroy(true);
    elapsed = 0;
    timeScale = 1;
    maxElapsed = 0.1;
    autoPause = true;
    fixedTimestep = true;
    // Leaves a margin of 10 on each side: a 640 by 480 game gets a box from (-10, -10) that is 660
    // wide and 500 high.
    worldBounds->set(-10, -10, width + 20, height + 20);
    worldDivisions = 6;
}

bool PxG::overlap(PxBasic* objectOrGroup1, PxBasic* objectOrGroup2,
                  const rt::Callback<void(PxObject*, PxObject*)>& notifyCallback,
                  const rt::Callback<bool(PxObject*, PxObject*)>& processCallback) {
    // The tree's working state is shared by every call: a nested call would
    // overwrite it under the running one.
    if (overlapRunning_) throw rt::Error(NESTED_OVERLAP_ERROR);
    // Must come before worldBounds is dereferenced below, since staticInit is what makes it.
    staticInit();
    // The default is filled in before the two arguments are compared. So overlap(nullptr, state)
    // with the current state also ends up as one group tested against itself, which the tree is
    // told by a null second group. With no group and no state there is nothing to test and the
    // result is false.
    if (!objectOrGroup1) objectOrGroup1 = get_state();
    if (objectOrGroup2 == objectOrGroup1) objectOrGroup2 = nullptr;
    if (!objectOrGroup1) return false;

    // The division count is a static of the tree class, so it is written afresh from
    // worldDivisions for each call, before the tree is fetched.
    PxQuadTree::divisions = worldDivisions;
    const PxRect& bounds = *worldBounds;
    rt::Ref<PxQuadTree> tree = PxQuadTree::recycle(bounds.x, bounds.y, bounds.width, bounds.height);
    // Raised only once recycle has returned: had recycle thrown, Finish would not exist yet and
    // nothing would lower the flag again.
    overlapRunning_ = true;
    // Also when a callback throws: the tree goes back and later calls run.
    struct Finish {
        // A plain pointer is enough, because the handle above is declared earlier and so is
        // released after this guard has run.
        PxQuadTree* tree;
        ~Finish() {
            tree->destroy();
            overlapRunning_ = false;
        }
    } finish{tree.get()};
    tree->load(objectOrGroup1, objectOrGroup2, notifyCallback, processCallback);
    // The result is worked out before the guard's destructor runs, so the tree is still whole
    // while execute walks it.
    return tree->execute();
}

// separate is the processCallback here, so it both moves a pair apart and decides whether
// notifyCallback hears of it. The ban on nested calls in overlap applies to this function too.
bool PxG::collide(PxBasic* objectOrGroup1, PxBasic* objectOrGroup2,
                  const rt::Callback<void(PxObject*, PxObject*)>& notifyCallback) {
    // Made once: a collide every frame allocates no callback.
    static const rt::Callback<bool(PxObject*, PxObject*)> separate(&PxObject::separate);
    return overlap(objectOrGroup1, objectOrGroup2, notifyCallback, separate);
}

// Only records the request. The current state is asked first through switchTo and can refuse by
// returning false, in which case _requestedState stays as it was. The swap itself happens in
// PxGame::update, when it finds _state and _requestedState different, so the running state is not
// destroyed under its caller.
void PxG::switchState(const rt::Ref<PxState>& nextState) {
    // A null state would leave the game without a screen to update or draw.
    if (!game || !nextState) return;
    PxState* current = game->_state.get();
    if (!current || current->switchTo(nextState.get())) game->_requestedState = nextState;
}

// Makes a new object of the current state's class and requests it like any other state. It has to
// be a new object, since the game detects a switch by comparing the two handles. The current state
// can refuse this through switchTo as well.
void PxG::resetState() {
    if (!game || !game->_state) return;
    rt::Ref<rt::Object> fresh = game->_state->getClass().create();
    switchState(rt::cast<PxState>(fresh));
}

// Raises a flag that PxGame::step acts on before its next update.
void PxG::resetGame() {
    if (game) game->_resetGame = true;
}

// Only measures the scale mode. PxGame::resizeGame calls this first and then tells the state, the
// cameras and the listeners.
void PxG::resizeGame(int newWidth, int newHeight) {
    staticInit();
    scaleMode->onMeasure(newWidth, newHeight);
}

// The game's onResize measures the new mode with the stage's present size and passes the change on
// to state and cameras. While the game has no stage that measuring waits until PxGame::create.
rt::Ref<BaseScaleMode> PxG::set_scaleMode(const rt::Ref<BaseScaleMode>& mode) {
    // Without a mode nothing could turn window pixels into game pixels:
    // a null mode is refused and the current one kept.
    if (!mode) return scaleMode;
    scaleMode = mode;
    if (game) game->onResize();
    return mode;
}

void PxG::resizeWindow(int w, int h) {
    if (auto* app = platform::Application::current())
        if (platform::Window* win = app->window()) win->resize(w, h);
}

// Sets the length of one fixed step: 60 gives about 16.67 ms, or 0.01667 s. The sign is dropped
// from the step but kept in updateFramerate. The accumulator cap is raised to at least one step,
// as a lower cap would keep the loop in onEnterFrame from ever running one.
int PxG::set_updateFramerate(int rate) {
    updateFramerate = rate;
    if (game) {
        game->_stepMS = std::fabs(1000.0 / rate);
        game->_stepSeconds = game->_stepMS / 1000.0;
        if (game->_maxAccumulation < game->_stepMS) game->_maxAccumulation = game->_stepMS;
    }
    return rate;
}

int PxG::set_drawFramerate(int rate) {
    // The absolute value of INT32_MIN does not fit in an int, so that one input is mapped to the
    // largest int instead.
    drawFramerate = rate == INT32_MIN ? INT32_MAX : std::abs(rate);
    if (game) {
        if (platform::Stage* s = game->stage()) s->setFrameRate(drawFramerate);
        // Caps the time a slow frame may make up at just under two drawn frames: 60 gives 2000 /
        // 60 - 1, about 32.33 ms. If updates are slower than drawing, the step length wins:
        // drawing at 120 gives 15.67 ms, which is raised to 33.33 ms for 30 updates a second.
        game->_maxAccumulation = 2000.0 / drawFramerate - 1;
        if (game->_maxAccumulation < game->_stepMS) game->_maxAccumulation = game->_stepMS;
    }
    return rate;
}

// The first mouse is simply added. Later ones must take the old one's place in the input list, and
// only if replace agrees is the old mouse destroyed; otherwise it stays current and is returned.
PxMouse* PxG::set_mouse(const rt::Ref<PxMouse>& newMouse) {
    staticInit();
    if (!mouse) {
        inputs->add(newMouse);
        mouse = newMouse;
        return mouse.get();
    }
    // This handle keeps the old mouse alive past the assignment to mouse below, so that destroy
    // can still be called on it.
    rt::Ref<PxMouse> old = mouse;
    if (inputs->replace(old.get(), newMouse.get())) {
        mouse = newMouse;
        old->destroy();
        return mouse.get();
    }
    return old.get();
}

// Inserting at the input container's own index pushes the container up by one, so the child lands
// directly beneath it. With the container at index 3 of 5 children, a modifier of 0 gives 3, -1
// gives 2, and 10 gives 13, which is cut to 5.
platform::DisplayObject* PxG::addChildBelowMouse(const rt::Ref<platform::DisplayObject>& child, int indexModifier) {
    if (!game || !child) return child.get();
    // Scripts pass any modifier: the sum wraps in 32 bits and is kept inside
    // [0, number of children].
    int index = PxMath::maxAdd(game->getChildIndex(game->_inputContainer.get()), indexModifier, game->numChildren());
    game->addChildAt(child, index);
    return child.get();
}

// A child that is not directly in the game has a negative index and is left where it is; the same
// pointer comes back either way.
platform::DisplayObject* PxG::removeChild(const rt::Ref<platform::DisplayObject>& child) {
    if (game && child && game->getChildIndex(child.get()) >= 0) game->removeChild(child.get());
    return child.get();
}

// Searching backwards from position 0 can match only at the very start, so a scheme that appears
// later in the string, such as in a query, does not count.
std::string PxG::urlToOpen(const std::string& url) {
    // Case-sensitive, as the pattern ^https?:// is.
    if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0) return url;
    return "http://" + url;
}

void PxG::openURL(const std::string& url, const std::string& target) { platform::openURL(urlToOpen(url), target); }

bool PxG::pixelPerfectOverlap(PxSprite* sprite1, PxSprite* sprite2, int32_t alphaTolerance, PxCamera* camera) {
    return PxCollision::pixelPerfectCheck(sprite1, sprite2, alphaTolerance, camera);
}

namespace {
// Scripts pass states and display objects as object values.
void switchStateByName(PxState* next) { PxG::switchState(next); }
// The raw pointer becomes a counted handle for the call, as the PxG function takes a handle.
platform::DisplayObject* addChildBelowMouseByName(platform::DisplayObject* child, int indexModifier) {
    return PxG::addChildBelowMouse(child, indexModifier);
}
platform::DisplayObject* removeChildByName(platform::DisplayObject* child) { return PxG::removeChild(child); }
} // namespace

// Names that scripts can use. Members whose setter has side effects are registered as properties,
// so that a script's assignment runs the setter; as a plain field, updateFramerate would change
// without the game's step following it.
PX_REGISTER(PxG, "pixie.PxG") {
    r.staticOnly();
    r.staticField("game", &PxG::game);
    r.staticField("VERSION", &PxG::VERSION);
    r.staticField("width", &PxG::width);
    r.staticField("height", &PxG::height);
    r.staticField("initialWidth", &PxG::initialWidth);
    r.staticField("initialHeight", &PxG::initialHeight);
    r.staticProperty("updateFramerate", +[]() { return PxG::updateFramerate; }, &PxG::set_updateFramerate);
    r.staticProperty("drawFramerate", +[]() { return PxG::drawFramerate; }, &PxG::set_drawFramerate);
    r.staticField("elapsed", &PxG::elapsed);
    r.staticField("maxElapsed", &PxG::maxElapsed);
    r.staticField("timeScale", &PxG::timeScale);
    r.staticField("fixedTimestep", &PxG::fixedTimestep);
    r.staticField("autoPause", &PxG::autoPause);
    r.staticField("worldBounds", &PxG::worldBounds);
    r.staticField("worldDivisions", &PxG::worldDivisions);
    r.staticField("renderMethod", &PxG::renderMethod);
    r.staticField("renderBlit", &PxG::renderBlit);
    r.staticField("renderTile", &PxG::renderTile);
    r.staticField("camera", &PxG::camera);
    r.staticProperty("scaleMode", +[]() { return PxG::scaleMode; }, &PxG::set_scaleMode);
    r.staticField("random", &PxG::random);
    r.staticField("save", &PxG::save);
    r.staticField("swipes", &PxG::swipes);
    r.staticField("inputs", &PxG::inputs);
    r.staticField("console", &PxG::console);
    r.staticField("log", &PxG::log);
    r.staticField("bitmapLog", &PxG::bitmapLog);
    r.staticField("watch", &PxG::watch);
    r.staticField("debugger", &PxG::debugger);
    r.staticField("bitmap", &PxG::bitmap);
    r.staticField("cameras", &PxG::cameras);
    r.staticField("signals", &PxG::signals);
    r.staticField("keys", &PxG::keys);
    r.staticProperty("mouse", +[]() { return PxG::mouse; }, +[](rt::Ref<PxMouse> m) { return PxG::set_mouse(m); });
    r.staticField("touches", &PxG::touches);
    r.staticField("gamepads", &PxG::gamepads);
    r.staticField("plugins", &PxG::plugins);
    r.staticField("vcr", &PxG::vcr);
    r.staticField("sound", &PxG::sound);
    // Registered with a getter alone, like state and onMobile below: these are worked out on each
    // read and have no setter.
    r.staticProperty("stage", &PxG::get_stage);
    r.staticProperty("state", &PxG::get_state);
    r.staticProperty("onMobile", &PxG::get_onMobile);
    r.staticProperty("fullscreen", &PxG::get_fullscreen, &PxG::set_fullscreen);
    r.staticMethod("init", &PxG::init);
    r.staticMethod("initRenderMethod", &PxG::initRenderMethod);
    r.staticMethod("initSave", &PxG::initSave);
    // The list holds the defaults for the trailing parameters: four here cover them all, while the
    // single 0 of addChildBelowMouse fills only its modifier. They repeat the defaults in the
    // header and must be changed together with them.
    r.staticMethod("overlap", &PxG::overlap, {rt::Dynamic(), rt::Dynamic(), rt::Dynamic(), rt::Dynamic()});
    r.staticMethod("collide", &PxG::collide, {rt::Dynamic(), rt::Dynamic(), rt::Dynamic()});
    r.staticMethod("switchState", &switchStateByName);
    r.staticMethod("resetState", &PxG::resetState);
    r.staticMethod("resetGame", &PxG::resetGame);
    r.staticMethod("resizeGame", &PxG::resizeGame);
    r.staticMethod("resizeWindow", &PxG::resizeWindow);
    r.staticMethod("reset", &PxG::reset);
    r.staticMethod("addPostProcess", &PxG::addPostProcess);
    r.staticMethod("removePostProcess", &PxG::removePostProcess);
    r.staticMethod("addChildBelowMouse", &addChildBelowMouseByName, {rt::Dynamic(0)});
    r.staticMethod("removeChild", &removeChildByName);
    r.staticMethod("openURL", &PxG::openURL, {rt::Dynamic("_blank")});
    r.staticMethod("pixelPerfectOverlap", &PxG::pixelPerfectOverlap, {rt::Dynamic(255), rt::Dynamic()});
}
