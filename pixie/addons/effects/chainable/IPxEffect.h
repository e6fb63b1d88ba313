#pragma once
// What the effect sprite asks of each effect in its chain: whether it runs,
// how far its output is shifted against its input, a step of its own time,
// and the picture it makes of a bitmap.
#include "pixie/util/IPxDestroyable.h"
#include "runtime/Object.h"

namespace platform {
class BitmapData;
}
class PxBasePoint;

class IPxEffect : public IPxDestroyable {
    PX_INTERFACE(IPxEffect)
public:
    virtual bool isActive() const = 0;
    // Null: no shift.
    virtual PxBasePoint* effectOffset() const = 0;
    virtual void update(double elapsed) = 0;
    // Disposes the bitmap given; the caller goes on with the one returned.
    virtual rt::Ref<platform::BitmapData> apply(const rt::Ref<platform::BitmapData>& bitmap) = 0;
    // apply for the per-frame chain, without its copy: the input is left
    // alone and the result is the effect's own work bitmap, valid until its
    // next call.
    virtual const platform::BitmapData& render(const platform::BitmapData& bitmap) = 0;
};

// `copy` made to hold the pixels of `source`: a clone when it has another
// size (the old one disposed), else overwritten in place, so a steady size
// allocates nothing.
void keepCopyOf(rt::Ref<platform::BitmapData>& copy, const platform::BitmapData& source);
