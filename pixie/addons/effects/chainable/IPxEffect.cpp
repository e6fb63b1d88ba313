/*
 * Maintains a reusable bitmap copy for effects and registers their interface.
 */
#include "pixie/addons/effects/chainable/IPxEffect.h"

#include "pixie/util/PxDestroyUtil.h"
#include "platform/bitmap/BitmapData.h"

void keepCopyOf(rt::Ref<platform::BitmapData>& copy, const platform::BitmapData& source) {
    copy = PxDestroyUtil::disposeIfNotEqual(copy, source.width(), source.height());
    // A first call or a change of size arrives here with null and clones.
    if (copy) copy->copyPixels(source, source.rect(), platform::Point(0, 0));
    else copy = source.clone();
}

PX_REGISTER_INTERFACE(IPxEffect, "pixie.addons.effects.chainable.IPxEffect", IPxDestroyable)
