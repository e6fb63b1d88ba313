/*
 * Builds and registers the keyboard layout enumeration once, on first use.
 */
#include "source/KeyboardScheme.h"

const rt::EnumInfo& KeyboardScheme::info() {
    static const rt::EnumInfo* enumInfo = [] {
        auto* i = new rt::EnumInfo("KeyboardScheme", {{"Solo", 0}, {"Duo", 1}, {"None", 0}, {"Custom", 0}});
        rt::registerEnum(i);
        return i;
    }();
    return *enumInfo;
}

KeyboardSchemeRef KeyboardScheme::Duo(bool first) {
    rt::Dynamic arg(first);
    return info().createByIndex(Duo_, rt::Args(&arg, 1));
}

int KeyboardScheme::indexOf(const rt::EnumValue* scheme) noexcept {
    // Comparing the type's address keeps another enumeration's value with the same index out.
    return scheme && scheme->type == &info() ? scheme->index : -1;
}

namespace {
// Forces registration at startup, before any layout is requested.
const bool registered = (KeyboardScheme::info(), true);
}
