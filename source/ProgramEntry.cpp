/*
 * Holds the ordered list of static initialisers and runs such a list, then the program body, under
 * one guard.
 */
#include "source/ProgramEntry.h"

#include "pixie/PxG.h"
#include "pixie/system/debug/log/LogStyle.h"
#include "pixie/tile/PxBaseTilemap.h"
#include "platform/system/MessageBox.h"
#include "runtime/EntryGuard.h"
#include "source/ClientPrefs.h"
#include "source/Conductor.h"
#include "source/TitleState.h"

const std::vector<StaticInitializer>& staticInitializers() {
    static const std::vector<StaticInitializer> list = {
        &PxG::staticInit,
        &LogStyle::staticInit,
        &ClientPrefs::staticInit,
        &Conductor::staticInit,
        &TitleState::staticInit,
        &PxBaseTilemap::staticInit,
    };
    return list;
}

int runProgram(const std::vector<StaticInitializer>& initializers, const std::function<int()>& body) {
    // Comes before the guard so that an error in the very first initialiser already has its box.
    platform::installMessageBox();
    return rt::runGuarded([&]() -> int {
        // An initialiser that throws ends the loop: the later ones and the body do not run.
        for (StaticInitializer init : initializers) init();
        return body();
    });
}
