#include "pixie/addons/effects/chainable/IPxEffect.h"

#include "platform/bitmap/BitmapData.h"

void keepCopyOf(rt::Ref<platform::BitmapData>& copy, const platform::BitmapData& source) {
    if (copy && copy->width() == source.width() && copy->height() == source.height()) {
        copy->copyPixels(source, source.rect(), platform::Point(0, 0));
        return;
    }
    if (copy) copy->dispose();
    copy = source.clone();
}

PX_REGISTER_INTERFACE(IPxEffect, "pixie.addons.effects.chainable.IPxEffect", IPxDestroyable)
