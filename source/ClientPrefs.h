#pragma once
// The player's saved preferences and key bindings, all static.
#include "runtime/Reflect.h"

#include <cstdint>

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
    // What a reset of the bindings installs: a new map with a copy of each
    // default list, so later edits cannot reach the defaults.
    static rt::Ref<rt::Map> copyDefaultKeys();
    // --- End of key bindings ---------------------------------------------

private:
    ClientPrefs() = default;
};
