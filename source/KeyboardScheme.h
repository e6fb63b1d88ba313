#pragma once
// Whole keyboard layouts for one set of controls: Solo (the saved key
// table), Duo(first) (one half of the keyboard each), None and Custom
// (nothing installed). Values are registered enum values ("KeyboardScheme");
// Solo, None and Custom are shared, a Duo is made per use.
#include "runtime/Enum.h"

using KeyboardSchemeRef = rt::Ref<rt::EnumValue>;

class KeyboardScheme {
public:
    enum Index { Solo_ = 0, Duo_ = 1, None_ = 2, Custom_ = 3 };

    static const rt::EnumInfo& info();

    static rt::EnumValue* Solo() { return info().value(Solo_); }
    static KeyboardSchemeRef Duo(bool first);
    static rt::EnumValue* None() { return info().value(None_); }
    static rt::EnumValue* Custom() { return info().value(Custom_); }

    // The constructor index of a value of this enumeration, -1 for anything
    // else (null included).
    static int indexOf(const rt::EnumValue* scheme) noexcept;
};
