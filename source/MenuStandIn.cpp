/*
 * Gives a screen a label and a way out; the caller must keep `left` between frames.
 */
#include "source/MenuStandIn.h"

#include "pixie/PxG.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "platform/audio/Sound.h"
#include "source/Controls.h"
#include "source/MainMenuState.h"
#include "source/Paths.h"

namespace menustandin {

rt::Ref<PxText> addLabel(MusicBeatState& screen, const std::string& text) {
    auto label = rt::make<PxText>(0, 0, 0, text, 32);
    // Centred after the text is set, since its size decides the position.
    label->screenCenter();
    screen.add(label.get());
    return label;
}

void backToMainMenu(MusicBeatState& screen, bool& left) {
    rt::Ref<Controls> controls = screen.get_controls();
    if (left || !controls || !controls->get_BACK()) return;
    // switchState fades first, so another BACK may arrive here; the flag stops a second request.
    left = true;
    if (PxG::sound) PxG::sound->play(rt::Dynamic(Paths::sound(std::string("cancelMenu"))));
    MusicBeatState::switchState(rt::Ref<PxState>(rt::make<MainMenuState>()));
}

} // namespace menustandin
