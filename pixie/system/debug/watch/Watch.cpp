#include "pixie/system/debug/watch/Watch.h"

// Made in C++ only, as Window is: its bounds have no dynamic form.
PX_REGISTER(Watch, "pixie.system.debug.watch.Watch") {}
