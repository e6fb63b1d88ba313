#pragma once
// STAND-IN support for the screens that are not built yet (story mode,
// credits, the editor chooser, the options hub's delay adjuster): a label
// saying where the player is, and BACK returning to the screen before (a new
// main menu or options hub).
// Each real screen drops its use of this when it replaces its stand-in;
// the file goes with the last of them.
#include "runtime/Object.h"

#include <functional>
#include <string>

class MusicBeatState;
class PxState;
class PxText;

namespace menustandin {

// A centred label, added to the screen.
rt::Ref<PxText> addLabel(MusicBeatState& screen, const std::string& text);

// Call each frame before the base update: on BACK, "cancelMenu" plays and a
// new main menu is requested, once (`left` remembers it).
void backToMainMenu(MusicBeatState& screen, bool& left);
// The same with the screen `next` makes.
void backTo(MusicBeatState& screen, bool& left, const std::function<rt::Ref<PxState>()>& next);

} // namespace menustandin
