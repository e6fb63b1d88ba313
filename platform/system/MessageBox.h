#pragma once
// The alert box of the program (the entry guard's "Error" box, script alerts).
#include <string>

namespace platform {

// Shows a modal box with an OK button and waits for it; with no display
// (no X11/Wayland, the offscreen and dummy video drivers, or
// TAMBLO_NO_DIALOGS=1 for runs on a virtual screen) the caption and text go
// to standard error instead, so unattended runs never block.
void showMessageBox(const std::string& caption, const std::string& text);

// True when a message box can appear on a screen.
bool messageBoxHasDisplay();

// Routes rt::showMessageBox (and so the entry guard) through showMessageBox.
void installMessageBox();

} // namespace platform
