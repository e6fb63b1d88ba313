#pragma once
// Keeps the loading screen's progress, holds it up for a minimum time and
// ends it when loading is complete. The drawing is left to subclasses
// (create, update, destroy).
#include "pixie/system/DefaultPreloader.h"
#include "platform/display/Bitmap.h"

#include <functional>

class PxBasePreloader : public DefaultPreloader {
    PX_CLASS(PxBasePreloader, DefaultPreloader)
public:
    explicit PxBasePreloader(double minDisplayTime = 0);

    double minDisplayTime = 0;  // seconds; 0: no minimum
    double _percent = 0;
    int _width = 0;
    int _height = 0;
    bool _loaded = false;
    bool _destroyed = false;
    double _startTime = 0;  // ms of the platform clock

    void onInit() override;
    void onUpdate(int bytesLoaded, int bytesTotal) override {}
    void onLoaded() override;
    void onEnterFrame();

    virtual void create() {}
    virtual void destroy() {}
    virtual void update(double percent) {}

    // A new instance of the bitmap class (size arguments 0, 0) shown in a
    // display bitmap handed to onLoad; the display bitmap is returned.
    rt::Ref<platform::Bitmap> createBitmap(const rt::ClassInfo* bitmapClass,
                                           const std::function<void(platform::Bitmap&)>& onLoad);
    rt::Ref<platform::BitmapData> loadBitmapData(const rt::ClassInfo* bitmapClass,
                                                 const std::function<void(platform::BitmapData&)>& onLoad);

private:
    platform::ListenerId frameListener_ = 0;
};
