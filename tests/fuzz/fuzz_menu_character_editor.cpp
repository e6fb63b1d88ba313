// A menu-character file opened in the menu character editor: whatever its
// text, the editor takes it or leaves it, shows it for a frame in each
// character type, moves its offset and saves it, never a crash.
#include "EditorFuzz.h"

#include "platform/system/FileReference.h"
#include "source/editors/MenuCharacterEditorState.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace {

playfuzz::Game& game() {
    static playfuzz::Game* made = editorfuzz::makeGame("menu_character_editor");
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
    auto editor = rt::make<MenuCharacterEditorState>();
    g.show(editor);
    if (g.screen() != editor.get()) return 0;
    answer(input);
    editor->loadCharacter();
    deliver(g);
    for (int type : {1, 2, 0}) {
        editor->curTypeSelected = type;
        editor->updateCharTypeBox();
        g.frame();
    }
    editor->reloadSelectedCharacter();
    answer(std::filesystem::absolute("saved.json").string());
    editor->saveCharacter();
    deliver(g);
    g.show(rt::make<MusicBeatState>());
    return 0;
}
