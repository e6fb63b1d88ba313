#include "source/GameplayChangersSubstate.h"

#include "pixie/PxG.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/audio/Sound.h"
#include "source/Controls.h"
#include "source/Paths.h"

void GameplayChangersSubstate::update(double elapsed) {
    if (rt::Ref<Controls> controls = get_controls(); controls && controls->get_BACK()) {
        if (PxG::sound) PxG::sound->play(rt::Dynamic(Paths::sound(std::string("cancelMenu"))));
        close();
        return;
    }
    MusicBeatSubstate::update(elapsed);
}

PX_REGISTER(GameplayChangersSubstate, "GameplayChangersSubstate") { r.constructor<>(); }
