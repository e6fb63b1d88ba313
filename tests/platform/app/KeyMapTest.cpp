/*
 * Checks translateKey, which turns an SDL key symbol, scancode and modifier mask into a key code,
 * a character code and a location. Tables of expected results go through one shared helper, and
 * two sweeps then try whole ranges of input against pairs that must never come out. Together the
 * rows fix which input wins: a known letter follows the symbol, while the digit row and the numpad
 * follow the physical position. No window or event queue is involved, and no state passes between
 * tests.
 */
#include "platform/app/KeyMap.h"
#include "platform/display/Event.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace {

using platform::KeyboardEvent;
using platform::translateKey;

// One call and its expected result. Rows are brace-initialised by position, and the last three
// fields are all int, so swapping two of them still compiles and only shows as a failed
// expectation.
struct KeyCase {
    SDL_Keycode sym;
    SDL_Scancode scancode;
    uint16_t mod;
    // 0 means the key has no code, as for volume up.
    int keyCode;
    // The character after Shift and Caps Lock are applied, or 0 for a key that types nothing, such
    // as an arrow.
    int charCode;
    // Tells apart keys that share a code: both Shift keys give 16, and Return and numpad Enter
    // both give 13.
    int location;
};

void expectCases(const std::vector<KeyCase>& cases) {
    for (const KeyCase& c : cases) {
        // Failures inside this helper all report the same source lines, so each message carries
        // the three inputs to identify the row. EXPECT rather than ASSERT lets the remaining rows
        // run after a mismatch.
        platform::TranslatedKey k = translateKey(c.sym, c.scancode, c.mod);
        EXPECT_EQ(k.keyCode, c.keyCode) << "sym " << c.sym << " scancode " << c.scancode << " mod " << c.mod;
        EXPECT_EQ(k.charCode, c.charCode) << "sym " << c.sym << " scancode " << c.scancode << " mod " << c.mod;
        EXPECT_EQ(k.location, c.location) << "sym " << c.sym << " scancode " << c.scancode << " mod " << c.mod;
    }
}

TEST(KeyMap, LettersAreTheirCodeWithTheLetterAsCharacterWhateverTheModifiers) {
    const KeyboardEvent::Location S = KeyboardEvent::STANDARD;
    expectCases({
        {SDLK_a, SDL_SCANCODE_A, KMOD_NONE, 65, 'a', S},
        {SDLK_a, SDL_SCANCODE_A, KMOD_LSHIFT, 65, 'A', S},
        {SDLK_a, SDL_SCANCODE_A, KMOD_CAPS, 65, 'A', S},
        {SDLK_a, SDL_SCANCODE_A, KMOD_CAPS | KMOD_RSHIFT, 65, 'a', S},
        // Ctrl and Alt keep the letter: charCode 0 would read as another key.
        {SDLK_e, SDL_SCANCODE_E, KMOD_LCTRL, 69, 'e', S},
        {SDLK_c, SDL_SCANCODE_C, KMOD_RCTRL | KMOD_LSHIFT, 67, 'C', S},
        {SDLK_p, SDL_SCANCODE_P, KMOD_LALT, 80, 'p', S},
        {SDLK_z, SDL_SCANCODE_Z, KMOD_LCTRL | KMOD_LALT, 90, 'z', S},
        // A layout's letter on another position is still that letter (AZERTY A).
        {SDLK_a, SDL_SCANCODE_Q, KMOD_NONE, 65, 'a', S},
        // A letter the engine has no name for takes the position's letter.
        {0xE6 /* æ */, SDL_SCANCODE_Q, KMOD_NONE, 81, 'q', S},
    });
    // SDL numbers both the letter symbols and the letter scancodes consecutively, so one offset
    // walks both: i = 4 is E, expected as 69 and 'e'. Ctrl is held throughout and must not clear
    // the character.
    for (int i = 0; i < 26; ++i) {
        platform::TranslatedKey k = translateKey(SDLK_a + i, SDL_Scancode(SDL_SCANCODE_A + i), KMOD_CTRL);
        EXPECT_EQ(k.keyCode, 65 + i);
        EXPECT_EQ(k.charCode, 'a' + i);
    }
}

TEST(KeyMap, ModifiersFoldIntoOneCodeWithTheirSide) {
    const int L = KeyboardEvent::LEFT, R = KeyboardEvent::RIGHT;
    expectCases({
        {SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT, 16, 0, L},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, KMOD_RSHIFT, 16, 0, R},
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, KMOD_LCTRL, 17, 0, L},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, KMOD_RCTRL, 17, 0, R},
        {SDLK_LALT, SDL_SCANCODE_LALT, KMOD_LALT, 18, 0, L},
        {SDLK_RALT, SDL_SCANCODE_RALT, KMOD_RALT, 18, 0, R},
        {SDLK_LGUI, SDL_SCANCODE_LGUI, KMOD_NONE, 15, 0, L},
    });
}

