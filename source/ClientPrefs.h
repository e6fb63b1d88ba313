#pragma once
// The player's preferences: static fields with built-in defaults, saved
// under their own names, read directly by the whole game and written by
// name from the options screens and scripts.
#include "runtime/Dynamic.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>

class ClientPrefs : public rt::Object {
    PX_CLASS(ClientPrefs, rt::Object)
public:
    // Settings record: in the order their defaults are set.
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
    // End of the settings record.

    // Stand-in for the key-binding table, which is not built yet: the
    // binding maps and the snapshot taken before saved bindings load.
    static rt::Ref<rt::Map> keyBinds;
    static rt::Ref<rt::Map> defaultKeys;
    static void loadDefaultKeys();

private:
    ClientPrefs() = default;
};
