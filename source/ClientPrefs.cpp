#include "source/ClientPrefs.h"

#include "pixie/input/keyboard/PxKey.h"

// --- Key bindings -----------------------------------------------------------

namespace {
// A new map holding a copy of each list of `table` (a non-list value is kept
// as it is: there is nothing to share).
rt::Ref<rt::Map> copyBindTable(const rt::Map& table) {
    auto out = rt::make<rt::Map>();
    table.forEach([&](const rt::Dynamic& name, const rt::Dynamic& keys) {
        rt::Array* list = keys.asArray();
        out->set(name, list ? rt::Dynamic(list->copy()) : keys);
        return true;
    });
    return out;
}
} // namespace

rt::Ref<rt::Map> ClientPrefs::keyBinds = ClientPrefs::builtInKeyBinds();
rt::Ref<rt::Map> ClientPrefs::defaultKeys;

rt::Ref<rt::Map> ClientPrefs::builtInKeyBinds() {
    struct Bind {
        const char* name;
        int32_t main, alternative;
    };
    static constexpr Bind table[] = {
        {"note_left", PxKey::A, PxKey::LEFT},
        {"note_down", PxKey::S, PxKey::DOWN},
        {"note_up", PxKey::W, PxKey::UP},
        {"note_right", PxKey::D, PxKey::RIGHT},
        {"ui_left", PxKey::A, PxKey::LEFT},
        {"ui_down", PxKey::S, PxKey::DOWN},
        {"ui_up", PxKey::W, PxKey::UP},
        {"ui_right", PxKey::D, PxKey::RIGHT},
        {"accept", PxKey::SPACE, PxKey::ENTER},
        {"back", PxKey::BACKSPACE, PxKey::ESCAPE},
        {"pause", PxKey::ENTER, PxKey::ESCAPE},
        {"reset", PxKey::R, PxKey::NONE},
        {"volume_mute", PxKey::ZERO, PxKey::NONE},
        {"volume_up", PxKey::NUMPADPLUS, PxKey::PLUS},
        {"volume_down", PxKey::NUMPADMINUS, PxKey::MINUS},
        {"debug_1", PxKey::SEVEN, PxKey::NONE},
        {"debug_2", PxKey::EIGHT, PxKey::NONE},
    };
    auto binds = rt::make<rt::Map>();
    for (const Bind& b : table) binds->set(rt::Dynamic(b.name),
                   rt::Dynamic(rt::make<rt::Array>(std::vector<rt::Dynamic>{b.main, b.alternative})));
    return binds;
}

rt::Ref<rt::Array> ClientPrefs::copyKey(const rt::Ref<rt::Array>& keys) {
    auto out = rt::make<rt::Array>();
    if (!keys) return out;
    for (const rt::Dynamic& key : keys->items)
        if (key != rt::Dynamic(PxKey::NONE)) out->push(key);
    return out;
}

void ClientPrefs::loadDefaultKeys() { defaultKeys = keyBinds ? copyBindTable(*keyBinds) : nullptr; }

rt::Ref<rt::Map> ClientPrefs::copyDefaultKeys() { return defaultKeys ? copyBindTable(*defaultKeys) : nullptr; }

// --- End of key bindings ------------------------------------------------------

// Settings record.
bool ClientPrefs::directionalCam = true;
bool ClientPrefs::doubleNoteGhostsOn = true;
bool ClientPrefs::shaders = false;
bool ClientPrefs::downScroll = false;
bool ClientPrefs::middleScroll = false;
bool ClientPrefs::showFPS = true;
bool ClientPrefs::flashing = true;
bool ClientPrefs::globalAntialiasing = true;
bool ClientPrefs::noteSplashes = true;
bool ClientPrefs::lowQuality = false;
int32_t ClientPrefs::framerate = 60;
bool ClientPrefs::cursing = true;
bool ClientPrefs::violence = true;
bool ClientPrefs::camZooms = true;
bool ClientPrefs::hideHud = false;
int32_t ClientPrefs::noteOffset = 0;
rt::Ref<rt::Array> ClientPrefs::arrowHSV;
bool ClientPrefs::imagesPersist = false;
bool ClientPrefs::ghostTapping = true;
std::string ClientPrefs::timeBarType = "Time Left";
bool ClientPrefs::scoreZoom = true;
bool ClientPrefs::noReset = false;
double ClientPrefs::healthBarAlpha = 1.0;
bool ClientPrefs::controllerMode = false;
double ClientPrefs::hitsoundVolume = 0.0;
std::string ClientPrefs::pauseMusic = "Tea Time";
rt::Ref<rt::Map> ClientPrefs::gameplaySettings;
rt::Ref<rt::Array> ClientPrefs::comboOffset;
int32_t ClientPrefs::ratingOffset = 0;
int32_t ClientPrefs::sickWindow = 45;
int32_t ClientPrefs::goodWindow = 90;
int32_t ClientPrefs::badWindow = 135;
double ClientPrefs::safeFrames = 10.0;

