// A portrait file opened in the dialogue portrait editor: whatever its
// text, the editor takes it or leaves it, shows it on both tabs, picks
// each expression, adds, updates and removes one, moves the side and the
// position, and saves it, never a crash.
#include "EditorFuzz.h"

#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "pixie/ui/PxUITabMenu.h"
#include "platform/system/FileReference.h"
#include "source/editors/DialogueCharacterEditorState.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace {

playfuzz::Game& game() {
    // Made on the first call and never deleted, so every input in this process plays in the same
    // game.
    static playfuzz::Game* made = editorfuzz::makeGame("dialogue_portrait_editor");
    return *made;
}
using editorfuzz::answer;
using editorfuzz::deliver;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Builds the game before the first input, so its set-up is not part of any input's run.
    game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playfuzz::Game& g = game();
    const std::string input = std::filesystem::absolute("input.json").string();
    playfuzz::writeFile(input, data, size);
    auto editor = rt::make<DialogueCharacterEditorState>();
    g.show(editor);
    // The steps below need the editor to be the current screen; if another one took its place, the
    // input ends here.
    if (g.screen() != editor.get()) return 0;
    answer(input);
    editor->loadCharacter();
    deliver(g);
    editor->UI_mainbox->set_selected_tab_id("Animations");
    g.frame();
    // A copy, so the loop's bound and the name used below hold still while the editor's own list
    // may change.
    const std::vector<std::string> names = editor->animationArray;
    for (size_t i = 0; i < names.size(); ++i) {
        editor->onDropDown(std::to_string(i));
        g.frame();
    }
    // The first listed name is entered again, so the first onAddUpdate() meets a name already
    // there; an empty list gives "x" instead.
    editor->animationInputText->set_text(names.empty() ? std::string("x") : names.front());
    editor->loopInputText->set_text("bf talk");
    editor->onAddUpdate();
    editor->animationInputText->set_text("added");
    editor->onAddUpdate();
    editor->onRemove();
    g.frame();
    editor->UI_mainbox->set_selected_tab_id("Character");
    g.frame();
    for (PxUICheckBox* side : {editor->centerCheckbox.get(), editor->rightCheckbox.get(), editor->leftCheckbox.get()})
        side->onClick();
    for (PxUINumericStepper* stepper : {editor->xStepper.get(), editor->yStepper.get(), editor->scaleStepper.get()}) {
        // A stepper at 3 is asked for 4, and the event carries the value read back from it.
        stepper->set_value(stepper->value + 1);
        editor->getEvent(PxUINumericStepper::CHANGE_EVENT, stepper, rt::Dynamic(stepper->value), nullptr);
    }
    editor->getEvent(PxUIInputText::CHANGE_EVENT, editor->imageInputText.get(),
                     rt::Dynamic(editor->imageInputText->text), nullptr);
    g.frame();
    answer(std::filesystem::absolute("saved.json").string());
    editor->saveCharacter();
    deliver(g);
    // The game outlives this input, so the editor must not stay its screen when the next one
    // starts.
    g.show(rt::make<MusicBeatState>());
    return 0;
}
