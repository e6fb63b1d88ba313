#pragma once
// The global access point: the running game, its current state, the frame
// timing values, and the front ends (inputs, plugins, signals, cameras, the
// bitmap cache, sounds and the debugging aids). Static members only.
//
// Start-up order: PxG::staticInit() (from the entry point's ordered list, or
// at the latest from the game object's constructor) makes what needs no
// game; the game object's constructor then calls PxG::init.
#include "pixie/PxRenderMethod.h"
#include "runtime/Callback.h"
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

#include <optional>
#include <string>

namespace platform {
class DisplayObject;
class Stage;
} // namespace platform

class PxBasic;
class PxGame;
class PxObject;
class PxVersion;
class PxState;
class PxCamera;
class PxSprite;
class PxSave;
class PxRandom;
class PxRect;
class PxKeyboard;
class PxMouse;
class PxTouchManager;
class PxGamepadManager;
class InputFrontEnd;
class PluginFrontEnd;
class SignalFrontEnd;
class CameraFrontEnd;
class BitmapFrontEnd;
class SoundFrontEnd;
class VCRFrontEnd;
class LogFrontEnd;
class DebuggerFrontEnd;
class WatchFrontEnd;
class ConsoleFrontEnd;
class BitmapLogFrontEnd;
class BaseScaleMode;

class PxG : public rt::Object {
    PX_CLASS(PxG, rt::Object)
public:
    // The static initialiser: the time values, the default save slot, the
    // swipe list, the front ends and last the signals. Runs once; later
    // calls do nothing.
    static void staticInit();

    static rt::Ref<PxGame> game;
    // 5.0.0.
    static rt::Ref<PxVersion> VERSION;
    static int width, height;
    static int initialWidth, initialHeight;
    // Properties: the setters write the game's step and accumulator cap.
    static int updateFramerate;
    static int drawFramerate;
    static double elapsed;
    static double maxElapsed;
    static double timeScale;
    static bool fixedTimestep;
    static bool autoPause;
    // The area overlap and collide test; (-10, -10, width + 20, height + 20)
    // after a reset.
    static rt::Ref<PxRect> worldBounds;
    static int worldDivisions;
    // Unset until initRenderMethod.
    static std::optional<PxRenderMethod> renderMethod;
    static bool renderBlit, renderTile;
    static rt::Ref<PxCamera> camera;
    // Fits the game into the window; a property: set_scaleMode measures the
    // new mode at once.
    static rt::Ref<BaseScaleMode> scaleMode;
    // The seeded generator behind all game randomness.
    static rt::Ref<PxRandom> random;
    static rt::Ref<PxSave> save;
    static rt::Ref<rt::Array> swipes;

    static rt::Ref<InputFrontEnd> inputs;
    static rt::Ref<ConsoleFrontEnd> console;
    static rt::Ref<LogFrontEnd> log;
    static rt::Ref<BitmapLogFrontEnd> bitmapLog;
    static rt::Ref<WatchFrontEnd> watch;
    static rt::Ref<DebuggerFrontEnd> debugger;
    static rt::Ref<BitmapFrontEnd> bitmap;
    static rt::Ref<CameraFrontEnd> cameras;
    static rt::Ref<SignalFrontEnd> signals;

    static rt::Ref<PxKeyboard> keys;
    static rt::Ref<PxMouse> mouse;
    static rt::Ref<PxTouchManager> touches;
    static rt::Ref<PxGamepadManager> gamepads;
    static rt::Ref<PluginFrontEnd> plugins;
    static rt::Ref<VCRFrontEnd> vcr;
    static rt::Ref<SoundFrontEnd> sound;

    // The stage the game is on, else the application's main stage.
    static platform::Stage* get_stage();
    static PxState* get_state();
    static bool get_onMobile() { return false; }
    static bool get_fullscreen();
    static bool set_fullscreen(bool value);

    static void init(PxGame* game, int width, int height);
    static void initRenderMethod();
    static void initSave();
    static void reset();

    // Pairs of the two groups (or of the first with itself) whose swept boxes
    // meet inside worldBounds, found through a quad tree built for the call;
    // processCallback decides whether a pair counts, notifyCallback hears
    // each pair that does. The first defaults to the current state.
    // Callbacks must not start another overlap: that throws.
    static bool overlap(PxBasic* objectOrGroup1 = nullptr, PxBasic* objectOrGroup2 = nullptr,
                        const rt::Callback<void(PxObject*, PxObject*)>& notifyCallback = {},
                        const rt::Callback<bool(PxObject*, PxObject*)>& processCallback = {});
    // overlap with PxObject.separate deciding: a pair counts when it moved.
    static bool collide(PxBasic* objectOrGroup1 = nullptr, PxBasic* objectOrGroup2 = nullptr,
                        const rt::Callback<void(PxObject*, PxObject*)>& notifyCallback = {});
    static constexpr const char* NESTED_OVERLAP_ERROR =
        "PxG.overlap and PxG.collide cannot run inside an overlap or collide callback";

    static void switchState(const rt::Ref<PxState>& nextState);
    static void resetState();
    static void resetGame();
    static void resizeGame(int width, int height);
    static void resizeWindow(int width, int height);

    static int set_updateFramerate(int rate);
    static int set_drawFramerate(int rate);
    static PxMouse* set_mouse(const rt::Ref<PxMouse>& newMouse);
    static rt::Ref<BaseScaleMode> set_scaleMode(const rt::Ref<BaseScaleMode>& mode);

    static platform::DisplayObject* addChildBelowMouse(const rt::Ref<platform::DisplayObject>& child,
                                                       int indexModifier = 0);
    static platform::DisplayObject* removeChild(const rt::Ref<platform::DisplayObject>& child);
    static rt::Dynamic addPostProcess(rt::Dynamic postProcess) { return postProcess; }
    static void removePostProcess(rt::Dynamic postProcess) {}

    // Addresses without "http://" or "https://" get "http://" in front; the
    // platform opens them through the desktop's opener.
    static void openURL(const std::string& url, const std::string& target = "_blank");
    // The address openURL hands to the platform.
    static std::string urlToOpen(const std::string& url);
    // Whether the two sprites' opaque pixels (alpha at least the tolerance)
    // overlap on the camera's screen (PxG.camera when null).
    static bool pixelPerfectOverlap(PxSprite* sprite1, PxSprite* sprite2, int32_t alphaTolerance = 255,
                                    PxCamera* camera = nullptr);

private:
    static bool initialised_;
    static bool overlapRunning_;
};
