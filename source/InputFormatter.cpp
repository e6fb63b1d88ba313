/*
 * Maps a key code to a label by trying the digit ranges, then a table of fixed labels, then the
 * key's own name.
 */
#include "source/InputFormatter.h"

#include "pixie/input/keyboard/PxKey.h"
#include "runtime/Text.h"

#include <optional>

std::string InputFormatter::getKeyName(int32_t key) {
    // The distance from ZERO is added to the character '0', so FIVE gives "5". This relies on the
    // digit codes being consecutive.
    if (key >= PxKey::ZERO && key <= PxKey::NINE) return std::string(1, static_cast<char>('0' + key - PxKey::ZERO));
    // The "#" tells numpad keys from the main row: NUMPADSEVEN gives "#7".
    if (key >= PxKey::NUMPADZERO && key <= PxKey::NUMPADNINE)
        return "#" + std::string(1, static_cast<char>('0' + key - PxKey::NUMPADZERO));
    switch (key) {
    case PxKey::NONE: return "---";
    case PxKey::BACKSPACE: return "BckSpc";
    case PxKey::CONTROL: return "Ctrl";
    case PxKey::ALT: return "Alt";
    case PxKey::CAPSLOCK: return "Caps";
    case PxKey::PAGEUP: return "PgUp";
    case PxKey::PAGEDOWN: return "PgDown";
    case PxKey::NUMPADMULTIPLY: return "#*";
    case PxKey::NUMPADPLUS: return "#+";
    case PxKey::NUMPADMINUS: return "#-";
    case PxKey::NUMPADPERIOD: return "#.";
    case PxKey::SEMICOLON: return ";";
    case PxKey::COMMA: return ",";
    case PxKey::PERIOD: return ".";
    case PxKey::GRAVEACCENT: return "`";
    case PxKey::LBRACKET: return "[";
    case PxKey::RBRACKET: return "]";
    case PxKey::QUOTE: return "'";
    case PxKey::PRINTSCREEN: return "PrtScrn";
    default: break;
    }
    // A code without a name becomes "null" here, so one test covers it and a key literally named
    // that.
    const std::string name = PxKey::toString(key).value_or("null");
    if (rt::toLower(name) == "null") return "---";
    return rt::toUpper(name.substr(0, 1)) + rt::toLower(name.substr(1));
}

PX_REGISTER(InputFormatter, "InputFormatter") {
    r.staticOnly();
    r.staticMethod("getKeyName", &InputFormatter::getKeyName);
}
