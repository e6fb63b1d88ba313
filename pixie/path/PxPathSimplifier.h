#pragma once
// How a found route is thinned out: NONE keeps every tile centre, LINE
// drops points on straight runs, RAY drops points whose neighbours see each
// other (the map's ray), RAY_STEP(resolution) the same with rayStep,
// RAY_BOX(width, height) only where a box of that size fits along the
// line, CUSTOM(function) hands the points to function(data, points).
// Registered enum values ("pixie.path.PxPathSimplifier"), compared by
// constructor and payload.
#include "runtime/Enum.h"

using PxPathSimplifierRef = rt::Ref<rt::EnumValue>;

class PxPathSimplifier {
public:
    enum Index { NONE_ = 0, LINE_ = 1, RAY_ = 2, RAY_STEP_ = 3, RAY_BOX_ = 4, CUSTOM_ = 5 };

    static const rt::EnumInfo& info();

    static rt::EnumValue* NONE() { return info().value(NONE_); }
    static rt::EnumValue* LINE() { return info().value(LINE_); }
    static rt::EnumValue* RAY() { return info().value(RAY_); }
    static PxPathSimplifierRef RAY_STEP(double resolution);
    static PxPathSimplifierRef RAY_BOX(double width, double height);
    static PxPathSimplifierRef CUSTOM(const rt::Dynamic& function);
};
