#include "source/OutdatedState.h"

PX_REGISTER(OutdatedState, "OutdatedState") {}
