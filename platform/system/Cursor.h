#pragma once
// The system's own mouse cursor over the game window (the engine shows and
// hides it beside its own cursor). Needs the video subsystem, which the
// application starts; before that only the wish is kept.

namespace platform {

void setSystemCursorVisible(bool visible);
// Before the video subsystem starts: the last visibility asked for.
bool isSystemCursorVisible();

} // namespace platform
