#pragma once
// One press from where it was seen to where it was released, made when a
// mouse button or touch is released and listed in PxG.swipes until the end
// of that game step. Angles follow the screen: 0 right, 90 down.
#include "pixie/math/PxPoint.h"
#include "runtime/Reflect.h"

#include <cstdint>
#include <string>

class PxPointer;

class PxSwipe : public rt::Object {
    PX_CLASS(PxSwipe, rt::Object)
public:
    // The end time is the game's ticks now.
    PxSwipe(int32_t ID = 0, const rt::Ref<PxPoint>& startPosition = nullptr,
            const rt::Ref<PxPoint>& endPosition = nullptr, int32_t startTimeInTicks = 0);

    int32_t ID = 0;
    // The press position of the button or touch that made the swipe (the
    // same object, not a copy), and the swipe's own end point.
    rt::Ref<PxPoint> startPosition;
    rt::Ref<PxPoint> endPosition;
    int32_t _startTimeInTicks = 0;
    int32_t _endTimeInTicks = 0;

    double get_distance() const;
    double get_radians() const;
    double get_degrees() const;
    double get_angle() const { return get_degrees(); }
    // Seconds.
    double get_duration() const;

    std::string toString() const override;

    // What a button or touch does at each update after aging its state: a
    // just press records the pointer's screen position and the game's ticks;
    // a just release appends a swipe from that recorded press to where the
    // pointer is now (on PxG.camera, not truncated) to PxG.swipes.
    static void trackPress(const PxPointer& pointer, int32_t id, int32_t state,
                           const rt::Ref<PxPoint>& justPressedPosition, int32_t& justPressedTimeInTicks);

private:
    double dx() const;
    double dy() const;
};
