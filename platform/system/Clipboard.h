#pragma once
// The system clipboard (text only). Needs the video subsystem, which the
// application starts; before that the clipboard reads empty.
#include <string>

namespace platform {

std::string getClipboardText();
// False when the clipboard could not be written.
bool setClipboardText(const std::string& text);

} // namespace platform
