#include "source/editors/MasterEditorMenu.h"

#include "pixie/text/PxText.h"
#include "source/MenuStandIn.h"

void MasterEditorMenu::create() {
    MusicBeatState::create();
    label = menustandin::addLabel(*this, "Editors");
}

void MasterEditorMenu::update(double elapsed) {
    menustandin::backToMainMenu(*this, left_);
    MusicBeatState::update(elapsed);
}

PX_REGISTER(MasterEditorMenu, "editors.MasterEditorMenu") {
    r.field("label", &MasterEditorMenu::label);
    r.constructor<>();
}
