/*
 * Holds the game's preferences and key bindings as static values, gives them their defaults and
 * moves them to and from two separate saves. Defaults have to be in place before loadPrefs runs,
 * because it overwrites just the fields for which the save has a usable value. Bindings live in a
 * slot of their own and take effect through reloadControls, which passes them to the player's
 * controls and the volume keys. The registration at the end makes the fields and some of the
 * methods reachable by name.
 */
#include "source/ClientPrefs.h"

#include "pixie/PxG.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/util/PxSave.h"
#include "source/Achievements.h"
#include "source/Controls.h"
#include "source/KeyboardScheme.h"
#include "source/Main.h"
#include "source/PlayerSettings.h"
#include "source/TitleState.h"
#include "source/openfl/display/FPS.h"

#include <utility>
#include <vector>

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

// Built during static initialisation, apart from the preferences: staticInit does not touch the
// bindings, so running it again leaves them as they are.
rt::Ref<rt::Map> ClientPrefs::keyBinds = ClientPrefs::builtInKeyBinds();
rt::Ref<rt::Map> ClientPrefs::defaultKeys;

// Each row becomes a list of two key codes, main first. An unused second slot is stored as NONE
// rather than left out, so each built-in list has length 2. loadPrefs also calls this to get a
// base table when keyBinds is null.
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

// A null list gives an empty one, so callers need no check of their own. The built-in "reset"
// bind, [R, NONE], comes out as [R].
rt::Ref<rt::Array> ClientPrefs::copyKey(const rt::Ref<rt::Array>& keys) {
    auto out = rt::make<rt::Array>();
    if (!keys) return out;
    for (const rt::Dynamic& key : keys->items)
        if (key != rt::Dynamic(PxKey::NONE)) out->push(key);
    return out;
}

// Copies whatever keyBinds holds at the time of the call. It has to run before loadPrefs merges
// the saved bindings, or the player's own keys would become the defaults.
void ClientPrefs::loadDefaultKeys() { defaultKeys = keyBinds ? copyBindTable(*keyBinds) : nullptr; }

// Gives null until loadDefaultKeys has taken its snapshot.
rt::Ref<rt::Map> ClientPrefs::copyDefaultKeys() { return defaultKeys ? copyBindTable(*defaultKeys) : nullptr; }

// --- End of key bindings ------------------------------------------------------

// --- Settings record ---------------------------------------------------------

bool ClientPrefs::directionalCam = true;
// The plain values in this block are repeated in staticInit, which assigns them again when it
// runs. A changed default has to be changed in both places.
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
// This table, gameplaySettings and comboOffset stay null until staticInit builds them.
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

// Has to run before loadPrefs: running it afterwards would put every loaded preference back to its
// default. The lists and the map are made anew on each call, so references taken to the earlier
// ones no longer see changes.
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
    // Each lane gets a row object of its own, so editing one lane's colour leaves the other three
    // alone. laneShiftOf divides a row by 360, 100 and 100: [180, 50, -20] becomes a shift of 0.5,
    // 0.5 and -0.2.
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
    // The values are of mixed types (Float, String and Bool), which is why getGameplaySetting
    // returns a Dynamic and the caller converts it.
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
    // While the map is still null, every name yields the caller's default.
    if (gameplaySettings && gameplaySettings->exists(name)) return gameplaySettings->get(name);
    return defaultValue;
}
// --- End of settings record --------------------------------------------------

// --- Loading and saving -----------------------------------------------------

