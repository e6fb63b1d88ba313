#include "source/ClientPrefs.h"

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

rt::Ref<rt::Map> ClientPrefs::keyBinds;
rt::Ref<rt::Map> ClientPrefs::defaultKeys;

void ClientPrefs::loadDefaultKeys() {
    defaultKeys = rt::make<rt::Map>();
    if (!keyBinds) return;
    for (const rt::Dynamic& key : keyBinds->keys()) defaultKeys->set(key, keyBinds->get(key));
}

PX_REGISTER(ClientPrefs, "ClientPrefs") {
    r.staticOnly();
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
    r.staticField("keyBinds", &ClientPrefs::keyBinds);
    r.staticField("defaultKeys", &ClientPrefs::defaultKeys);
    r.staticMethod("loadDefaultKeys", &ClientPrefs::loadDefaultKeys);
}
