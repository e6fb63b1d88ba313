/*
 * Fills the inherited settings page with rows, each given the name of the preference it edits, and
 * applies two of them as soon as they change. The constructor sets the titles, adds the rows and
 * only then calls build(). The two change handlers read the new value from ClientPrefs, so it has
 * to be stored there before they run. A change of pause song sets changedMusic, which tells
 * destroy() to start the menu music again.
 */
#include "source/options/VisualsUISubState.h"

#include "pixie/PxG.h"
#include "pixie/system/PxSound.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "platform/audio/Sound.h"
#include "source/ClientPrefs.h"
#include "source/Main.h"
#include "source/Paths.h"
#include "source/openfl/display/FPS.h"
#include "source/options/Option.h"

VisualsUISubState::VisualsUISubState() : BaseOptionsMenu(Page{}) {
    title = "Visuals and UI";
    rpcTitle = "Visuals & UI Settings Menu";

    // Adds a "bool" row and returns it, so that a handler can still be attached to the row once it
    // is in the list, as the FPS Counter one does.
    auto flag = [this](const char* name, const char* description, const char* variable, bool byDefault) {
        auto option = rt::make<Option>(name, std::string(description), variable, std::string("bool"),
                                       rt::Dynamic(byDefault));
        addOption(option);
        return option;
    };
    flag("Note Splashes", "If unchecked, hitting \"Sick!\" notes won't show particles.", "noteSplashes", true);
    flag("Hide HUD", "If checked, hides most HUD elements.", "hideHud", false);
    addOption(rt::make<Option>("Time Bar:", std::string("What should the Time Bar display?"), "timeBarType",
                               std::string("string"), rt::Dynamic("Time Left"),
                               GameplayOption::choices({"Time Left", "Time Elapsed", "Song Name", "Disabled"})));
    flag("Flashing Lights", "Uncheck this if you're sensitive to flashing lights!", "flashing", true);
    flag("Camera Zooms", "If unchecked, the camera won't zoom in on a beat hit.", "camZooms", true);
    flag("Score Text Zoom on Hit", "If unchecked, disables the Score text zooming\neverytime you hit a note.",
         "scoreZoom", true);

    auto healthBar = rt::make<Option>("Health Bar Transparency",
                                      std::string("How much transparent should the health bar and icons be."),
                                      "healthBarAlpha", std::string("percent"), rt::Dynamic(1));
    healthBar->scrollSpeed = 1.6;
    // Ten steps of 0.1 cover the range from 0 to 1, and one decimal is enough to hold each of
    // them, such as 0.9 one step below the default of 1.
    healthBar->minValue = rt::Dynamic(0.0);
    healthBar->maxValue = rt::Dynamic(1);
    healthBar->changeValue = rt::Dynamic(0.1);
    healthBar->decimals = 1;
    addOption(healthBar);

    flag("FPS Counter", "If unchecked, hides FPS Counter.", "showFPS", true)->onChange =
        rt::weakMethod(this, &VisualsUISubState::onChangeFPSCounter);

    auto pauseMusic = rt::make<Option>("Pause Screen Song:", std::string("What song do you prefer for the Pause Screen?"),
                                       "pauseMusic", std::string("string"), rt::Dynamic("Tea Time"),
                                       GameplayOption::choices({"None", "Breakfast", "Tea Time"}));
    pauseMusic->onChange = rt::weakMethod(this, &VisualsUISubState::onChangePauseMusic);
    addOption(pauseMusic);

    build();
}

void VisualsUISubState::onChangeFPSCounter() {
    if (Main::fpsVar) Main::fpsVar->setVisible(ClientPrefs::showFPS);
}

void VisualsUISubState::onChangePauseMusic() {
    // "None" mutes the current music instead of looking for a song of that name; another choice
    // replaces the music with the chosen song.
    if (ClientPrefs::pauseMusic == "None") {
        if (PxG::sound && PxG::sound->music) PxG::sound->music->set_volume(0);
    } else if (PxG::sound) {
        PxG::sound->playMusic(rt::Dynamic(Paths::music(Paths::formatToSongPath(ClientPrefs::pauseMusic))));
    }
    // Set for "None" too, since the muted menu music also has to come back.
    changedMusic = true;
}

void VisualsUISubState::destroy() {
    // A visit that never changed the pause song leaves the current music playing without a
    // restart.
    if (changedMusic && PxG::sound) PxG::sound->playMusic(rt::Dynamic(Paths::music(std::string("freakyMenu"))));
    BaseOptionsMenu::destroy();
}

PX_REGISTER(VisualsUISubState, "options.VisualsUISubState") {
    using V = VisualsUISubState;
    r.field("changedMusic", &V::changedMusic);
    r.method("onChangeFPSCounter", &V::onChangeFPSCounter);
    r.method("onChangePauseMusic", &V::onChangePauseMusic);
    r.constructor<>();
}