// Each digit is tried twice. With i = 4 the second row sends SDLK_LEFT from the numpad 4 position
// and still expects 100 and '4', so the scancode has to decide, not the symbol.
TEST(KeyMap, NumpadIs96To111WhateverNumLockSays) {
    const int N = KeyboardEvent::NUM_PAD;
    std::vector<KeyCase> cases;
    const SDL_Keycode digits[] = {SDLK_KP_0, SDLK_KP_1, SDLK_KP_2, SDLK_KP_3, SDLK_KP_4,
                                  SDLK_KP_5, SDLK_KP_6, SDLK_KP_7, SDLK_KP_8, SDLK_KP_9};
    const SDL_Scancode scans[] = {SDL_SCANCODE_KP_0, SDL_SCANCODE_KP_1, SDL_SCANCODE_KP_2, SDL_SCANCODE_KP_3,
                                  SDL_SCANCODE_KP_4, SDL_SCANCODE_KP_5, SDL_SCANCODE_KP_6, SDL_SCANCODE_KP_7,
                                  SDL_SCANCODE_KP_8, SDL_SCANCODE_KP_9};
    for (int i = 0; i < 10; ++i) {
        cases.push_back({digits[i], scans[i], KMOD_NUM, 96 + i, '0' + i, N});
        // Num Lock off: some systems report the arrow or Home meaning.
        cases.push_back({SDLK_LEFT, scans[i], KMOD_NONE, 96 + i, '0' + i, N});
    }
    cases.push_back({SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 0, 106, '*', N});
    cases.push_back({SDLK_KP_PLUS, SDL_SCANCODE_KP_PLUS, 0, 107, '+', N});
    cases.push_back({SDLK_KP_MINUS, SDL_SCANCODE_KP_MINUS, 0, 109, '-', N});
    cases.push_back({SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, 0, 110, '.', N});
    // The same symbol from the main Delete key gives 46 and 127; here the numpad position makes it
    // 110 and '.'.
    cases.push_back({SDLK_DELETE, SDL_SCANCODE_KP_PERIOD, 0, 110, '.', N});
    cases.push_back({SDLK_KP_DIVIDE, SDL_SCANCODE_KP_DIVIDE, 0, 111, '/', N});
    // Enter is the exception to the numpad range: it shares 13 with Return, and only the location
    // differs.
    cases.push_back({SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, 0, 13, 13, N});
    expectCases(cases);
}

TEST(KeyMap, NamedKeysMatchTheEngineTable) {
    const int S = KeyboardEvent::STANDARD;
    expectCases({
        {SDLK_0, SDL_SCANCODE_0, 0, 48, '0', S},          {SDLK_9, SDL_SCANCODE_9, 0, 57, '9', S},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, 0, 8, 8, S}, {SDLK_TAB, SDL_SCANCODE_TAB, 0, 9, 9, S},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, 0, 13, 13, S}, {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, 0, 27, 27, S},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, 0, 32, 32, S},   {SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, 0, 33, 0, S},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 0, 34, 0, S}, {SDLK_END, SDL_SCANCODE_END, 0, 35, 0, S},
        {SDLK_HOME, SDL_SCANCODE_HOME, 0, 36, 0, S},      {SDLK_LEFT, SDL_SCANCODE_LEFT, 0, 37, 0, S},
        {SDLK_UP, SDL_SCANCODE_UP, 0, 38, 0, S},          {SDLK_RIGHT, SDL_SCANCODE_RIGHT, 0, 39, 0, S},
        {SDLK_DOWN, SDL_SCANCODE_DOWN, 0, 40, 0, S},      {SDLK_INSERT, SDL_SCANCODE_INSERT, 0, 45, 0, S},
        {SDLK_DELETE, SDL_SCANCODE_DELETE, 0, 46, 127, S}, {SDLK_PAUSE, SDL_SCANCODE_PAUSE, 0, 19, 0, S},
        {SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, 0, 20, 0, S}, {SDLK_F1, SDL_SCANCODE_F1, 0, 112, 0, S},
        {SDLK_F11, SDL_SCANCODE_F11, 0, 122, 0, S},       {SDLK_F12, SDL_SCANCODE_F12, 0, 123, 0, S},
        {SDLK_SEMICOLON, SDL_SCANCODE_SEMICOLON, 0, 186, ';', S}, {SDLK_EQUALS, SDL_SCANCODE_EQUALS, 0, 187, '=', S},
        {SDLK_COMMA, SDL_SCANCODE_COMMA, 0, 188, ',', S}, {SDLK_MINUS, SDL_SCANCODE_MINUS, 0, 189, '-', S},
        {SDLK_PERIOD, SDL_SCANCODE_PERIOD, 0, 190, '.', S}, {SDLK_SLASH, SDL_SCANCODE_SLASH, 0, 191, '/', S},
        {SDLK_BACKQUOTE, SDL_SCANCODE_GRAVE, 0, 192, '`', S}, {SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 0, 219, '[', S},
        {SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, 0, 220, '\\', S}, {SDLK_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 0, 221, ']', S},
        {SDLK_QUOTE, SDL_SCANCODE_APOSTROPHE, 0, 222, '\'', S}, {SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, 0, 144, 0, KeyboardEvent::NUM_PAD},
        {SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, 0, 145, 0, S}, {SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, 0, 301, 0, S},
        {SDLK_APPLICATION, SDL_SCANCODE_APPLICATION, 0, 302, 0, S},
        // A digit-row key typing a sign on its layout (AZERTY "&") is still the digit.
        {SDLK_AMPERSAND, SDL_SCANCODE_1, 0, 49, '1', S},
        // Unknown keys have no code.
        {SDLK_VOLUMEUP, SDL_SCANCODE_VOLUMEUP, 0, 0, 0, S},
    });
}

