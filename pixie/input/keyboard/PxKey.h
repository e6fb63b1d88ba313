#pragma once
// Key codes: the codes the platform's key events carry (after the
// keyboard's correction), each of the 99 keys with a name, plus the
// pseudo-codes ANY (-2) and NONE (-1). Bindings everywhere are lists of these
// codes and menus show keys by these names.
#include "pixie/input/PxNamedInts.h"
#include "runtime/Reflect.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A key's name and code.
using PxKeyName = PxNamedInt;

class PxKey : public rt::Object {
    PX_CLASS(PxKey, rt::Object)
public:
    static constexpr int32_t ANY = -2, NONE = -1;
    static constexpr int32_t A = 65, B = 66, C = 67, D = 68, E = 69, F = 70, G = 71, H = 72, I = 73, J = 74, K = 75,
                             L = 76, M = 77, N = 78, O = 79, P = 80, Q = 81, R = 82, S = 83, T = 84, U = 85, V = 86,
                             W = 87, X = 88, Y = 89, Z = 90;
    static constexpr int32_t ZERO = 48, ONE = 49, TWO = 50, THREE = 51, FOUR = 52, FIVE = 53, SIX = 54, SEVEN = 55,
                             EIGHT = 56, NINE = 57;
    static constexpr int32_t PAGEUP = 33, PAGEDOWN = 34, HOME = 36, END = 35, INSERT = 45, ESCAPE = 27, MINUS = 189,
                             PLUS = 187, DELETE = 46, BACKSPACE = 8, LBRACKET = 219, RBRACKET = 221, BACKSLASH = 220,
                             CAPSLOCK = 20, SCROLL_LOCK = 145, NUMLOCK = 144, SEMICOLON = 186, QUOTE = 222,
                             ENTER = 13, SHIFT = 16, COMMA = 188, PERIOD = 190, SLASH = 191, GRAVEACCENT = 192,
                             CONTROL = 17, ALT = 18, SPACE = 32, UP = 38, DOWN = 40, LEFT = 37, RIGHT = 39, TAB = 9,
                             WINDOWS = 15, MENU = 302, PRINTSCREEN = 301, BREAK = 19;
    static constexpr int32_t F1 = 112, F2 = 113, F3 = 114, F4 = 115, F5 = 116, F6 = 117, F7 = 118, F8 = 119,
                             F9 = 120, F10 = 121, F11 = 122, F12 = 123;
    static constexpr int32_t NUMPADZERO = 96, NUMPADONE = 97, NUMPADTWO = 98, NUMPADTHREE = 99, NUMPADFOUR = 100,
                             NUMPADFIVE = 101, NUMPADSIX = 102, NUMPADSEVEN = 103, NUMPADEIGHT = 104,
                             NUMPADNINE = 105, NUMPADMINUS = 109, NUMPADPLUS = 107, NUMPADPERIOD = 110,
                             NUMPADMULTIPLY = 106, NUMPADSLASH = 111;

    // The 99 keys in table order (the keyboard creates its keys in this
    // order, which decides the first-queries' answer among several keys).
    static const std::array<PxKeyName, 99>& keys();

    // Name to code: `ANY` and the 99 keys (NONE is only a constant).
    static const rt::Ref<rt::Map>& get_fromStringMap();
    // Code to name, the same entries.
    static const rt::Ref<rt::Map>& get_toStringMap();

    // Every capitalisation of a name gives its code; anything else NONE.
    // Nothing is trimmed.
    static int32_t fromString(std::string_view text);
    // The name, or nothing for a code without one (NONE included).
    static std::optional<std::string> toString(int32_t code);

private:
    PxKey() = default;
};
