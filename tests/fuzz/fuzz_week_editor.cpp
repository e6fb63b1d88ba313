// A week file opened in the week editor: whatever its text, the editor takes
// it or leaves it on the next frame, and then both pages show and edit the
// week it has (songs, characters, icons, colours) and save it, never a crash.
#include "EditorFuzz.h"

#include "pixie/ui/PxUIInputText.h"
#include "pixie/ui/PxUINumericStepper.h"
#include "platform/system/FileReference.h"
#include "source/editors/WeekEditorState.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace {

playfuzz::Game& game() {
    static playfuzz::Game* made = editorfuzz::makeGame("week_editor");
    return *made;
}
using editorfuzz::answer;
using editorfuzz::deliver;

void typed(PxUIState& screen, PxUIInputText* field, const std::string& text) {
    field->set_text(text);
    screen.getEvent(PxUIInputText::CHANGE_EVENT, field, rt::Dynamic(text), nullptr);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    game();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    playfuzz::Game& g = game();
    const std::string input = std::filesystem::absolute("input.json").string();
    playfuzz::writeFile(input, data, size);
    auto editor = rt::make<WeekEditorState>();
    g.show(editor);
    if (g.screen() != editor.get()) return 0;
    answer(input);
    WeekEditorState::loadWeek();
    deliver(g);
    typed(*editor, editor->girlfriendInputText.get(), "gf");
    typed(*editor, editor->songsInputText.get(), editor->songsInputText->text + ", Extra");
    g.frame();

    auto page = rt::make<WeekEditorFreeplayState>(editor->weekFile);
    g.show(page);
    if (g.screen() == page.get()) {
        page->changeSelection(-1);
        page->bgColorStepperG->onMinus();
        typed(*page, page->iconInputText.get(), " bf ");
        page->changeSelection(1);
        g.frame();
    }
    answer(std::filesystem::absolute("saved.json").string());
    WeekEditorState::saveWeek(page->weekFile);
    deliver(g);
    WeekEditorState::loadedWeek = rt::Dynamic();
    g.show(rt::make<MusicBeatState>());
    return 0;
}
