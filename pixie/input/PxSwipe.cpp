/*
 * Measures a swipe between two points and two tick counts, and records swipes as an input is
 * pressed and released. trackPress() notes the place and time when the state is JUST_PRESSED, and
 * on JUST_RELEASED builds a PxSwipe from them and adds it to PxG::swipes. Distance, angle and
 * duration are computed at each request from the stored points and ticks.
 */
#include "pixie/input/PxSwipe.h"

#include "pixie/PxG.h"
#include "pixie/PxGame.h"
#include "pixie/input/PxInputStatus.h"
#include "pixie/input/PxPointer.h"
#include "pixie/math/PxDebugText.h"

#include <cmath>
#include <numbers>

// The end time is the game's tick count at construction, so a swipe has to be made at the moment
// of release; without a game it is 0.
PxSwipe::PxSwipe(int32_t ID, const rt::Ref<PxPoint>& startPosition, const rt::Ref<PxPoint>& endPosition,
                 int32_t startTimeInTicks)
    : ID(ID), startPosition(startPosition), endPosition(endPosition), _startTimeInTicks(startTimeInTicks),
      _endTimeInTicks(PxG::game ? PxG::game->ticks : 0) {}

// A swipe made by hand may lack a point: it counts as the origin.
double PxSwipe::dx() const {
    return (endPosition ? endPosition->x() : 0) - (startPosition ? startPosition->x() : 0);
}
double PxSwipe::dy() const {
    return (endPosition ? endPosition->y() : 0) - (startPosition ? startPosition->y() : 0);
}

double PxSwipe::get_distance() const { return std::sqrt(dx() * dx() + dy() * dy()); }
// A swipe with no length gives 0; dx 0 with dy 10 gives pi / 2, or 90 degrees.
double PxSwipe::get_radians() const { return std::atan2(dy(), dx()); }
double PxSwipe::get_degrees() const { return get_radians() * 180 / std::numbers::pi; }
// Widened before subtracting, so the difference cannot overflow int32_t. Ticks 1500 to 1750 give
// 0.25.
double PxSwipe::get_duration() const {
    return (static_cast<double>(_endTimeInTicks) - static_cast<double>(_startTimeInTicks)) / 1000;
}

std::string PxSwipe::toString() const {
    return pxDebugText({{"ID", rt::Dynamic(ID)},
                        {"start", rt::Dynamic(startPosition)},
                        {"end", rt::Dynamic(endPosition)},
                        {"distance", rt::Dynamic(get_distance())},
                        {"degrees", rt::Dynamic(get_degrees())},
                        {"duration", rt::Dynamic(get_duration())}});
}

// Call once per step for each input: JUST_RELEASED holds for the whole step, so a second call
// would add a second swipe. The caller keeps the position and time between calls, since the press
// and the release come in different steps.
void PxSwipe::trackPress(const PxPointer& pointer, int32_t id, int32_t state, const rt::Ref<PxPoint>& justPressedPosition,
                         int32_t& justPressedTimeInTicks) {
    if (state == PxInputStatus::JUST_PRESSED) {
        // The start is in whole pixels, while the end from getScreenPosition() keeps its fraction.
        if (justPressedPosition) justPressedPosition->set(pointer.screenX, pointer.screenY);
        justPressedTimeInTicks = PxG::game ? PxG::game->ticks : 0;
    } else if (state == PxInputStatus::JUST_RELEASED && PxG::swipes) {
        // A press and release between two steps shows only the release: the
        // swipe then starts where and when the previous press was seen.
        PxG::swipes->push(rt::Dynamic(
            rt::make<PxSwipe>(id, justPressedPosition, pointer.getScreenPosition(), justPressedTimeInTicks)));
    }
}

PX_REGISTER(PxSwipe, "pixie.input.PxSwipe") {
    r.field("ID", &PxSwipe::ID);
    r.field("startPosition", &PxSwipe::startPosition);
    r.field("endPosition", &PxSwipe::endPosition);
    r.field("_startTimeInTicks", &PxSwipe::_startTimeInTicks);
    r.field("_endTimeInTicks", &PxSwipe::_endTimeInTicks);
    r.property("distance", &PxSwipe::get_distance);
    r.property("radians", &PxSwipe::get_radians);
    r.property("degrees", &PxSwipe::get_degrees);
    r.property("angle", &PxSwipe::get_angle);
    r.property("duration", &PxSwipe::get_duration);
    r.method("toString", &PxSwipe::toString);
    // Made without arguments, a swipe has two null points and so a distance and an angle of 0.
    r.constructor<int32_t, rt::Ref<PxPoint>, rt::Ref<PxPoint>, int32_t>(
        {rt::Dynamic(0), rt::Dynamic(), rt::Dynamic(), rt::Dynamic(0)});
}
