#include "source/PauseSubState.h"

PX_REGISTER(PauseSubState, "PauseSubState") {
    r.constructor<double, double>({rt::Dynamic(0), rt::Dynamic(0)});
}
