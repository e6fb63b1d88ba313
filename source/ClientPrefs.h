#pragma once
// The player's saved preferences and key bindings, all static: read
// directly by the whole game and written by name from the options screens
// and scripts.
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>

class ClientPrefs : public rt::Object {
    PX_CLASS(ClientPrefs, rt::Object)
public:
    // --- Key bindings ---------------------------------------------------
    // Bind name to a list of key codes (Int); -1 marks an empty slot.
    // Starts as the built-in table; saved bindings replace single entries.
    static rt::Ref<rt::Map> keyBinds;
    // Snapshot of the table taken at game set-up (null until then). Its
    // lists are copies, so editing a live bind never changes its default.
    static rt::Ref<rt::Map> defaultKeys;

    // A new list with the entries of `keys` except -1, in order.
    static rt::Ref<rt::Array> copyKey(const rt::Ref<rt::Array>& keys);
    static void loadDefaultKeys();
    // A new table of the seventeen built-in binds (fresh lists).
    static rt::Ref<rt::Map> builtInKeyBinds();
    // What a reset of the bindings (the controls menu) installs instead of
    // defaultKeys itself: a new map with a copy of each default list, so
    // editing the reset binds cannot change the defaults.
    static rt::Ref<rt::Map> copyDefaultKeys();
    // --- End of key bindings ---------------------------------------------

    // --- Settings record --------------------------------------------------
    // In the order their defaults are set.
    static bool directionalCam;
    static bool doubleNoteGhostsOn;
    static bool shaders;
    static bool downScroll;
    static bool middleScroll;
    static bool showFPS;
    static bool flashing;
    static bool globalAntialiasing;
    static bool noteSplashes;
    static bool lowQuality;
    static int32_t framerate;
    static bool cursing;
    static bool violence;
    static bool camZooms;
    static bool hideHud;
    static int32_t noteOffset;
    static rt::Ref<rt::Array> arrowHSV;  // four [hue, saturation, brightness] lists
    static bool imagesPersist;
    static bool ghostTapping;
    static std::string timeBarType;
    static bool scoreZoom;
    static bool noReset;
    static double healthBarAlpha;
    static bool controllerMode;
    static double hitsoundVolume;
    static std::string pauseMusic;
    static rt::Ref<rt::Map> gameplaySettings;
    static rt::Ref<rt::Array> comboOffset;
    static int32_t ratingOffset;
    static int32_t sickWindow;
    static int32_t goodWindow;
    static int32_t badWindow;
    static double safeFrames;

    // Sets every preference above to its built-in default; run once at
    // start-up from the entry point's ordered list.
    static void staticInit();
    // The modifier stored under name (even a stored null), else the default.
    static rt::Dynamic getGameplaySetting(const std::string& name, const rt::Dynamic& defaultValue);
    // --- End of settings record -------------------------------------------

    // --- Loading and saving ----------------------------------------------
    // Reads the stored preferences from PxG.save (bound to "tamblo" by the
    // title screen) and the key bindings from the "controls_v2" slot, then
    // applies the bindings when the save had any. A value of a type or shape
    // its field cannot hold, or a frame rate of 0 or less, is ignored: a
    // damaged save leaves defaults instead of breaking the readers.
    static void loadPrefs();
    // Writes the stored preferences into PxG.save and the key bindings into
    // "controls_v2", flushing both; a failed flush shows only in the slot's
    // status.
    static void saveSettings();
    // Re-binds player 1's keyboard from keyBinds and hands fresh volume key
    // lists to the title screen and the sound front end.
    static void reloadControls();
    // Sets the game's update and draw rates to `rate`; a raised rate goes to
    // the update rate first, so the longest allowed frame is computed from
    // the new step.
    static void applyFramerate(int32_t rate);
    // --- End of loading and saving -----------------------------------------

private:
    ClientPrefs() = default;
};