void ClientPrefs::staticInit() {
    directionalCam = true;
    doubleNoteGhostsOn = true;
    shaders = false;
    downScroll = false;
    middleScroll = false;
    showFPS = true;
    flashing = true;
    globalAntialiasing = true;
    noteSplashes = true;
    lowQuality = false;
    framerate = 60;
    cursing = true;
    violence = true;
    camZooms = true;
    hideHud = false;
    noteOffset = 0;
    arrowHSV = rt::make<rt::Array>();
    for (int i = 0; i < 4; ++i) arrowHSV->push(rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{0, 0, 0}));
    imagesPersist = false;
    ghostTapping = true;
    timeBarType = "Time Left";
    scoreZoom = true;
    noReset = false;
    healthBarAlpha = 1.0;
    controllerMode = false;
    hitsoundVolume = 0.0;
    pauseMusic = "Tea Time";
    gameplaySettings = rt::make<rt::Map>();
    gameplaySettings->set("scrollspeed", 1.0);
    gameplaySettings->set("scrolltype", "multiplicative");
    gameplaySettings->set("songspeed", 1.0);
    gameplaySettings->set("healthgain", 1.0);
    gameplaySettings->set("healthloss", 1.0);
    gameplaySettings->set("instakill", false);
    gameplaySettings->set("practice", false);
    gameplaySettings->set("botplay", false);
    gameplaySettings->set("opponentplay", false);
    comboOffset = rt::make<rt::Array>(std::initializer_list<rt::Dynamic>{0, 0, 0, 0});
    ratingOffset = 0;
    sickWindow = 45;
    goodWindow = 90;
    badWindow = 135;
    safeFrames = 10.0;
}

rt::Dynamic ClientPrefs::getGameplaySetting(const std::string& name, const rt::Dynamic& defaultValue) {
    if (gameplaySettings && gameplaySettings->exists(name)) return gameplaySettings->get(name);
    return defaultValue;
}
// End of the settings record.

PX_REGISTER(ClientPrefs, "ClientPrefs") {
    r.staticOnly();
    // --- Key bindings ---
    r.staticField("keyBinds", &ClientPrefs::keyBinds);
    r.staticField("defaultKeys", &ClientPrefs::defaultKeys);
    r.staticMethod("copyKey", &ClientPrefs::copyKey);
    r.staticMethod("loadDefaultKeys", &ClientPrefs::loadDefaultKeys);
    // --- End of key bindings ---
    // Settings record.
    r.staticField("directionalCam", &ClientPrefs::directionalCam);
    r.staticField("doubleNoteGhostsOn", &ClientPrefs::doubleNoteGhostsOn);
    r.staticField("shaders", &ClientPrefs::shaders);
    r.staticField("downScroll", &ClientPrefs::downScroll);
    r.staticField("middleScroll", &ClientPrefs::middleScroll);
    r.staticField("showFPS", &ClientPrefs::showFPS);
    r.staticField("flashing", &ClientPrefs::flashing);
    r.staticField("globalAntialiasing", &ClientPrefs::globalAntialiasing);
    r.staticField("noteSplashes", &ClientPrefs::noteSplashes);
    r.staticField("lowQuality", &ClientPrefs::lowQuality);
    r.staticField("framerate", &ClientPrefs::framerate);
    r.staticField("cursing", &ClientPrefs::cursing);
    r.staticField("violence", &ClientPrefs::violence);
    r.staticField("camZooms", &ClientPrefs::camZooms);
    r.staticField("hideHud", &ClientPrefs::hideHud);
    r.staticField("noteOffset", &ClientPrefs::noteOffset);
    r.staticField("arrowHSV", &ClientPrefs::arrowHSV);
    r.staticField("imagesPersist", &ClientPrefs::imagesPersist);
    r.staticField("ghostTapping", &ClientPrefs::ghostTapping);
    r.staticField("timeBarType", &ClientPrefs::timeBarType);
    r.staticField("scoreZoom", &ClientPrefs::scoreZoom);
    r.staticField("noReset", &ClientPrefs::noReset);
    r.staticField("healthBarAlpha", &ClientPrefs::healthBarAlpha);
    r.staticField("controllerMode", &ClientPrefs::controllerMode);
    r.staticField("hitsoundVolume", &ClientPrefs::hitsoundVolume);
    r.staticField("pauseMusic", &ClientPrefs::pauseMusic);
    r.staticField("gameplaySettings", &ClientPrefs::gameplaySettings);
    r.staticField("comboOffset", &ClientPrefs::comboOffset);
    r.staticField("ratingOffset", &ClientPrefs::ratingOffset);
    r.staticField("sickWindow", &ClientPrefs::sickWindow);
    r.staticField("goodWindow", &ClientPrefs::goodWindow);
    r.staticField("badWindow", &ClientPrefs::badWindow);
    r.staticField("safeFrames", &ClientPrefs::safeFrames);
    r.staticMethod("getGameplaySetting", &ClientPrefs::getGameplaySetting);
    // End of the settings record.
}
