// A dialogue file opened in the dialogue editor: whatever its text, the
// editor takes it or leaves it, walks its lines, edits and types them for a
// few frames and saves it, never a crash.
#include "EditorFuzz.h"

#include "pixie/ui/PxUICheckBox.h"
#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "platform/system/FileReference.h"
#include "source/editors/DialogueEditorState.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace {

playfuzz::Game& game() {
    static playfuzz::Game* made = editorfuzz::makeGame("dialogue_editor");
    return *made;
}
using editorfuzz::answer;
using editorfuzz::deliver;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playfuzz::Game& g = game();
    const std::string input = std::filesystem::absolute("input.json").string();
    playfuzz::writeFile(input, data, size);
    auto editor = rt::make<DialogueEditorState>();
    g.show(editor);
    if (g.screen() != editor.get()) return 0;
    answer(input);
    editor->loadDialogue();
    deliver(g);
    for (int add : {1, -1, 1, 1}) {
        editor->changeText(add);
        g.frame();
    }
    editor->speedStepper->set_value(0.2);
    editor->getEvent(PxUINumericStepper::CHANGE_EVENT, editor->speedStepper.get(), rt::Dynamic(0.2), nullptr);
    for (PxUIInputText* field : {editor->characterInputText.get(), editor->lineInputText.get(),
                                 editor->soundInputText.get()})
        editor->getEvent(PxUIInputText::CHANGE_EVENT, field, rt::Dynamic(field->text), nullptr);
    editor->angryCheckbox->onClick();
    for (int i = 0; i < 5; ++i) g.frame(50);
    answer(std::filesystem::absolute("saved.json").string());
    editor->saveDialogue();
    deliver(g);
    g.show(rt::make<MusicBeatState>());
    return 0;
}
