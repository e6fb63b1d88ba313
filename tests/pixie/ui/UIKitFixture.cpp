#include "UIKitFixture.h"

using uikit::Recorder;
PX_REGISTER(Recorder, "test.ui.Recorder") { r.constructor<>(); }
