/*
 * Turns one SDL key press into the engine's key code, character and location by trying one reading
 * after another. Keypad scancodes come first, then keys known by their symbol, then the symbol as
 * an ASCII character, and last the key's position on a US keyboard. The first reading with a
 * nonzero keyCode wins, so every helper uses 0 for "not mine". The helpers keep no state, and the
 * symbol and position steps share printableKey(), so both give the same codes and case.
 */
#include "platform/app/KeyMap.h"

#include "platform/display/Event.h"

#include <SDL.h>

namespace platform {

namespace {

constexpr int kStandard = KeyboardEvent::STANDARD;
constexpr int kLeft = KeyboardEvent::LEFT;
constexpr int kRight = KeyboardEvent::RIGHT;
constexpr int kNumPad = KeyboardEvent::NUM_PAD;

// Punctuation keys by the character they type unshifted.
int punctuationCode(int32_t c) {
    // Only unshifted US signs have a row. On a layout where ':' is a key's own symbol this gives
    // 0, and translateKey() goes on to the key's position.
    switch (c) {
    case ';': return 186;
    case '=': return 187;
    case ',': return 188;
    case '-': return 189;
    case '.': return 190;
    case '/': return 191;
    case '`': return 192;
    case '[': return 219;
    case '\\': return 220;
    case ']': return 221;
    case '\'': return 222;
    default: return 0;
    }
}

// Keys that type nothing, and the keypad, by symbol.
TranslatedKey functionKey(int32_t sym) {
    switch (sym) {
    case SDLK_BACKSPACE: return {8, 8, kStandard};
    case SDLK_TAB: return {9, 9, kStandard};
    case SDLK_RETURN: return {13, 13, kStandard};
    case SDLK_KP_ENTER: return {13, 13, kNumPad};
    case SDLK_ESCAPE: return {27, 27, kStandard};
    case SDLK_SPACE: return {32, 32, kStandard};
    // The code 46 is also the character '.', but the period key has code 190, so the two keys stay
    // apart.
    case SDLK_DELETE: return {46, 127, kStandard};
    case SDLK_LSHIFT: return {16, 0, kLeft};
    case SDLK_RSHIFT: return {16, 0, kRight};
    case SDLK_LCTRL: return {17, 0, kLeft};
    case SDLK_RCTRL: return {17, 0, kRight};
    case SDLK_LALT: return {18, 0, kLeft};
    case SDLK_RALT: return {18, 0, kRight};
    case SDLK_LGUI: return {15, 0, kLeft};
    case SDLK_RGUI: return {15, 0, kRight};
    case SDLK_PAUSE: return {19, 0, kStandard};
    case SDLK_CAPSLOCK: return {20, 0, kStandard};
    case SDLK_PAGEUP: return {33, 0, kStandard};
    case SDLK_PAGEDOWN: return {34, 0, kStandard};
    case SDLK_END: return {35, 0, kStandard};
    case SDLK_HOME: return {36, 0, kStandard};
    case SDLK_LEFT: return {37, 0, kStandard};
    case SDLK_UP: return {38, 0, kStandard};
    case SDLK_RIGHT: return {39, 0, kStandard};
    case SDLK_DOWN: return {40, 0, kStandard};
    case SDLK_INSERT: return {45, 0, kStandard};
    case SDLK_NUMLOCKCLEAR: return {144, 0, kNumPad};
    case SDLK_SCROLLLOCK: return {145, 0, kStandard};
    case SDLK_PRINTSCREEN: return {301, 0, kStandard};
    case SDLK_APPLICATION:
    case SDLK_MENU: return {302, 0, kStandard};
    // Keypad digits share their character with the top row but not their code: keypad 1 is 97 with
    // '1', the top row's 1 is 49 with '1'.
    case SDLK_KP_0: return {96, '0', kNumPad};
    case SDLK_KP_1: return {97, '1', kNumPad};
    case SDLK_KP_2: return {98, '2', kNumPad};
    case SDLK_KP_3: return {99, '3', kNumPad};
    case SDLK_KP_4: return {100, '4', kNumPad};
    case SDLK_KP_5: return {101, '5', kNumPad};
    case SDLK_KP_6: return {102, '6', kNumPad};
    case SDLK_KP_7: return {103, '7', kNumPad};
    case SDLK_KP_8: return {104, '8', kNumPad};
    case SDLK_KP_9: return {105, '9', kNumPad};
    case SDLK_KP_MULTIPLY: return {106, '*', kNumPad};
    case SDLK_KP_PLUS: return {107, '+', kNumPad};
    case SDLK_KP_MINUS: return {109, '-', kNumPad};
    case SDLK_KP_PERIOD:
    case SDLK_KP_DECIMAL: return {110, '.', kNumPad};
    case SDLK_KP_DIVIDE: return {111, '/', kNumPad};
    default: break;
    }
    // SDL numbers F1 to F12 in one run and F13 onwards in another, hence two ranges. The codes
    // join up: F5 gives 112 + 4 = 116, F12 gives 123 and F13 gives 124.
    if (sym >= SDLK_F1 && sym <= SDLK_F12) return {112 + (sym - SDLK_F1), 0, kStandard};
    if (sym >= SDLK_F13 && sym <= SDLK_F15) return {124 + (sym - SDLK_F13), 0, kStandard};
    return {};
}

// The key at this position of a US keyboard: letter, digit or punctuation.
int32_t usSymbolForScancode(int32_t sc) {
    if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return 'a' + (sc - SDL_SCANCODE_A);
    // SDL puts the 0 key after 9, as on the keyboard. Counting on from '1' would turn it into ':',
    // so 0 has a case of its own.
    if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return '1' + (sc - SDL_SCANCODE_1);
    switch (sc) {
    case SDL_SCANCODE_0: return '0';
    case SDL_SCANCODE_MINUS: return '-';
    case SDL_SCANCODE_EQUALS: return '=';
    case SDL_SCANCODE_LEFTBRACKET: return '[';
    case SDL_SCANCODE_RIGHTBRACKET: return ']';
    // The extra keys of non-US keyboards share the backslash, so they get code 220 too.
    case SDL_SCANCODE_BACKSLASH:
    case SDL_SCANCODE_NONUSBACKSLASH:
    case SDL_SCANCODE_NONUSHASH: return '\\';
    case SDL_SCANCODE_SEMICOLON: return ';';
    case SDL_SCANCODE_APOSTROPHE: return '\'';
    case SDL_SCANCODE_GRAVE: return '`';
    case SDL_SCANCODE_COMMA: return ',';
    case SDL_SCANCODE_PERIOD: return '.';
    case SDL_SCANCODE_SLASH: return '/';
    default: return 0;
    }
}

// Letters, digits and punctuation by the character the key types.
TranslatedKey printableKey(int32_t c, uint16_t mod) {
    if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
    if (c >= 'a' && c <= 'z') {
        // Shift and Caps Lock cancel out: 'e' gives {69, 69} with either one and {69, 101} with
        // both or neither.
        bool upper = ((mod & KMOD_SHIFT) != 0) != ((mod & KMOD_CAPS) != 0);
        int code = c - 'a' + 'A';
        return {code, upper ? code : c, kStandard};
    }
    // A digit's code is its character, and Shift does not change it: '5' is 53 in both fields.
    if (c >= '0' && c <= '9') return {c, c, kStandard};
    if (int code = punctuationCode(c)) return {code, c, kStandard};
    return {};
}

} // namespace

TranslatedKey translateKey(int32_t sym, int32_t scancode, uint16_t mod) {
    // Keypad scancodes always mean the keypad, also when Num Lock is off and
    // SDL reports them as arrows or Home/End.
    switch (scancode) {
    // Must come before the lookup by symbol: with Num Lock off, keypad 4 can arrive as the left
    // arrow and would get 37 instead of 100.
    case SDL_SCANCODE_KP_0: return functionKey(SDLK_KP_0);
    case SDL_SCANCODE_KP_1: return functionKey(SDLK_KP_1);
    case SDL_SCANCODE_KP_2: return functionKey(SDLK_KP_2);
    case SDL_SCANCODE_KP_3: return functionKey(SDLK_KP_3);
    case SDL_SCANCODE_KP_4: return functionKey(SDLK_KP_4);
    case SDL_SCANCODE_KP_5: return functionKey(SDLK_KP_5);
    case SDL_SCANCODE_KP_6: return functionKey(SDLK_KP_6);
    case SDL_SCANCODE_KP_7: return functionKey(SDLK_KP_7);
    case SDL_SCANCODE_KP_8: return functionKey(SDLK_KP_8);
    case SDL_SCANCODE_KP_9: return functionKey(SDLK_KP_9);
    case SDL_SCANCODE_KP_PERIOD: return functionKey(SDLK_KP_PERIOD);
    default: break;
    }
    TranslatedKey key = functionKey(sym);
    if (key.keyCode) return key;
    // Beyond ASCII a symbol has no code of its own. An 'é' (233) on the US keyboard's 2 key skips
    // this step and comes out as '2', code 50.
    if (sym > 0 && sym < 128) {
        key = printableKey(sym, mod);
        if (key.keyCode) return key;
    }
    int32_t us = usSymbolForScancode(scancode);
    // Code and character both come from the position: a layout's own sign
    // as charCode could pair with the position's code into one of the
    // keyboard's correction rows ("{" on the quote key reads as "[").
    if (us) return printableKey(us, mod);
    return {};
}

} // namespace platform
