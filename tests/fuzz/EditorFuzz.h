#pragma once
// What every editor's fuzz target shares: one game whose file dialogs are
// answered by script, a chosen file queued as the next reply, and the
// replies delivered as the game does between frames.
#include "PlayFuzz.h"

#include "platform/system/FileReference.h"

#include <string>

namespace editorfuzz {

// A new game for the target `name`; each target keeps its own, as the seed
// runner links every target into one program.
inline playfuzz::Game* makeGame(const char* name) {
    auto* g = new playfuzz::Game(name);
    platform::setFileDialogBackEnd(&platform::runScriptedFileDialog);
    return g;
}

inline void answer(const std::string& path) {
    platform::resetScriptedFileDialogs();
    platform::scriptFileDialogReply({platform::FileDialogReply::Outcome::Chosen, path});
}

inline void deliver(playfuzz::Game& g) {
    platform::waitForFileDialogs();
    platform::pumpFileDialogs();
    g.frame();
}

} // namespace editorfuzz