namespace {
// Loading and saving both reach the bindings through these names. Changing one would leave
// bindings stored under the old name unread.
constexpr const char* kSaveFolder = "mosswick99";
constexpr const char* kBindingsSlot = "controls_v2";
constexpr const char* kBindingsKey = "customControls";

// What a stored value may become: numbers cross between Int and Float (an
// Int field truncates) and a Bool counts as 1 or 0; strings and lists are
// taken as they are. Any other value leaves the field alone.
bool take(const rt::Dynamic& v, bool& field) {
    // Numbers are refused here: a stored 1 does not turn a Bool preference on.
    if (!v.isBool()) return false;
    field = v.asBool();
    return true;
}
bool take(const rt::Dynamic& v, int32_t& field) {
    if (!v.isNumber() && !v.isBool()) return false;
    // A stored 59.9 becomes 59, and true becomes 1.
    field = v.asInt();
    return true;
}
bool take(const rt::Dynamic& v, double& field) {
    if (v.isBool()) field = v.asBool() ? 1.0 : 0.0;
    else if (v.isNumber()) field = v.asFloat();
    else return false;
    return true;
}
bool take(const rt::Dynamic& v, std::string& field) {
    // Nothing is converted to text, so a number stored under "pauseMusic" leaves the current name
    // in place.
    if (!v.isString()) return false;
    field = v.asString();
    return true;
}

// Readers index these lists without checking, so only the full shape will do.
bool isNumberList(const rt::Dynamic& v, size_t length) {
    // asArray gives null for a value that is not a list, an absent one included, so loadList needs
    // no null test before calling a check like this.
    const rt::Array* a = v.asArray();
    if (!a || a->items.size() != length) return false;
    for (const rt::Dynamic& item : a->items)
        if (!item.isNumber()) return false;
    return true;
}
// Four rows are required because laneShiftOf picks a row by the lane modulo 4: lane 5 reads row 1.
// One malformed row rejects the whole table, and the current one stays.
bool isHsvTable(const rt::Dynamic& v) {
    const rt::Array* a = v.asArray();
    if (!a || a->items.size() != 4) return false;
    for (const rt::Dynamic& row : a->items)
        if (!isNumberList(row, 3)) return false;
    return true;
}
// Any length passes, even an empty list, which is a bind without keys. A single entry that is not
// an Int rejects the list.
bool isKeyList(const rt::Dynamic& v) {
    const rt::Array* a = v.asArray();
    if (!a) return false;
    for (const rt::Dynamic& key : a->items)
        if (!key.isInt()) return false;
    return true;
}

// The saved value of a stored preference: false when absent or null, or
// when the field cannot take it.
template <class T>
bool load(const rt::Anon& data, const char* name, T& field) {
    // The result is true only when the field was written. loadPrefs relies on that to apply side
    // effects, such as showing the FPS counter, just for values it accepted.
    const rt::Dynamic v = data.get(name);
    return !v.isNull() && take(v, field);
}
bool loadList(const rt::Anon& data, const char* name, rt::Ref<rt::Array>& field, bool (*fits)(const rt::Dynamic&)) {
    const rt::Dynamic v = data.get(name);
    if (!fits(v)) return false;
    // The field now refers to the list inside the save data, not to a copy, so a later edit of the
    // preference is also an edit of the save's list.
    field = v.asArray();
    return true;
}

// The entries of a string-keyed map, taken before any is written: the map
// written may be the very one read (a save made earlier in the run holds the
// live objects).
std::vector<std::pair<rt::Dynamic, rt::Dynamic>> stringEntries(const rt::Map& map) {
    std::vector<std::pair<rt::Dynamic, rt::Dynamic>> out;
    map.forEach([&](const rt::Dynamic& key, const rt::Dynamic& value) {
        // Settings and binds are looked up by text, so entries under any other kind of key are
        // dropped.
        if (key.isString()) out.emplace_back(key, value);
        return true;
    });
    return out;
}

// Opens a new PxSave on each call, independent of PxG::save. Callers check its data before use,
// since it may be null.
rt::Ref<PxSave> bindingsSlot() {
    auto slot = rt::make<PxSave>();
    slot->bind(kBindingsSlot, rt::Dynamic(kSaveFolder));
    return slot;
}
} // namespace

