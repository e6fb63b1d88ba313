/*
 * Fills a placeholder editor screen with a title and a one-tab panel of sample widgets, and
 * handles leaving it. build creates the widgets and keeps them in the caller's Parts; update reads
 * the same Parts each frame, so build has to run first. An ESCAPE press that the typing check does
 * not block sets parts.left and asks for the next state once.
 */
#include "source/editors/EditorStandIn.h"

#include "pixie/PxCamera.h"
#include "pixie/PxG.h"
#include "pixie/input/PxInputStatus.h"
#include "pixie/input/keyboard/PxKey.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "pixie/input/mouse/PxMouse.h"
#include "pixie/system/frontEnds/SoundFrontEnd.h"
#include "pixie/text/PxText.h"
#include "pixie/ui/PxUI.h"
#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "platform/audio/Sound.h"
#include "source/MusicBeatState.h"
#include "source/Paths.h"
#include "source/PlayState.h"
#include "source/PxUIDropDownMenuCustom.h"
#include "source/editors/MasterEditorMenu.h"
#include "source/editors/TypingGuard.h"

namespace editorstandin {

void build(MusicBeatState& screen, const std::string& title, Parts& parts) {
    PxG::camera->bgColor = 0xFF1E2230;
    parts.label = rt::make<PxText>(0, 0, 0, title + "\n(not built yet: ESCAPE leaves)", 32);
    parts.label->set_alignment("center");
    parts.label->setPosition(60, 300);
    screen.add(parts.label.get());

    parts.panel = rt::make<PxUITabMenu>(std::vector<PxUITabMenu::Tab>{{"Widgets", "Widgets"}}, true);
    parts.panel->resize(300, 400);
    parts.panel->set_x(PxG::width - 320);
    parts.panel->set_y(20);
    // A zero scroll factor keeps the panel fixed on the screen wherever the camera moves.
    parts.panel->scrollFactor->set(0, 0);
    auto page = rt::make<PxUI>(parts.panel.get());
    page->name = "Widgets";
    auto caption = [&](double x, double y, const char* text) {
        page->add(rt::make<PxText>(x, y, 0, std::string(text)).get());
    };
    parts.field = rt::make<PxUIInputText>(10, 25, 150, "type here", 8);
    parts.stepper = rt::make<PxUINumericStepper>(10, 65, 0.1, 1, 0, 10, 1);
    parts.box = rt::make<PxUICheckBox>(10, 95, "A check box", 100);
    std::vector<std::string> entries;
    for (int i = 1; i <= 30; ++i) entries.push_back("Entry " + std::to_string(i));
    parts.list = rt::make<PxUIDropDownMenuCustom>(10, 140, PxUIDropDownMenuCustom::makeStrIdLabelArray(entries, true));
    // Captions sit 18 pixels above their widget: the field at y 25 has its caption at y 7.
    caption(10, 25 - 18, "Text:");
    caption(10, 65 - 18, "Number:");
    caption(10, 140 - 18, "List:");
    page->add(parts.field.get());
    page->add(parts.stepper.get());
    page->add(parts.box.get());
    page->add(parts.list.get());
    parts.panel->addGroup(page.get());
    screen.add(parts.panel.get());
    if (PxG::mouse) PxG::mouse->set_visible(true);
}

void update(MusicBeatState& screen, Parts& parts, bool toPlayState) {
    (void)screen;
    // Checked ahead of every early return, so it runs each frame, even once the screen is being
    // left.
    const TypingGuard::Result guard = TypingGuard::check({parts.field}, {parts.stepper}, {parts.list});
    // parts.left limits the exit to one switch, should update run again before the new state takes
    // over.
    if (guard.blocked() || parts.left || !PxG::keys ||
        !PxG::keys->checkStatus(PxKey::ESCAPE, PxInputStatus::JUST_PRESSED))
        return;
    parts.left = true;
    if (PxG::mouse) PxG::mouse->set_visible(false);
    if (toPlayState) {
        MusicBeatState::switchState(rt::make<PlayState>());
        // Returning here keeps the menu music below from starting when gameplay comes next.
        return;
    }
    MusicBeatState::switchState(rt::make<MasterEditorMenu>());
    if (PxG::sound) PxG::sound->playMusic(rt::Dynamic(Paths::music(std::string("freakyMenu"))));
}

} // namespace editorstandin
