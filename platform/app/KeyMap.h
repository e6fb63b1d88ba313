#pragma once
// SDL key presses in the engine's key codes. The codes are saved in the
// players' binding files, so this table is part of the file format.
#include <cstdint>

namespace platform {

struct TranslatedKey {
    int keyCode = 0;   // 0: a key the engine has no code for
    int charCode = 0;  // the key's character, 0 for keys without one
    int location = 0;  // KeyboardEvent::Location
};

// sym and scancode are SDL_Keycode and SDL_Scancode values, mod the
// SDL_Keymod bits at the time of the press.
//
// - Letters are 65..90 whatever the case, modifiers or layout, and their
//   charCode is the letter (upper case with Shift xor Caps Lock) even while
//   Ctrl or Alt is held: the keyboard's correction table reads charCode 0
//   with a letter's code as another key (0 with "E" means no key at all).
// - Left and right Shift, Ctrl and Alt fold into 16, 17 and 18 (the location
//   says which side); both Windows keys are 15.
// - The keypad is 96..111 whatever Num Lock says; keypad Enter is Enter (13).
// - Printable keys whose symbol is not one the engine names (other
//   layouts' letters and signs) fall back to the key at that position on a
//   US keyboard, so every physical key can still be bound.
TranslatedKey translateKey(int32_t sym, int32_t scancode, uint16_t mod);

} // namespace platform
