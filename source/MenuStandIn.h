#pragma once
// STAND-IN support for the screens the main menu opens that are not built
// yet (free play, story mode, credits, options and the editor chooser): a
// label saying where the player is, and BACK returning to a new main menu.
// Each real screen drops its use of this when it replaces its stand-in;
// the file goes with the last of them.
#include "runtime/Object.h"

#include <string>

class MusicBeatState;
class PxText;

namespace menustandin {

// A centred label, added to the screen.
rt::Ref<PxText> addLabel(MusicBeatState& screen, const std::string& text);

// Call each frame before the base update: on BACK, "cancelMenu" plays and a
// new main menu is requested, once (`left` remembers it).
void backToMainMenu(MusicBeatState& screen, bool& left);

} // namespace menustandin
