// Sounds of the menus and dialogues.
#include "Families.h"

#include "Sound.h"

namespace content {

void menuSounds(Output& out) {
    // "dialogue": the blip of each typed glyph, short enough to repeat
    // twenty times a second without smearing.
    sound::Pcm blip;
    sound::addNote(blip, 0, 659.25, 0.05, 0.45);
    sound::addNote(blip, 0, 987.77, 0.03, 0.2);
    out.write("sounds/dialogue.ogg", sound::encodeMono(blip));
    // "dialogueClose": the box folding away, a soft fall of two notes.
    sound::Pcm close;
    sound::addNote(close, 0, 880.0, 0.08, 0.35);
    sound::addNote(close, 0.06, 587.33, 0.2, 0.3);
    out.write("sounds/dialogueClose.ogg", sound::encodeMono(close));

    // "confirmMenu": a choice made, two notes rising; "cancelMenu": a
    // screen left, two notes falling.
    sound::Pcm confirm;
    sound::addNote(confirm, 0, 783.99, 0.12, 0.45);
    sound::addNote(confirm, 0.08, 1174.66, 0.5, 0.45);
    out.write("sounds/confirmMenu.ogg", sound::encodeMono(confirm));
    sound::Pcm cancel;
    sound::addNote(cancel, 0, 587.33, 0.1, 0.4);
    sound::addNote(cancel, 0.07, 392.0, 0.3, 0.4);
    out.write("sounds/cancelMenu.ogg", sound::encodeMono(cancel));
}

} // namespace content
