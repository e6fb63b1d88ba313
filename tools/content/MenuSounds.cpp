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
}

} // namespace content
