#include "pixie/system/debug/watch/Tracker.h"

// Made in C++ only, as Window is: its bounds have no dynamic form.
PX_REGISTER(Tracker, "pixie.system.debug.watch.Tracker") {}
