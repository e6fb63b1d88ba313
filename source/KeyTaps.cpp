/*
 * Hooks a check into the keyboard that looks up the current screen each time it is asked.
 */
#include "source/KeyTaps.h"

#include "pixie/PxG.h"
#include "pixie/PxState.h"
#include "pixie/PxSubState.h"
#include "pixie/input/keyboard/PxKeyboard.h"
#include "source/CustomFadeTransition.h"
#include "source/PlayState.h"
#include "source/editors/EditorPlayState.h"

namespace {
bool keptNow() { return KeyTaps::keptOver(PxG::get_state()); }
} // namespace

void KeyTaps::install() {
    // An existing hook is left alone, so repeated calls are harmless.
    if (PxG::keys && !PxG::keys->keepTaps) PxG::keys->keepTaps = &keptNow;
}

bool KeyTaps::keptOver(const PxState* state) {
    const PxState* top = state;
    // Stops below a fade, so a fading play screen still counts as itself.
    while (top && top->subState && !dynamic_cast<const CustomFadeTransition*>(top->subState.get()))
        top = top->subState.get();
    if (!top) return false;
    return !dynamic_cast<const PlayState*>(top) && !dynamic_cast<const EditorPlayState*>(top);
}
