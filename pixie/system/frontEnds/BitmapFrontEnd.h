#pragma once
// Minimal form of PxG.bitmap: the calls the frame loop and PxG make (reset
// at game resets, clearCache after the old state is destroyed, onContext on
// resizes). There is no texture cache yet; the bitmap cache issue replaces
// this file in place.
#include "runtime/Reflect.h"

class BitmapFrontEnd : public rt::Object {
    PX_CLASS(BitmapFrontEnd, rt::Object)
public:
    virtual void reset() {}
    virtual void clearCache() {}
    virtual void onContext() {}
    virtual void onAssetsReload() {}
};
