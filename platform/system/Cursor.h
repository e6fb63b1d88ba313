#pragma once
// The system's own mouse cursor over the game window. Needs the video
// subsystem, which the application starts; before that the call does nothing.

namespace platform {

void setSystemCursorVisible(bool visible);
// False before the video subsystem starts.
bool isSystemCursorVisible();

} // namespace platform