// Each preference is read on its own, so one unusable value does not stop the rest from loading.
// The bindings are read even when PxG::save is missing.
void ClientPrefs::loadPrefs() {
    if (PxSave* save = PxG::save.get(); save && save->data) {
        const rt::Anon& data = *save->data;
        load(data, "shaders", shaders);
        load(data, "directionalCam", directionalCam);
        load(data, "doubleNoteGhostsOn", doubleNoteGhostsOn);
        load(data, "downScroll", downScroll);
        load(data, "middleScroll", middleScroll);
        if (load(data, "showFPS", showFPS) && Main::fpsVar) Main::fpsVar->setVisible(showFPS);
        load(data, "flashing", flashing);
        load(data, "globalAntialiasing", globalAntialiasing);
        load(data, "noteSplashes", noteSplashes);
        load(data, "lowQuality", lowQuality);
        // A rate of 0 or less would make the frame step infinite.
        if (int32_t rate = 0; load(data, "framerate", rate) && rate > 0) {
            // The rate was read into a local first, so a refused one changes neither the field nor
            // the engine's rates. A stored 0.5 truncates to 0 and is refused too.
            framerate = rate;
            applyFramerate(rate);
        }
        load(data, "camZooms", camZooms);
        load(data, "hideHud", hideHud);
        load(data, "noteOffset", noteOffset);
        loadList(data, "arrowHSV", arrowHSV, isHsvTable);
        load(data, "ghostTapping", ghostTapping);
        load(data, "timeBarType", timeBarType);
        load(data, "scoreZoom", scoreZoom);
        load(data, "noReset", noReset);
        load(data, "healthBarAlpha", healthBarAlpha);
        // loadList takes a plain function of one argument; the lambda fixes the length at 4 and
        // captures nothing, so it converts to one.
        loadList(data, "comboOffset", comboOffset, [](const rt::Dynamic& v) { return isNumberList(v, 4); });
        load(data, "ratingOffset", ratingOffset);
        load(data, "sickWindow", sickWindow);
        load(data, "goodWindow", goodWindow);
        load(data, "badWindow", badWindow);
        load(data, "safeFrames", safeFrames);
        load(data, "controllerMode", controllerMode);
        load(data, "hitsoundVolume", hitsoundVolume);
        load(data, "pauseMusic", pauseMusic);

        // Saved modifiers join the built-in map, so ones added since the
        // save was written keep their defaults.
        if (const rt::Map* saved = data.get("gameplaySettings").asMap()) {
            if (!gameplaySettings) gameplaySettings = rt::make<rt::Map>();
            // A save holding only "songspeed" as 1.5 changes that entry and leaves "healthgain" at
            // 1.0.
            for (auto& [key, value] : stringEntries(*saved)) gameplaySettings->set(key, value);
        }
        if (PxG::sound) {
            // Volume and mute go straight to the sound front end and have no field here;
            // saveSettings does not write them.
            if (double volume = 0; load(data, "volume", volume)) PxG::sound->set_volume(volume);
            if (bool muted = false; load(data, "mute", muted)) PxG::sound->muted = muted;
        }
    }

    // Saved bindings replace single binds; a bind the save lacks (one added
    // to the game since) keeps its built-in keys.
    rt::Ref<PxSave> slot = bindingsSlot();
    const rt::Map* saved = slot->data ? slot->data->get(kBindingsKey).asMap() : nullptr;
    // Without saved bindings reloadControls is not called, so the controls stay as they were set
    // up.
    if (!saved) return;
    if (!keyBinds) keyBinds = builtInKeyBinds();
    // A saved bind replaces the whole list, not single slots: [Q, NONE] for "note_left" also
    // removes the LEFT arrow. An unusable list is skipped alone and that bind keeps its present
    // keys.
    for (auto& [name, keys] : stringEntries(*saved))
        if (isKeyList(keys)) keyBinds->set(name, keys);
    reloadControls();
}

// Names written here have to match those loadPrefs reads, or the value is lost at the next start.
// Lists and maps go in as the live objects, which is why loadPrefs may later find its own map in
// the save. If PxG::save is missing, the bindings are still stored.
void ClientPrefs::saveSettings() {
    if (PxSave* save = PxG::save.get(); save && save->data) {
        rt::Anon& data = *save->data;
        data.set("shaders", shaders);
        data.set("downScroll", downScroll);
        data.set("middleScroll", middleScroll);
        data.set("showFPS", showFPS);
        data.set("flashing", flashing);
        data.set("globalAntialiasing", globalAntialiasing);
        data.set("noteSplashes", noteSplashes);
        data.set("lowQuality", lowQuality);
        data.set("framerate", framerate);
        data.set("camZooms", camZooms);
        data.set("noteOffset", noteOffset);
        data.set("hideHud", hideHud);
        data.set("arrowHSV", arrowHSV);
        data.set("imagesPersist", imagesPersist);
        data.set("ghostTapping", ghostTapping);
        data.set("timeBarType", timeBarType);
        data.set("scoreZoom", scoreZoom);
        data.set("noReset", noReset);
        data.set("healthBarAlpha", healthBarAlpha);
        data.set("comboOffset", comboOffset);
        // Achievement progress shares this save object, so it reaches storage with the same flush
        // as the preferences.
        data.set("achievementsMap", Achievements::achievementsMap);
        data.set("henchmenDeath", Achievements::henchmenDeath);
        data.set("ratingOffset", ratingOffset);
        data.set("sickWindow", sickWindow);
        data.set("goodWindow", goodWindow);
        data.set("badWindow", badWindow);
        data.set("safeFrames", safeFrames);
        data.set("gameplaySettings", gameplaySettings);
        data.set("controllerMode", controllerMode);
        data.set("hitsoundVolume", hitsoundVolume);
        data.set("pauseMusic", pauseMusic);
        data.set("directionalCam", directionalCam);
        data.set("doubleNoteGhostsOn", doubleNoteGhostsOn);
        save->flush();
    }
    rt::Ref<PxSave> slot = bindingsSlot();
    if (!slot->data) return;
    // The whole table is stored, unchanged binds included. A later change to a built-in key
    // therefore does not reach a player whose save already holds that bind.
    slot->data->set(kBindingsKey, keyBinds);
    slot->flush();
}

