#pragma once
// STAND-IN support for the screens that are not built yet (the editor
// chooser): a label saying where the player is, and BACK returning to a new
// main menu. The file goes when the last of them is built.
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