// The keyboard's correction table (charCode "_" keyCode) must never catch a
// translated key: those rows exist for other platforms' codes.
TEST(KeyMap, NoTranslatedKeyHitsACorrectionRow) {
    // Pairs are {charCode, keyCode}. {49, 38} is what would come out if the "&" symbol, 38, were
    // passed through as the code beside the character '1'.
    std::vector<std::pair<int, int>> rows = {{0, 64}, {0, 65}, {0, 67}, {0, 69}, {0, 73}, {0, 266}, {123, 222},
                                             {125, 187}, {126, 233}, {48, 224}, {49, 38}, {50, 233}, {51, 34},
                                             {52, 222}, {53, 40}, {54, 189}, {55, 232}, {56, 95}, {57, 231},
                                             {43, 75}, {45, 77}, {47, 79}, {46, 78}, {42, 74}};
    // Letter codes without a character: Ctrl+P giving charCode 0 would be {0, 80}, a forbidden
    // pair.
    for (int k = 80; k <= 90; ++k) rows.push_back({0, k});
    // These lie 32 below the numpad codes: numpad 1 must give {49, 97}, while the row holds {49,
    // 65}.
    for (int i = 0; i <= 9; ++i) rows.push_back({48 + i, 64 + i});
    const uint16_t mods[] = {KMOD_NONE, KMOD_LSHIFT, KMOD_LCTRL, KMOD_LALT, KMOD_CAPS, KMOD_NUM,
                             KMOD_LCTRL | KMOD_LSHIFT};
    // Covers unassigned scancodes too, so translateKey has to cope with numbers that name no key.
    for (int sc = 0; sc < SDL_NUM_SCANCODES; ++sc) {
        SDL_Keycode sym = SDL_SCANCODE_TO_KEYCODE(sc);
        // The macro only sets a marker bit on the scancode, whereas SDL reports letter keys by
        // their character, so A to Z get the symbol a real event would carry.
        if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) sym = 'a' + (sc - SDL_SCANCODE_A);
        for (uint16_t mod : mods) {
            platform::TranslatedKey k = translateKey(sym, sc, mod);
            // No row has code 0, so a key without a code cannot match.
            if (!k.keyCode) continue;
            for (auto [ch, code] : rows)
                EXPECT_FALSE(k.charCode == ch && k.keyCode == code) << "scancode " << sc << " mod " << mod;
        }
    }
    // Every typed character, whatever position reports it.
    for (SDL_Keycode sym = 32; sym < 127; ++sym)
        for (int sc : {int(SDL_SCANCODE_UNKNOWN), int(SDL_SCANCODE_1), int(SDL_SCANCODE_Q), int(SDL_SCANCODE_APOSTROPHE)})
            for (uint16_t mod : mods) {
                // A character is paired with no position, a digit, a letter and a punctuation key,
                // since either input may decide the result.
                platform::TranslatedKey k = translateKey(sym, sc, mod);
                for (auto [ch, code] : rows)
                    EXPECT_FALSE(k.keyCode && k.charCode == ch && k.keyCode == code) << "sym " << sym << " scancode " << sc;
            }
}

} // namespace
