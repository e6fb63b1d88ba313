#include "source/TitleState.h"

PX_REGISTER(TitleState, "TitleState") {}
