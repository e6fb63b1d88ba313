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

PX_REGISTER(ClientPrefs, "ClientPrefs") {
    r.staticOnly();
    // --- Key bindings ---
    r.staticField("keyBinds", &ClientPrefs::keyBinds);
    r.staticField("defaultKeys", &ClientPrefs::defaultKeys);
    r.staticMethod("copyKey", &ClientPrefs::copyKey);
    r.staticMethod("loadDefaultKeys", &ClientPrefs::loadDefaultKeys);
    // --- End of key bindings ---
}
