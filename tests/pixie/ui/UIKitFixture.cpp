/*
 * Registers the recording state by name, with a constructor without arguments.
 */
#include "UIKitFixture.h"

namespace uikit {
PX_REGISTER(Recorder, "test.ui.Recorder") { r.constructor<>(); }
} // namespace uikit
