#pragma once
// STAND-IN support for the editors that are not built yet: a screen saying
// which editor it stands for, with a panel of the editors' widget kit to
// try (a text field, a number field, a check box and a 30-entry list), and
// ESCAPE leaving for a new editor chooser with the menu music ("freakyMenu"),
// or for gameplay when the editor was opened from there. While the text
// field has the focus, ESCAPE and the volume keys type instead (the
// editors' typing rule). The file goes when the last stand-in is built.
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "source/PxUIDropDownMenuCustom.h"

#include <string>

class MusicBeatState;

namespace editorstandin {

struct Parts {
    rt::Ref<PxText> label;
    rt::Ref<PxUITabMenu> panel;
    rt::Ref<PxUIInputText> field;
    rt::Ref<PxUINumericStepper> stepper;
    rt::Ref<PxUICheckBox> box;
    rt::Ref<PxUIDropDownMenuCustom> list;
    bool left = false;
};

// Builds the screen into `screen` (call from create, before the base).
void build(MusicBeatState& screen, const std::string& title, Parts& parts);
// Call each frame before the base update.
void update(MusicBeatState& screen, Parts& parts, bool toPlayState = false);

} // namespace editorstandin
