/*
 * Makes the console's two flags and its registration calls reachable from scripts, so game code
 * that registers things runs unchanged without a debugger.
 */
#include "pixie/system/frontEnds/ConsoleFrontEnd.h"

PX_REGISTER(ConsoleFrontEnd, "pixie.system.frontEnds.ConsoleFrontEnd") {
    r.field("autoPause", &ConsoleFrontEnd::autoPause);
    r.field("stepAfterCommand", &ConsoleFrontEnd::stepAfterCommand);
    r.method("registerFunction", &ConsoleFrontEnd::registerFunction);
    r.method("registerObject", &ConsoleFrontEnd::registerObject);
    r.method("registerClass", &ConsoleFrontEnd::registerClass);
    r.method("registerEnum", &ConsoleFrontEnd::registerEnum);
}
