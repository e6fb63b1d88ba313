/*
 * Registers the signals for access by name. The fields expose the signal objects themselves, and
 * two further names lead to signals that already have a field.
 */
#include "pixie/system/frontEnds/SignalFrontEnd.h"

PX_REGISTER(SignalFrontEnd, "pixie.system.frontEnds.SignalFrontEnd") {
    r.field("preStateSwitch", &SignalFrontEnd::preStateSwitch);
    r.field("postStateSwitch", &SignalFrontEnd::postStateSwitch);
    r.field("preStateCreate", &SignalFrontEnd::preStateCreate);
    r.field("postGameReset", &SignalFrontEnd::postGameReset);
    r.field("gameResized", &SignalFrontEnd::gameResized);
    r.field("preGameReset", &SignalFrontEnd::preGameReset);
    r.field("preGameStart", &SignalFrontEnd::preGameStart);
    r.field("postGameStart", &SignalFrontEnd::postGameStart);
    r.field("preUpdate", &SignalFrontEnd::preUpdate);
    r.field("postUpdate", &SignalFrontEnd::postUpdate);
    r.field("preDraw", &SignalFrontEnd::preDraw);
    r.field("postDraw", &SignalFrontEnd::postDraw);
    r.field("focusGained", &SignalFrontEnd::focusGained);
    r.field("focusLost", &SignalFrontEnd::focusLost);
    // Registered with a getter only. Each returns the same object as the newer field, so a
    // listener added through stateSwitched sits in preStateSwitch, and one added through
    // gameStarted sits in postGameStart.
    r.property("stateSwitched", &SignalFrontEnd::get_stateSwitched);
    r.property("gameStarted", &SignalFrontEnd::get_gameStarted);
}