void ClientPrefs::reloadControls() {
    // Without player 1 (bindings applied before the title screen made it)
    // the keyboard waits for the next call; the volume keys still apply.
    if (PlayerSettings::player1 && PlayerSettings::player1->controls)
        PlayerSettings::player1->controls->setKeyboardScheme(KeyboardScheme::Solo());
    // A missing table, an unknown name or a value that is not a list all end as an empty list,
    // which means no key for that action.
    auto keysOf = [](const char* name) {
        return copyKey(keyBinds ? rt::Ref<rt::Array>(keyBinds->get(rt::Dynamic(name)).asArray()) : nullptr);
    };
    // These lists are copies without the NONE slots, so an edit of keyBinds reaches the volume
    // keys only when this method runs again. The built-in "volume_mute" gives [ZERO].
    TitleState::muteKeys = keysOf("volume_mute");
    TitleState::volumeDownKeys = keysOf("volume_down");
    TitleState::volumeUpKeys = keysOf("volume_up");
    if (PxG::sound) {
        PxG::sound->muteKeys = TitleState::muteKeys;
        PxG::sound->volumeDownKeys = TitleState::volumeDownKeys;
        PxG::sound->volumeUpKeys = TitleState::volumeUpKeys;
    }
}

// --- End of loading and saving ------------------------------------------------

void ClientPrefs::applyFramerate(int32_t rate) {
    // Either order keeps the draw rate from rising above the update rate in between. From 60 to
    // 120 the pair of update and draw goes 60/60, 120/60, 120/120; back down it goes 120/60, then
    // 60/60. The rate is not checked here, so callers have to pass one above 0, as loadPrefs does.
    if (rate > PxG::drawFramerate) {
        PxG::set_updateFramerate(rate);
        PxG::set_drawFramerate(rate);
    } else {
        PxG::set_drawFramerate(rate);
        PxG::set_updateFramerate(rate);
    }
}

// The strings are the names by which other code reaches these members, so renaming a C++ field
// must leave its string alone. staticInit, builtInKeyBinds, copyDefaultKeys and applyFramerate are
// not registered and can be called from C++ only.
PX_REGISTER(ClientPrefs, "ClientPrefs") {
    r.staticOnly();
    // --- Key bindings ---
    r.staticField("keyBinds", &ClientPrefs::keyBinds);
    r.staticField("defaultKeys", &ClientPrefs::defaultKeys);
    r.staticMethod("copyKey", &ClientPrefs::copyKey);
    r.staticMethod("loadDefaultKeys", &ClientPrefs::loadDefaultKeys);
    // --- End of key bindings ---
    // --- Settings record ---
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
    // Bound directly to the variable: writing it by name changes the stored number, while the
    // running rates change only through applyFramerate.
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
    // --- End of settings record ---
    // --- Loading and saving ---
    r.staticMethod("loadPrefs", &ClientPrefs::loadPrefs);
    r.staticMethod("saveSettings", &ClientPrefs::saveSettings);
    // Needed after keyBinds is edited by name, since the controls and volume keys do not watch the
    // table.
    r.staticMethod("reloadControls", &ClientPrefs::reloadControls);
    // --- End of loading and saving ---
}
