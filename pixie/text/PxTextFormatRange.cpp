/*
 * Keeps a format with its span, whose ends are stored as dynamic values in a PxRange and read back
 * as integers.
 */
#include "pixie/text/PxTextFormatRange.h"

#include "runtime/Callback.h"

namespace {

// Null or text in place of a number gives -1.
int32_t indexOf(const rt::Dynamic& v) { return v.isNumber() ? v.asInt() : -1; }

} // namespace

PxTextFormatRange::PxTextFormatRange(rt::Ref<PxTextFormat> newFormat, int32_t start, int32_t end)
    : range(rt::make<PxRange>(rt::Dynamic(start), rt::Dynamic(end))), format(std::move(newFormat)) {}

PxTextFormatRange::~PxTextFormatRange() = default;

int32_t PxTextFormatRange::start() const { return range ? indexOf(range->start) : -1; }
int32_t PxTextFormatRange::end() const { return range ? indexOf(range->end) : -1; }

// Without a range object there is nowhere to store the index, so it is dropped and start() goes on
// reading -1.
void PxTextFormatRange::setStart(int32_t value) {
    if (range) range->start = rt::Dynamic(value);
}

void PxTextFormatRange::setEnd(int32_t value) {
    if (range) range->end = rt::Dynamic(value);
}

PX_REGISTER(PxTextFormatRange, "pixie.text._PxText.PxTextFormatRange") {
    using R = PxTextFormatRange;
    r.field("range", &R::range);
    r.field("format", &R::format);
    r.constructor<rt::Ref<PxTextFormat>, int32_t, int32_t>({rt::Dynamic(), rt::Dynamic(-1), rt::Dynamic(-1)});
}
