/*
 * Makes a page of two on/off settings, both on by default, from the shared options screen.
 */
#include "source/options/CustomOptionSubState.h"

#include "source/options/Option.h"

// Page{} picks the base constructor that builds nothing; the default one would build an empty page
// before the titles and options are set.
CustomOptionSubState::CustomOptionSubState() : BaseOptionsMenu(Page{}) {
    title = "Custom Settings";
    rpcTitle = "Custom Settings Menu";
    addOption(rt::make<Option>(
        "Directional Camera",
        std::string("If checked, the camera moves along with the current character's animation."), "directionalCam",
        std::string("bool"), rt::Dynamic(true)));
    addOption(rt::make<Option>("Double Note Ghosts",
                               std::string("If checked, when double notes are succesfully clicked, a after-image of "
                                           "the character will appear and vanish."),
                               "doubleNoteGhostsOn", std::string("bool"), rt::Dynamic(true)));
    build();
}

PX_REGISTER(CustomOptionSubState, "options.CustomOptionSubState") { r.constructor<>(); }
