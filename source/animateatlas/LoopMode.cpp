/*
 * Keeps the loop mode names as strings that scripts can reach by name, and checks a value against
 * them.
 */
#include "source/animateatlas/LoopMode.h"

std::string LoopMode::LOOP = "loop";
std::string LoopMode::PLAY_ONCE = "playonce";
std::string LoopMode::SINGLE_FRAME = "singleframe";

// Case counts: "loop" passes, "Loop" does not.
bool LoopMode::isValid(const std::string& value) {
    return value == LOOP || value == PLAY_ONCE || value == SINGLE_FRAME;
}

PX_REGISTER(LoopMode, "animateatlas.LoopMode") {
    r.staticOnly();
    r.staticField("LOOP", &LoopMode::LOOP);
    r.staticField("PLAY_ONCE", &LoopMode::PLAY_ONCE);
    r.staticField("SINGLE_FRAME", &LoopMode::SINGLE_FRAME);
    r.staticMethod("isValid", &LoopMode::isValid);
}
