#pragma once
// One format over the characters from range.start (included) to range.end
// (excluded), as a text sprite holds them. -1 stands for an index not
// given: a start of -1 runs from the first character (to the end of the
// text when the end is -1 too); an end of -1 after a start covers the one
// character at the start.
#include "pixie/math/PxRange.h"
#include "pixie/text/PxTextFormat.h"
#include "runtime/Reflect.h"

#include <cstdint>

class PxTextFormatRange : public rt::Object {
    PX_CLASS(PxTextFormatRange, rt::Object)
public:
    PxTextFormatRange(rt::Ref<PxTextFormat> format, int32_t start, int32_t end);
    ~PxTextFormatRange() override;

    rt::Ref<PxRange> range;
    rt::Ref<PxTextFormat> format;

    // The ends as integers; a range edited into something else by a script
    // reads as not given.
    int32_t start() const;
    int32_t end() const;
    void setStart(int32_t value);
    void setEnd(int32_t value);
};
